#!/usr/bin/env bash
# The CPU use of the jukebox and of the X server while the jukebox sits idle
# under Xvfb, with the bubbles running and with the animations switched off;
# beside it, what the bubbles cost a frame (20 frames a second with the
# built-in face): the wake-ups and run time of each thread of the jukebox and
# of the X server, and the writes of the jukebox to the X server.
#   bash bench/idle-cpu.sh [build/quaverly] [seconds, 60 by default]
# IDLE_DISPLAY=N takes display :N for the Xvfb instead of a free one;
# IDLE_OFF=0 leaves out the run with the animations off.
set -euo pipefail
BIN=${1:-build/quaverly}
SECONDS_RUN=${2:-60}
FPS=20
WORK=$(mktemp -d)
trap 'kill $XPID 2>/dev/null && wait $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
if [ -n "${IDLE_DISPLAY:-}" ]; then
  Xvfb ":$IDLE_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XPID=$!
  echo "$IDLE_DISPLAY" >"$WORK/display"
  for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$IDLE_DISPLAY" ] && break; sleep 0.1; done
else
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  XPID=$!
  for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
fi
export DISPLAY=:$(cat "$WORK/display")

# ticks (user + system) of a process
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# "tid name switches run-ns" for each thread of a process: its context
# switches (voluntary and not) and the nanoseconds it has run, which is finer
# than the clock ticks of /proc/PID/stat
switches() {
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" \
      "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status")" \
      "$(awk '{print $1}' "$t/schedstat")"
  done
}
# write calls and bytes written so far
writes() { awk '/^syscw/ {c = $2} /^wchar/ {b = $2} END {print c, b}' "/proc/$1/io"; }

measure() {  # AnimationState value
  local cfg="$WORK/cfg-$1"
  python3 "$(dirname "$0")/settings-db.py" "$cfg" Inform=3 AnimationState="$1"
  XDG_CONFIG_HOME=$cfg QUAVERLY_AUDIO_SINK='fakesink sync=true' "$BIN" --new-instance >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  local hz t0 t1 x0 x1 w0 w1
  hz=$(getconf CLK_TCK)
  switches $pid >"$WORK/s0"
  switches $XPID >"$WORK/x0"
  w0=$(writes $pid)
  t0=$(ticks $pid)
  x0=$(ticks $XPID)
  sleep "$SECONDS_RUN"
  t1=$(ticks $pid)
  x1=$(ticks $XPID)
  w1=$(writes $pid)
  switches $pid >"$WORK/s1"
  switches $XPID >"$WORK/x1"
  kill $pid
  wait $pid 2>/dev/null || true
  # Run time from the threads' nanoseconds; the clock ticks beside it, as a
  # cross-check (one tick is 10 ms, coarse for a few tenths of a percent).
  {
    join <(sort "$WORK/s0") <(sort "$WORK/s1") | sed 's/^/j /'
    join <(sort "$WORK/x0") <(sort "$WORK/x1") | sed 's/^/x /'
  } | awk -v s="$SECONDS_RUN" -v f=$FPS -v a="$1" -v hz="$hz" \
      -v dt=$((t1 - t0)) -v dx=$((x1 - x0)) '
    { w = $7 - $4; ns = $8 - $5; run[$1] += ns
      if (w > 0) line[n++] = sprintf("  wake-ups  %-8s %-16s %7.1f /s  %5.2f a frame  %6.1f us a frame",
                                     $1 == "j" ? "jukebox" : "X server", $3, w / s, w / s / f, ns / 1000 / s / f) }
    END {
      j = 100 * run["j"] / 1e9 / s; x = 100 * run["x"] / 1e9 / s
      printf "AnimationState=%s over %d s: jukebox %.3f %%, X server %.3f %%, together %.3f %% of one core\n", a, s, j, x, j + x
      printf "  (clock ticks: jukebox %.2f %%, X server %.2f %%)\n", 100 * dt / hz / s, 100 * dx / hz / s
      for (i = 0; i < n; i++) print line[i] }'
  read -r c0 b0 <<<"$w0"
  read -r c1 b1 <<<"$w1"
  awk -v c=$((c1 - c0)) -v b=$((b1 - b0)) -v s="$SECONDS_RUN" -v f=$FPS 'BEGIN {
    printf "  writes    %.2f calls, %.0f bytes a frame (X requests and wake-up events together)\n", c / s / f, b / s / f }'
}
measure true
[ "${IDLE_OFF:-1}" = 0 ] || measure false
