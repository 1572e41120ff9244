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

have_registry() {  # cache folder: GStreamer's cache is in place (it is renamed there whole)
  compgen -G "$1/gstreamer-1.0/registry.*.bin" >/dev/null
}

# Milliseconds until the window is mapped; on a start without a plugin cache
# also until the jukebox has written the cache (it scans every plugin after
# its window is up), which the next start is to find. A second number says
# when the cache appeared ("-" when it was there before).
one_start() {  # cache folder
  local cfg="$WORK/cfg"
  rm -rf "$cfg"; make_config "$cfg"
  local t0 t1 t2 pid had=0
  have_registry "$1" && had=1
  t0=$(date +%s%N)
  XDG_CONFIG_HOME=$cfg XDG_CACHE_HOME=$1 QUAVERLY_AUDIO_SINK='fakesink sync=true' \
    "$BIN" --new-instance >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^Quaverly! \(idle\)$' >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || { echo "the jukebox ended before its window showed" >&2; exit 1; }
  done
  t1=$(date +%s%N)
  local cached=-
  if [ $had = 0 ]; then
    for _ in $(seq 3000); do have_registry "$1" && break; sleep 0.01; done
    have_registry "$1" || { echo "no plugin cache was written" >&2; exit 1; }
    t2=$(date +%s%N)
    cached=$(( (t2 - t0) / 1000000 ))
  fi
  kill $pid; wait $pid 2>/dev/null || true
  echo "$(( (t1 - t0) / 1000000 )) $cached"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

cold=(); warm=(); written=()
for _ in $(seq "$RUNS"); do
  rm -rf "$WORK/cache"; mkdir "$WORK/cache"
  read -r shown cached < <(one_start "$WORK/cache")
  cold+=("$shown"); written+=("$cached")
  read -r shown cached < <(one_start "$WORK/cache")
  warm+=("$shown")
done
c=$(printf '%s\n' "${cold[@]}" | median)
w=$(printf '%s\n' "${warm[@]}" | median)
r=$(printf '%s\n' "${written[@]}" | median)
echo "first start (no plugin cache): ${c} ms   (runs: ${cold[*]})"
echo "  plugin cache written after:  ${r} ms   (runs: ${written[*]})"
echo "warm start (plugin cache):     ${w} ms   (runs: ${warm[*]})"
awk -v c="$c" -v w="$w" 'BEGIN { printf "ratio first/warm: %.2f\n", c / w }'
