#!/usr/bin/env bash
# Builds and runs every test: the normal build (unit and end-to-end tests),
# then all of them again, the real program included, under AddressSanitizer
# with UndefinedBehaviorSanitizer and under ThreadSanitizer, and finally each
# fuzz target for a short time on its seed corpus. Any failure or sanitizer
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
# Tests that wait on timers or on real playback should not fight for the cores.
CTEST_JOBS=${CTEST_JOBS:-$(( JOBS > 8 ? 8 : JOBS ))}
# Seconds each fuzz target runs here; `make fuzz` runs them for longer.
TEST_FUZZ_SECONDS=${TEST_FUZZ_SECONDS:-20}

configure() {  # dir, extra flags...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

echo "== normal build"
configure build
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure -j "$CTEST_JOBS")

# The sanitizer builds include the program, so that the end-to-end tests
# drive it under the same checks as the unit tests.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-asan -DQV_SANITIZE=address,undefined -DQV_BUILD_APP=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j "$JOBS"
(cd build-asan && ctest --output-on-failure -j "$CTEST_JOBS")

echo "== ThreadSanitizer"
configure build-tsan -DQV_SANITIZE=thread -DQV_BUILD_APP=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-tsan -j "$JOBS"
(cd build-tsan && ctest --output-on-failure -j "$CTEST_JOBS")

echo "== fuzz targets"
FUZZ_SECONDS=$TEST_FUZZ_SECONDS bash scripts/run-fuzz.sh
