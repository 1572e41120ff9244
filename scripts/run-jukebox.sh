#!/usr/bin/env bash
# Starts the jukebox, or says in one line why it cannot be shown.
set -euo pipefail
bin=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "quaverly: no display found (DISPLAY is not set); to run it on a virtual display: xvfb-run -s '-screen 0 1024x768x24' $bin" >&2
  exit 1
fi
exec "$bin"
