#!/usr/bin/env bash
# Plays three 2-second songs one after another through a real audio output
# (a PulseAudio null sink started here), records what the sink's monitor
# heard and prints the silence measured between the songs.
#   bash bench/gap.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${SOAK_BIN:-build/bench/soak_player}
WORK=$(mktemp -d)
PA_PID=""
REC_PID=""
cleanup() {
  [ -n "$REC_PID" ] && kill "$REC_PID" 2>/dev/null || true
  [ -n "$PA_PID" ] && kill "$PA_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A PulseAudio server of our own, with one null sink, in a private folder.
export PULSE_RUNTIME_PATH="$WORK/pulse" PULSE_STATE_PATH="$WORK/pulse-state"
export PULSE_SERVER="unix:$WORK/pulse/native"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=false \
  --load="module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1" \
  --load="module-null-sink sink_name=gap rate=44100 channels=1" \
  >"$WORK/pulse.log" 2>&1 &
PA_PID=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null || { cat "$WORK/pulse.log"; exit 1; }

sox -n -r 44100 -c 1 "$WORK/1.wav" synth 2 sine 440
sox -n -r 44100 -c 1 "$WORK/2.wav" synth 2 sine 550
sox -n -r 44100 -c 1 "$WORK/3.wav" synth 2 sine 660

parec --device=gap.monitor --format=s16le --rate=44100 --channels=1 >"$WORK/heard.raw" &
REC_PID=$!
sleep 0.5
# Two songs taken up and the last one's end make three song changes.
SOAK_REPEAT=0 SOAK_LINGER_MS=1000 QUAVERLY_AUDIO_SINK="pulsesink device=gap" \
  "$BIN" 3 60 "$WORK/1.wav" "$WORK/2.wav" "$WORK/3.wav" >/dev/null
sleep 0.5
kill "$REC_PID"; wait "$REC_PID" 2>/dev/null || true
REC_PID=""

python3 - "$WORK/heard.raw" <<'PY'
import array, sys
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
rate, quiet, shortest = 44100, 100, int(0.002 * 44100)
loud = [i for i, s in enumerate(samples) if abs(s) >= quiet]
if not loud:
    print("nothing was heard"); sys.exit(1)
first, last = loud[0], loud[-1]
gaps, run = [], 0
for i in range(first, last + 1):
    if abs(samples[i]) < quiet:
        run += 1
    else:
        if run >= shortest:
            gaps.append((i - run, run))
        run = 0
print("heard %.3f s of sound from the first song's start to the last one's end" % ((last - first) / rate))
if not gaps:
    print("silences between songs: none longer than 2 ms")
for at, length in gaps:
    print("silence of %.1f ms at %.3f s" % (1000.0 * length / rate, (at - first) / rate))
# How long each tone (440, 550, 660 Hz) was heard, from its zero crossings
# in windows of 20 ms: a song cut short at a change shows here.
window = int(0.02 * rate)
heard = {}
for start in range(first, last - window, window):
    w = samples[start:start + window]
    crossings = sum(1 for a, b in zip(w, w[1:]) if (a < 0) != (b < 0))
    hz = crossings / 2 / 0.02
    tone = min((440, 550, 660), key=lambda t: abs(t - hz))
    if abs(tone - hz) < 40:
        heard[tone] = heard.get(tone, 0) + 0.02
for tone in (440, 550, 660):
    print("song at %d Hz heard for %.2f s" % (tone, heard.get(tone, 0)))
PY
