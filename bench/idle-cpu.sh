#!/usr/bin/env bash
# Measures the CPU use of the jukebox and of the X server while the jukebox
# sits idle under Xvfb for 20 s, with the bubbles running and with the
# animations switched off.
#   bash bench/idle-cpu.sh [build/quaverly]
set -euo pipefail
BIN=${1:-build/quaverly}
WORK=$(mktemp -d)
trap 'kill $XPID 2>/dev/null || true; rm -rf "$WORK"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$WORK/display")

measure() {  # AnimationState value
  local cfg="$WORK/cfg-$1"
  python3 "$(dirname "$0")/settings-db.py" "$cfg" Inform=3 AnimationState="$1"
  XDG_CONFIG_HOME=$cfg QUAVERLY_AUDIO_SINK='fakesink sync=true' "$BIN" --new-instance >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  local t0 t1 x0 x1 hz
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
  x0=$(awk '{print $14 + $15}' /proc/$XPID/stat)
  sleep 20
  t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
  x1=$(awk '{print $14 + $15}' /proc/$XPID/stat)
  kill $pid
  wait $pid 2>/dev/null || true
  awk -v d=$((t1 - t0)) -v x=$((x1 - x0)) -v hz="$hz" -v a="$1" \
    'BEGIN { printf "AnimationState=%s: jukebox %.2f %%, X server %.2f %% of one core over 20 s\n", a, 100 * d / hz / 20, 100 * x / hz / 20 }'
}
measure true
measure false
