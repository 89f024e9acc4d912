#!/usr/bin/env bash
# The sanitizer run of CI: builds the engine (flash/: its libraries and their tests) and the fuzz
# targets in build/fuzz (clang, AddressSanitizer and UndefinedBehaviorSanitizer), runs the
# engine's tests under a private X server and sound server, then runs every fuzz target for
# SECONDS_PER_TARGET seconds (default 10) from its seeds.
#
#   scripts/sanitize.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
bash scripts/deps.sh
source scripts/configure-fuzz.sh
cmake --build "$build" --target flash/all -j"${YINBIAO_JOBS:-2}" >"$build/build.log" 2>&1 \
  || { tail -40 "$build/build.log"; exit 1; }
source scripts/sanitizer-env.sh
bash scripts/with-desktop.sh ctest --test-dir "$build/flash" -j2 --output-on-failure --timeout 600
bash scripts/fuzz.sh "$seconds"
