#!/usr/bin/env bash
# Time from starting the jukebox until its window is on the screen, with a
# fresh GStreamer plugin cache (the first start after installing) and with the
# cache in place (every later start). Prints the median of RUNS starts each
# and their ratio.
#   bash bench/first-start.sh [build/quaverly]      RUNS=5 by default
set -euo pipefail
BIN=$(realpath "${1:-build/quaverly}")
RUNS=${RUNS:-5}
WORK=$(mktemp -d)
trap 'kill $XPID 2>/dev/null || true; rm -rf "$WORK"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$WORK/display")

# A settings database that skips the notification question, so the first
# thing shown is the jukebox itself.
make_config() {  # folder
  python3 "$(dirname "$0")/settings-db.py" "$1" Inform=3
}

one_start() {  # cache folder -> milliseconds until the window is mapped
  local cfg="$WORK/cfg"
  rm -rf "$cfg"; make_config "$cfg"
  local t0 t1 pid
  t0=$(date +%s%N)
  XDG_CONFIG_HOME=$cfg XDG_CACHE_HOME=$1 QUAVERLY_AUDIO_SINK='fakesink sync=true' \
    "$BIN" --new-instance >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^Quaverly! \(idle\)$' >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || { echo "the jukebox ended before its window showed" >&2; exit 1; }
  done
  t1=$(date +%s%N)
  kill $pid; wait $pid 2>/dev/null || true
  echo $(( (t1 - t0) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

cold=(); warm=()
for _ in $(seq "$RUNS"); do
  rm -rf "$WORK/cache"; mkdir "$WORK/cache"
  cold+=("$(one_start "$WORK/cache")")
  warm+=("$(one_start "$WORK/cache")")
done
c=$(printf '%s\n' "${cold[@]}" | median)
w=$(printf '%s\n' "${warm[@]}" | median)
echo "first start (no plugin cache): ${c} ms   (runs: ${cold[*]})"
echo "warm start (plugin cache):     ${w} ms   (runs: ${warm[*]})"
awk -v c="$c" -v w="$w" 'BEGIN { printf "ratio first/warm: %.2f\n", c / w }'
