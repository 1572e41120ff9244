#!/usr/bin/env bash
# Installs the Debian 12 packages the jukebox needs to build, run and test.
# Packages already present are left alone; nothing is installed when all are.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libsqlite3-dev
  # windows placed at exact desktop pixels and outlined at the screen's
  # resolution on X11 at every screen scale; animation frames the X server
  # shows at their time
  libxcb1-dev libxcb-shape0-dev libxcb-sync-dev
  # running natively on Wayland (QT_QPA_PLATFORM=wayland)
  qt6-wayland
  # playing: wav/au/snd (good), aiff and MIDI (bad, with a General MIDI
  # soundfont), mp3 and wma (libav, ugly); FLAC, WavPack and MPEG-4 (good),
  # Ogg Vorbis and Opus (base), AAC (libav; faad in bad); the tests encode
  # them with flacenc, wavpackenc, mp4mux (good), vorbisenc, opusenc, oggmux
  # (base) and avenc_aac (libav)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  fluid-soundfont-gm
  # fonts named by skins ("Arial" -> Liberation Sans)
  fonts-liberation
  # opening web pages and sending the notification mail use the desktop's tools
  xdg-utils
  # checking the desktop entry and the AppStream metainfo that are installed
  desktop-file-utils appstream
  # make deb: the Debian package built with Debian's own tools (build-essential
  # is what dpkg-buildpackage takes for granted), and checked by lintian
  build-essential debhelper dpkg-dev fakeroot lintian
  # tests: GoogleTest, Google Benchmark, a virtual display, a small window
  # manager, pointer and keyboard input, screenshots, sound files
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils openbox xdotool imagemagick sox
  # a compositing manager on the virtual display, and a Wayland compositor
  # with a headless backend (weston 10)
  xcompmgr weston
  # bench/gap.sh: a PulseAudio null sink and parec to record its monitor
  pulseaudio pulseaudio-utils
  # fuzzing: libFuzzer and the sanitizer runtimes come with clang
  clang-14 libclang-rt-14-dev
  # the layout check of make test
  clang-format-14
  # the media player service is tested on a session bus of its own
  # (dbus-run-session, gdbus, dbus-monitor)
  dbus libglib2.0-bin
  # the jukebox read as a screen reader reads it: the accessibility bus and
  # its registry, and AT-SPI from Debian's Python
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo)
else
  echo "These packages are missing and this user cannot install them. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
