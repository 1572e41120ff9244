#!/usr/bin/env bash
# The CPU use of a bare xcb client (build/bench/x_floor, see its head for
# the modes) and of an X server of its own while it animates two tubes at 20
# frames a second: what a frame costs on this machine at the least, beside
# what idle-cpu.sh measures of the jukebox. The client runs on one core, the
# X server on another.
#   bash bench/x-floor.sh [seconds, 20 by default] [modes, all by default]
# X_FLOOR_DISPLAY=N takes display :N instead of a free one; X_FLOOR_CORES="a b"
# the two cores (12 and 13 by default).
set -euo pipefail
HERE=$(dirname "$0")
BIN=${X_FLOOR_BIN:-$HERE/../build/bench/x_floor}
SECONDS_RUN=${1:-20}
shift || true
MODES=${*:-sleep tiny copy await}
read -r CLIENT_CORE SERVER_CORE <<<"${X_FLOOR_CORES:-12 13}"

# nanoseconds run and context switches of every thread of a process
runtime() { cat /proc/"$1"/task/*/schedstat | awk '{n += $1} END {print n}'; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }

XPID=
trap '[ -z "$XPID" ] || { kill $XPID 2>/dev/null && wait $XPID 2>/dev/null; }' EXIT
for mode in $MODES; do
  WORK=$(mktemp -d)
  if [ -n "${X_FLOOR_DISPLAY:-}" ]; then
    taskset -c "$SERVER_CORE" Xvfb ":$X_FLOOR_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XPID=$!
    echo "$X_FLOOR_DISPLAY" >"$WORK/display"
    for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$X_FLOOR_DISPLAY" ] && break; sleep 0.1; done
  else
    taskset -c "$SERVER_CORE" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    XPID=$!
    for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  fi
  DISPLAY=:$(cat "$WORK/display") taskset -c "$CLIENT_CORE" "$BIN" "$mode" $((SECONDS_RUN + 4)) &
  PID=$!
  sleep 2
  p0=$(runtime $PID); x0=$(runtime $XPID); pc0=$(switches $PID); xc0=$(switches $XPID)
  sleep "$SECONDS_RUN"
  p1=$(runtime $PID); x1=$(runtime $XPID); pc1=$(switches $PID); xc1=$(switches $XPID)
  kill $PID 2>/dev/null || true
  wait $PID 2>/dev/null || true
  kill $XPID
  wait $XPID 2>/dev/null || true
  XPID=
  rm -rf "$WORK"
  awk -v m="$mode" -v s="$SECONDS_RUN" -v p=$((p1 - p0)) -v x=$((x1 - x0)) \
      -v pc=$((pc1 - pc0)) -v xc=$((xc1 - xc0)) 'BEGIN {
    printf "%-6s client %.3f %%  X server %.3f %%  together %.3f %%  wake-ups/s client %.1f  X server %.1f\n",
           m, p / 1e7 / s, x / 1e7 / s, (p + x) / 1e7 / s, pc / s, xc / s }'
done
