#!/usr/bin/env bash
# Plays damaged sound files through the real player one after another, as
# the player's two sweeps do with their fixed corpus, each plus ROUNDS files damaged at
# random (cut at any length, bytes overwritten, any ending) from the number RUN. Every
# file must end as played or as unplayable, and the player must go on; a
# failure names the file and that number. Uses an existing build/ or builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-300}
RUN=${RUN:-$(date +%s)}
if [[ ! -x build/tests/test_player ]]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "${JOBS:-4}" --target test_player
fi
echo "player fuzz: $ROUNDS random files, run number $RUN"
QUAVERLY_AUDIO_SINK=${QUAVERLY_AUDIO_SINK:-fakesink sync=false} QV_DAMAGED_RANDOM=$ROUNDS QV_DAMAGED_RUN=$RUN \
  build/tests/test_player --gtest_filter='MediaPlayer2Test.DamagedFiles*'
