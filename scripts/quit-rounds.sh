#!/usr/bin/env bash
# Quits the real program under Xvfb 80 times right at song starts (card
# clicks, the next button, a page redraw), 80 times while the record changer
# runs, 40 times from the MiniBar and 20 times right after a drop, and fails
# unless every one of them ends with status 0. ROUNDS sets the quits of the
# first two kinds (default 80; the MiniBar gets half as many, the drop a
# quarter). Then BURST_ROUNDS quits (default 200) right after a burst of next
# commands over a queue of short songs going round (ten from the desktop's
# media player service, twenty clicks, or three hundred), each of which must
# end within five seconds. Uses an existing build/ or builds it first.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-80}
if [[ ! -x build/tests/test_e2e || ! -x build/quaverly ]]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "${JOBS:-4}" --target quaverly test_e2e
fi
BURST_ROUNDS=${BURST_ROUNDS:-200}
QV_QUIT_ROUNDS=$ROUNDS build/tests/test_e2e \
  --gtest_filter='QuitE2e.*:QuitAfterDropE2e.*:-QuitE2e.QuittingAfterABurstOfNextEndsWithinFiveSeconds'
QV_QUIT_ROUNDS=$BURST_ROUNDS build/tests/test_e2e \
  --gtest_filter='QuitE2e.QuittingAfterABurstOfNextEndsWithinFiveSeconds'
echo "$(( 2 * ROUNDS + ROUNDS / 2 + ROUNDS / 4 + BURST_ROUNDS )) quits, every one with status 0"
