#!/usr/bin/env bash
# Hunts with every fuzz target in parallel for the given time (default 1800 s)
# with random seeds. Corpora, findings and logs stay outside the repository in
# ${KOV_FUZZ_DIR:-$HOME/.cache/kov2-fuzz}/<target>/, so each hunt goes on from
# where the last one stopped. Each target runs in libFuzzer's fork mode, so a
# finding is saved and the hunt goes on. At the end the executions per target
# and every finding of this hunt with its reproducer are printed.
#
#   scripts/fuzz.sh [seconds]
#
# KOV_FUZZ_TARGETS="mox parm" limits the hunt to some targets;
# KOV_FUZZ_FORKS="cpload=3 parm=2" gives slow targets more than one worker
# process (libFuzzer's -fork=N; default 1 each); KOV_FUZZ_BUILD names the fuzz
# build directory (default build-fuzz, built here when missing or stale). Not
# part of CI; run it under `nice` on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_TOTAL=${1:-1800}
OUT=${KOV_FUZZ_DIR:-$HOME/.cache/kov2-fuzz}
BUILD=${KOV_FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-6}

case "$SECONDS_TOTAL" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds]" >&2; exit 2 ;;
esac
case "$OUT" in
  "$ROOT" | "$ROOT"/*) echo "KOV_FUZZ_DIR must be outside the repository" >&2; exit 2 ;;
esac

# Worker processes per target from KOV_FUZZ_FORKS ("name=N ...").
declare -A forks=()
for spec in ${KOV_FUZZ_FORKS:-}; do
  case "$spec" in
    *=*) name=${spec%%=*} n=${spec#*=} ;;
    *) name='' n='' ;;
  esac
  case "$n" in
    '' | *[!0-9]* | 0) echo "KOV_FUZZ_FORKS: '$spec' is not target=N with N >= 1" >&2; exit 2 ;;
  esac
  forks[$name]=$n
done

. scripts/fuzz-target.sh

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
# The GL driver's own leaks, met by the targets that draw, are not findings.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}

# Executions of a run: the last progress line ("#N:" in fork mode). In fork
# mode the parent prints after each finished job the executions of all jobs
# so far, of every worker, so the last line holds the sum.
run_execs() {
  local n
  n=$(sed -n 's/^#\([0-9][0-9]*\)[:[:space:]].*/\1/p' "$1" | tail -1)
  echo "${n:-0}"
}

# Runs one target for the time in fork mode with its number of workers: a
# finding is saved and the hunt goes on (crashes, leaks, timeouts and running
# out of memory alike).
hunt() {
  local name=$1 bin="$ROOT/$BUILD/fuzz/fuzz_$1" dir="$OUT/$1" workers=${forks[$1]:-1}
  mkdir -p "$dir/corpus" "$dir/findings" "$dir/logs"
  local seeds=() runner=() extra=()
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  read -r -a runner <<<"$(fuzz_target_runner "$name")"
  mapfile -t extra < <(fuzz_target_args "$name")
  local log="$dir/logs/run-$(date +%Y%m%d-%H%M%S).log" start="$dir/logs/.start"
  : >"$start"
  "${runner[@]}" "$bin" "$dir/corpus" "${seeds[@]}" "${extra[@]}" -fork="$workers" \
    -ignore_crashes=1 -ignore_ooms=1 \
    -ignore_timeouts=1 -max_total_time="$SECONDS_TOTAL" -seed=0 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/findings/" >"$log" 2>&1 || true
  {
    echo "execs $(run_execs "$log")"
    echo "workers $workers"
    echo "log $log"
    find "$dir/findings" -type f -newer "$start" | sort | while read -r f; do
      echo "finding: $(basename "$f")"
      echo "  reproduce: ALSOFT_DRIVERS=null ${runner[*]:+${runner[*]} }$bin $f"
    done
  } >"$dir/summary"
}

for name in "${!forks[@]}"; do
  [ -x "$BUILD/fuzz/fuzz_$name" ] || { echo "KOV_FUZZ_FORKS: no target fuzz_$name" >&2; exit 2; }
done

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
  execs=$(sed -n 's/^execs \([0-9]*\)$/\1/p' "$summary")
  workers=$(sed -n 's/^workers \([0-9]*\)$/\1/p' "$summary")
  awk -v n="$name" -v e="${execs:-0}" -v s="$SECONDS_TOTAL" -v w="${workers:-1}" \
    'BEGIN { printf "%-12s %12d executions in %d s (%d/s, %d worker%s)\n", n, e, s,
             (s > 0 ? e / s : 0), w, (w == 1 ? "" : "s") }'
  if grep -q '^finding:' "$summary"; then
    found=1
    grep -v -e '^execs ' -e '^workers ' -e '^log ' "$summary" | sed 's/^/    /'
  fi
done
[ $found -eq 0 ] && echo "no findings"
exit $found
