#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz) and runs every target for
# FUZZ_SECONDS seconds, all at once, starting from the hand-made inputs in
# tests/fuzz/corpus/<target>/. A crash, a sanitizer report, a failed check, a
# hang or a runaway allocation fails the run; the input that caused it is
# kept in build-fuzz/findings/. Inputs that reach new code are kept in
# build-fuzz/corpus/<target>/ for the next run; the hand-made inputs in the tree stay
# as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-$(nproc)}
TARGETS=(skin_file playlist xspf drives_conf registry_value)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DQV_BUILD_FUZZ=ON \
  -DQV_SANITIZE=address,undefined -DQV_BUILD_TESTS=OFF -DQV_BUILD_APP=OFF -DQV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$JOBS" --target "${TARGETS[@]/#/fuzz_}"

mkdir -p build-fuzz/findings build-fuzz/logs
# The targets' files (registry, drive map, skin folders) go to memory when
# it can be had: the registry's every write is flushed to disk otherwise.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=0

echo "== fuzzing ${TARGETS[*]} for ${FUZZ_SECONDS}s each"
pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  build-fuzz/fuzz/fuzz_"$t" -max_total_time="$FUZZ_SECONDS" -max_len=8192 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
    "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -m1 '^stat::number_of_executed_units' "build-fuzz/logs/$t.log" | awk '{print $2}') inputs, no finding"
  else
    failed=1
    echo "$t: FAILED (log build-fuzz/logs/$t.log, inputs kept in build-fuzz/findings/)" >&2
    tail -n 60 "build-fuzz/logs/$t.log" >&2
  fi
done
exit "$failed"
