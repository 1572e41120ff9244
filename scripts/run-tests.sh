#!/usr/bin/env bash
# Builds and runs every test: the normal build (unit and end-to-end tests),
# then all of them again, the real program included, under AddressSanitizer
# with UndefinedBehaviorSanitizer and under ThreadSanitizer, and finally each
# fuzz target for a short time from its hand-made inputs. Any failure or
# sanitizer report fails the run; a stage whose tests fail does not stop the later
# stages, so that one run shows every failure.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
# Tests that wait on timers or on real playback should not fight for the
# cores. (Two per core made the two-core run 6 minutes shorter, but under the
# sanitizers a few end-to-end tests then missed their keys and clicks.)
CTEST_JOBS=${CTEST_JOBS:-$(( JOBS > 8 ? 8 : JOBS ))}
# Without the sanitizers the program and the tests idle most of the time
# they wait on real playback (the two cores of a two-core run were half
# busy), so the normal build runs two tests a core.
NORMAL_CTEST_JOBS=${NORMAL_CTEST_JOBS:-$(( 2 * CTEST_JOBS > 8 ? (CTEST_JOBS > 8 ? CTEST_JOBS : 8) : 2 * CTEST_JOBS ))}
# Seconds each fuzz target runs here; `make fuzz` runs them for longer.
TEST_FUZZ_SECONDS=${TEST_FUZZ_SECONDS:-20}

configure() {  # dir, extra flags...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

failed=()
timings=()
stage_start=$SECONDS
stage_done() {  # name of the stage just finished
  timings+=("$(printf '%5d s  %s' $((SECONDS - stage_start)) "$1")")
  stage_start=$SECONDS
}
run_ctest() {  # dir, name of the stage, tests at once
  (cd "$1" && ctest --output-on-failure -j "$3") || failed+=("$2")
}

# Larger units the fewer the cores (see the sanitizer builds below).
UNITY_BATCH=$(( JOBS > 4 ? 8 : 16 ))
echo "== normal build"
# The program's files compile one by one here, so that a file that does not
# build by itself fails the run; the test folders, a third of the compiling,
# compile as a few large units.
configure build -DQV_UNITY_TESTS=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=$UNITY_BATCH
cmake --build build -j "$JOBS"
stage_done "normal build: compiling"
run_ctest build "normal build" "$NORMAL_CTEST_JOBS"
stage_done "normal build: tests"

# The sanitizer builds include the program, so that the end-to-end tests
# drive it under the same checks as the unit tests. They compile each folder
# as a few large units (CMake's unity build; larger units the fewer the
# cores), which takes a fraction of the time on a small machine; the normal
# build above compiles every file of the program on its own, so a file that
# does not build by itself still fails the run.
UNITY=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=$UNITY_BATCH)
echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-asan -DQV_SANITIZE=address,undefined -DQV_BUILD_APP=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug "${UNITY[@]}"
cmake --build build-asan -j "$JOBS"
stage_done "AddressSanitizer + UndefinedBehaviorSanitizer: compiling"
run_ctest build-asan "AddressSanitizer + UndefinedBehaviorSanitizer" "$CTEST_JOBS"
stage_done "AddressSanitizer + UndefinedBehaviorSanitizer: tests"

echo "== ThreadSanitizer"
configure build-tsan -DQV_SANITIZE=thread -DQV_BUILD_APP=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug "${UNITY[@]}"
cmake --build build-tsan -j "$JOBS"
stage_done "ThreadSanitizer: compiling"
run_ctest build-tsan "ThreadSanitizer" "$CTEST_JOBS"
stage_done "ThreadSanitizer: tests"

echo "== fuzz targets"
FUZZ_SECONDS=$TEST_FUZZ_SECONDS bash scripts/run-fuzz.sh || failed+=("fuzz targets")
stage_done "fuzz targets"

echo "== time per stage ($JOBS jobs)"
printf '%s\n' "${timings[@]}"

if [ ${#failed[@]} -gt 0 ]; then
  printf '== FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "== all tests passed"
