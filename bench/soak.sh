#!/usr/bin/env bash
# Long play with repeat on: makes three short songs (wav, mp3, au), lets the
# real player and sequencing go round them until the given number of song
# changes, and prints resident memory, threads, open descriptors and song
# changes per minute every few seconds, then the growth of memory since the
# hundredth change.
#   bash bench/soak.sh [changes] [song-seconds] [report-seconds]
# defaults: 10000 changes, songs of 0.3 s, a line every 30 s. The sink is
# QUAVERLY_AUDIO_SINK, by default a clocked fakesink, so songs take their
# real time.
set -euo pipefail
cd "$(dirname "$0")/.."
CHANGES=${1:-10000}
SECONDS_EACH=${2:-0.3}
REPORT=${3:-30}
BIN=${SOAK_BIN:-build/bench/soak_player}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
sox -n -r 22050 -c 1 "$WORK/one.wav" synth "$SECONDS_EACH" sine 440
sox -n -r 22050 -c 1 -t au "$WORK/two.au" synth "$SECONDS_EACH" sine 550
buffers=$(python3 -c "print(max(1, round($SECONDS_EACH * 44100 / 1152)))")
gst-launch-1.0 -q audiotestsrc num-buffers="$buffers" samplesperbuffer=1152 \
  ! audio/x-raw,rate=44100,channels=1 ! lamemp3enc ! filesink location="$WORK/three.mp3"
export QUAVERLY_AUDIO_SINK=${QUAVERLY_AUDIO_SINK:-fakesink sync=true}
exec "$BIN" "$CHANGES" "$REPORT" "$WORK/one.wav" "$WORK/two.au" "$WORK/three.mp3"
