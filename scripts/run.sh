#!/usr/bin/env bash
# Installs what is missing, builds a release and starts yinbiao with its default lessons.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/app/yinbiao
