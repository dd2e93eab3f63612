#!/usr/bin/env bash
# Hunts with every fuzz target in parallel for the given time (default 1800 s)
# with random seeds. Corpora, findings and logs stay outside the repository in
# ${KOV_FUZZ_DIR:-$HOME/.cache/kov2-fuzz}/<target>/, so each hunt goes on from
# where the last one stopped. A target that stops on a finding is started again
# for the time left (at most kMaxRestarts times). At the end the executions per
# target and every finding with its reproducer are printed.
#
#   scripts/fuzz.sh [seconds]
#
# KOV_FUZZ_TARGETS="mox parm" limits the hunt to some targets; KOV_FUZZ_BUILD
# names the fuzz build directory (default build-fuzz, built here when missing
# or stale). Not part of CI; run it under `nice` on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_TOTAL=${1:-1800}
OUT=${KOV_FUZZ_DIR:-$HOME/.cache/kov2-fuzz}
BUILD=${KOV_FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-6}
kMaxRestarts=20

case "$SECONDS_TOTAL" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds]" >&2; exit 2 ;;
esac
case "$OUT" in
  "$ROOT" | "$ROOT"/*) echo "KOV_FUZZ_DIR must be outside the repository" >&2; exit 2 ;;
esac

echo "== fuzz build ($BUILD)"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DKOV_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" >/dev/null

if [ -n "${KOV_FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$KOV_FUZZ_TARGETS"
else
  targets=()
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Executions of one finished run: the final stats, else the last progress line.
run_execs() {
  local n
  n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | tail -1)
  [ -n "$n" ] || n=$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$1" | tail -1)
  echo "${n:-0}"
}

# Runs one target until the time is up, starting it again after a finding.
hunt() {
  local name=$1 bin="$ROOT/$BUILD/fuzz/fuzz_$1" dir="$OUT/$1"
  mkdir -p "$dir/corpus" "$dir/findings" "$dir/logs"
  local seeds=()
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  local end=$((SECONDS + SECONDS_TOTAL)) run=0 execs=0
  : >"$dir/summary"
  while [ $run -le $kMaxRestarts ]; do
    local left=$((end - SECONDS))
    [ $left -gt 0 ] || break
    local log="$dir/logs/run-$(date +%Y%m%d-%H%M%S)-$run.log" rc=0
    "$bin" "$dir/corpus" "${seeds[@]}" -max_total_time="$left" -seed=0 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/findings/" -print_final_stats=1 >"$log" 2>&1 || rc=$?
    execs=$((execs + $(run_execs "$log")))
    if [ $rc -ne 0 ]; then
      local artifact
      artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
      local what
      what=$(grep -m1 -E '^SUMMARY:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$log" ||
        echo "exit $rc")
      echo "finding: $what" >>"$dir/summary"
      echo "  log: $log" >>"$dir/summary"
      [ -n "$artifact" ] &&
        echo "  reproduce: ALSOFT_DRIVERS=null $bin $artifact" >>"$dir/summary"
    fi
    run=$((run + 1))
  done
  echo "execs $execs runs $run" >>"$dir/summary"
}

echo "== hunting ${#targets[@]} targets for ${SECONDS_TOTAL} s; corpora in $OUT"
pids=()
for name in "${targets[@]}"; do
  [ -x "$BUILD/fuzz/fuzz_$name" ] || { echo "no target fuzz_$name" >&2; exit 2; }
  hunt "$name" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

echo "== results"
found=0
for name in "${targets[@]}"; do
  summary="$OUT/$name/summary"
  execs=$(sed -n 's/^execs \([0-9]*\) runs \([0-9]*\)$/\1/p' "$summary")
  awk -v n="$name" -v e="${execs:-0}" -v s="$SECONDS_TOTAL" \
    'BEGIN { printf "%-12s %12d executions in %d s (%d/s)\n", n, e, s, (s > 0 ? e / s : 0) }'
  if grep -q '^finding:' "$summary"; then
    found=1
    grep -v '^execs ' "$summary" | sed 's/^/    /'
  fi
done
[ $found -eq 0 ] && echo "no findings"
exit $found
