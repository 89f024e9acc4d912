#!/usr/bin/env bash
# Builds the fuzz targets (clang libFuzzer with ASan and UBSan, in build/fuzz) and runs each for
# SECONDS_PER_TARGET seconds (default 60), one after another, starting from its seed corpus and
# what earlier runs kept. Prints executions and findings per target; exits 1 on any finding.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (targets: the names in fuzz/CMakeLists.txt)
#
# Kept inputs: build/fuzz/corpus/<target>/. Findings (crash-*, leak-*, timeout-*, oom-*):
# build/fuzz/findings/<target>/; rerun one with build/fuzz/fuzz/<target>_fuzzer <file>.
# Logs: build/fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
source scripts/configure-fuzz.sh
cmake --build "$build" --target yinbiao_fuzzers -j"${YINBIAO_JOBS:-2}" >"$build/build.log" 2>&1 \
  || { tail -40 "$build/build.log"; exit 1; }
source scripts/sanitizer-env.sh

status=0
printf '%-18s %12s %9s %8s  %s\n' target executions exec/s corpus result
while read -r name binary seeds; do
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
    continue
  fi
  corpus=$build/corpus/$name
  findings=$build/findings/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  result=none
  if ! "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1; then
    status=1
    result="FINDING: $(ls -t "$findings" | head -1) (see $log)"
  fi
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  printf '%-18s %12s %9s %8s  %s\n' "$name" "$(stat number_of_executed_units)" "$(stat average_exec_per_sec)" \
    "$(find "$corpus" -type f | wc -l)" "$result"
done <"$build/fuzz/fuzzers.txt"
exit $status
