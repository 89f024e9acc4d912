#!/usr/bin/env bash
# Builds the engine (flash/: its libraries and their tests) with the asan preset, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs the engine's tests under a private X server and sound
# server. Leaks that Qt and the system's sound libraries leave behind at exit are listed in
# scripts/lsan.supp; every other leak fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target flash/all -j"${YINBIAO_JOBS:-2}" | grep -v '^\[' || true

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
exec bash scripts/with-desktop.sh ctest --test-dir build/asan/flash -j2 --output-on-failure --timeout 600 "$@"
