#!/usr/bin/env bash
# Plays five songs one after another through a real audio output (a
# PulseAudio null sink started here), for each song length, records what the
# sink's monitor heard and prints the silences measured between the songs
# and how long each song was heard.
#   bash bench/gap.sh [length...]
# defaults: songs of 0.05, 0.3, 1 and 2 s. Each song is a tone of its own
# pitch, so the recording tells which song sounds when.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${SOAK_BIN:-build/bench/soak_player}
LENGTHS=("$@")
[ ${#LENGTHS[@]} -gt 0 ] || LENGTHS=(0.05 0.3 1 2)
TONES=(440 660 990 1485 2227)
WORK=$(mktemp -d)
PA_PID=""
REC_PID=""
QUIET_PID=""
cleanup() {
  [ -n "$REC_PID" ] && kill "$REC_PID" 2>/dev/null || true
  [ -n "$QUIET_PID" ] && kill "$QUIET_PID" 2>/dev/null || true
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
# A stream of silence keeps the null sink, and so its monitor, running all
# along: without it the recording begins only once the player's stream has
# started, about 0.2 s into the first song.
pacat --device=gap --format=s16le --rate=44100 --channels=1 </dev/zero &
QUIET_PID=$!

for length in "${LENGTHS[@]}"; do
  songs=()
  for i in "${!TONES[@]}"; do
    sox -n -r 44100 -c 1 -b 16 "$WORK/$i.wav" synth "$length" sine "${TONES[$i]}" gain -3
    songs+=("$WORK/$i.wav")
  done
  parec --device=gap.monitor --format=s16le --rate=44100 --channels=1 >"$WORK/heard.raw" &
  REC_PID=$!
  # The recording has begun (half a second of silence) before the first song.
  for _ in $(seq 100); do
    [ "$(stat -c %s "$WORK/heard.raw")" -ge 44100 ] && break
    sleep 0.05
  done
  # Every song taken up, and the last one's end, is a song change.
  SOAK_REPEAT=0 SOAK_LINGER_MS=1000 QUAVERLY_AUDIO_SINK="pulsesink device=gap" \
    "$BIN" "${#songs[@]}" 60 "${songs[@]}" >/dev/null
  sleep 0.5
  kill "$REC_PID"; wait "$REC_PID" 2>/dev/null || true
  REC_PID=""
  python3 - "$WORK/heard.raw" "$length" "${TONES[@]}" <<'PY'
import array, sys
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
length = float(sys.argv[2])
tones = [int(t) for t in sys.argv[3:]]
rate = 44100
quiet, shortest = 100, int(0.002 * rate)
loud = [i for i, s in enumerate(samples) if abs(s) >= quiet]
print("songs of %g s:" % length)
if not loud:
    print("  nothing was heard"); sys.exit(0)
first, last = loud[0], loud[-1]
gaps, run = [], 0
for i in range(first, last + 1):
    if abs(samples[i]) < quiet:
        run += 1
    else:
        if run >= shortest:
            gaps.append((i - run, run))
        run = 0
print("  %.3f s of sound from the first song's start to the last one's end (%.3f s played)"
      % ((last - first) / rate, length * len(tones)))
if gaps:
    print("  silences: " + ", ".join("%.1f ms at %.3f s" % (1000.0 * n / rate, (at - first) / rate)
                                     for at, n in gaps))
print("  longest silence between songs: %.1f ms" % (max([n for _, n in gaps], default=0) * 1000.0 / rate))
# How long each tone was heard: every half period between two zero
# crossings is given to the tone whose pitch it has.
heard = dict.fromkeys(tones, 0.0)
crossing = None
for i in range(first + 1, last + 1):
    if (samples[i - 1] < 0) != (samples[i] < 0):
        if crossing is not None:
            half = (i - crossing) / rate
            hz = 1.0 / (2 * half)
            tone = min(tones, key=lambda t: abs(t - hz))
            if abs(tone - hz) < 0.2 * tone:
                heard[tone] += half
        crossing = i
print("  heard: " + ", ".join("%d Hz %.3f s" % (t, heard[t]) for t in tones))
PY
done
