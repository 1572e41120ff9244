#!/usr/bin/env bash
# Long play with repeat on: makes three short songs (wav, mp3, au), lets the
# real player and sequencing go round them until the given number of song
# changes, and prints resident memory, threads, open descriptors and song
# changes per minute every few seconds, then the growth of memory since the
# hundredth change.
#   bash bench/soak.sh [changes] [song-seconds] [report-seconds]
# defaults: 10000 changes, songs of 0.3 s, a line every 30 s. The sink is
# QUAVERLY_AUDIO_SINK, by default a clocked fakesink, so songs take their
# real time; SOAK_OUTPUT=pulse plays through PulseAudio instead (a server of
# its own with a null sink, started here).
set -euo pipefail
cd "$(dirname "$0")/.."
CHANGES=${1:-10000}
SECONDS_EACH=${2:-0.3}
REPORT=${3:-30}
BIN=${SOAK_BIN:-build/bench/soak_player}
WORK=$(mktemp -d)
PA_PID=""
cleanup() {
  [ -n "$PA_PID" ] && kill "$PA_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
if [ "${SOAK_OUTPUT:-fakesink}" = pulse ]; then
  export PULSE_RUNTIME_PATH="$WORK/pulse" PULSE_STATE_PATH="$WORK/pulse-state"
  export PULSE_SERVER="unix:$WORK/pulse/native"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=false \
    --load="module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=soak rate=44100 channels=2" \
    >"$WORK/pulse.log" 2>&1 &
  PA_PID=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null || { cat "$WORK/pulse.log"; exit 1; }
  export QUAVERLY_AUDIO_SINK="pulsesink device=soak"
fi
sox -n -r 22050 -c 1 "$WORK/one.wav" synth "$SECONDS_EACH" sine 440
sox -n -r 22050 -c 1 -t au "$WORK/two.au" synth "$SECONDS_EACH" sine 550
buffers=$(python3 -c "print(max(1, round($SECONDS_EACH * 44100 / 1152)))")
gst-launch-1.0 -q audiotestsrc num-buffers="$buffers" samplesperbuffer=1152 \
  ! audio/x-raw,rate=44100,channels=1 ! lamemp3enc ! filesink location="$WORK/three.mp3"
export QUAVERLY_AUDIO_SINK=${QUAVERLY_AUDIO_SINK:-fakesink sync=true}
"$BIN" "$CHANGES" "$REPORT" "$WORK/one.wav" "$WORK/two.au" "$WORK/three.mp3"
