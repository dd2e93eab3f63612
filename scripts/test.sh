#!/usr/bin/env bash
# Builds and runs every test: the normal build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, short bounded fuzz runs, and
# runs every benchmark once briefly so that none can rot.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
# A fixed seed keeps the short runs repeatable; longer runs with other seeds
# are for hunting (FUZZ_SEED=0 lets libFuzzer pick one).
FUZZ_SEED=${FUZZ_SEED:-1}

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure -j "$JOBS")

echo "== benchmarks, once each"
# A tiny minimum time (seconds, a plain number for this libbenchmark) runs
# every case for a few iterations; a failing or crashing one fails the run.
for bin in build/bench/bench_*; do
  [ -x "$bin" ] || continue
  ALSOFT_DRIVERS=null tests/with-xvfb.sh "$bin" --benchmark_min_time=0.01 \
    >"$bin.log" 2>&1 || { echo "benchmark $(basename "$bin"): FAILED"; tail -40 "$bin.log"; exit 1; }
  # A case that could not run (no data, no display) reports an error but
  # leaves the exit status 0.
  if grep -q "ERROR OCCURRED" "$bin.log"; then
    echo "benchmark $(basename "$bin"): FAILED"; grep "ERROR OCCURRED" "$bin.log" | head -20; exit 1
  fi
  echo "benchmark $(basename "$bin"): ok"
done

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKOV_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# LeakSanitizer's scan at a test program's exit can itself crash ("LeakSanitizer
# has encountered a fatal error", a rare fault of the tool when it scans
# thread-local storage); a run that failed only that way, with every test
# passed and nothing reported, is tried again once. Any real report fails.
if ! (cd build-asan && ctest --output-on-failure -j "$JOBS" 2>&1 | tee ctest.log; exit "${PIPESTATUS[0]}"); then
  log=build-asan/ctest.log
  if grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
     ! grep -qE '^\[  FAILED  \]|ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    echo "== the sanitizer's leak scan crashed; running the failed test programs again"
    (cd build-asan && ctest --rerun-failed --output-on-failure)
  else
    exit 1
  fi
fi

if ls fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzz build"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKOV_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$JOBS"
  . scripts/fuzz-target.sh
  pids=()
  for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    work=$(mktemp -d)
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    read -r -a runner <<<"$(fuzz_target_runner "$name")"
    mapfile -t extra < <(fuzz_target_args "$name")
    ( ALSOFT_DRIVERS=null "${runner[@]}" "build-fuzz/fuzz/fuzz_$name" "$work" "${seeds[@]}" "${extra[@]}" \
        -max_total_time="$FUZZ_SECONDS" -seed="$FUZZ_SEED" -rss_limit_mb=2048 -print_final_stats=0 \
        >"build-fuzz/fuzz_$name.log" 2>&1 \
      && echo "fuzz $name: ok" || { echo "fuzz $name: FAILED"; tail -40 "build-fuzz/fuzz_$name.log"; exit 1; } ) &
    pids+=($!)
  done
  fail=0
  for p in "${pids[@]}"; do wait "$p" || fail=1; done
  [ $fail -eq 0 ] || { echo "fuzzing found a failure"; exit 1; }
fi
echo "== all tests passed"
