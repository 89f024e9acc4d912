#!/usr/bin/env bash
# Installs what is missing, builds a release and runs every test under a private X server
# (Xvfb) with a private PulseAudio daemon whose only sink is a null sink.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec bash scripts/with-desktop.sh ctest --preset release -j2 "$@"
