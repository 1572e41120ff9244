#!/usr/bin/env bash
# The Debian package as make deb builds it, checked as a user would get it:
#   check-deb.sh SOURCE_DIR BUILD_DIR OUT_DIR
# builds it into OUT_DIR with scripts/build-deb.sh (without its tests, as a
# unity build), then checks that
#   - lintian reports no error and no warning,
#   - the package is quaverly_<version>_<arch>.deb with the tree's version,
#   - its files are exactly those that BUILD_DIR's install rules lay out
#     under /usr (the manual page compressed), plus the copyright and
#     changelog every package carries,
#   - its Depends name the Qt, GStreamer and SQLite libraries and the
#     GStreamer plugins and the soundfont that no library link shows,
#   - the installed desktop entry starts the packaged program and, as the
#     metainfo, validates,
#   - the program unpacked into OUT_DIR/root answers --version,
#   - and nothing in the source tree changed.
# The unpacked root stays for deb.unpacked_program_finds_skins_and_help.
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
out=$(realpath -m "$3")
fails=0
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}

tree_state() {
  git -C "$src" status --porcelain=v1 --untracked-files=all 2>/dev/null || true
}
before=$(tree_state)

export QV_DEB_CMAKE_FLAGS="-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16"
export DEB_BUILD_OPTIONS=nocheck
bash "$src/scripts/build-deb.sh" "$out" >"$out.log" 2>&1 || {
  cat "$out.log" >&2
  echo "FAIL: make deb's build did not succeed" >&2
  exit 1
}

version=$(bash "$src/scripts/check-version.sh" "$src")
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$out/quaverly_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; ls "$out" >&2; exit 1; }

# lintian: build-deb.sh already fails on an error; a warning fails here.
echo "== lintian"
grep -v '^N:' "$out/lintian.txt" || true
if grep -E '^[EW]: ' "$out/lintian.txt"; then
  fail "lintian reports the errors or warnings above"
fi

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quaverly ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the tree's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# The names alone, alternatives included, one a line.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/([^)]*)//; s/^ *//; s/ *$//' | sed '/^$/d')
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 \
  libgstreamer1.0-0 libgstreamer-plugins-base1.0-0 libsqlite3-0 \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
  gstreamer1.0-plugins-ugly gstreamer1.0-libav fluid-soundfont-gm; do
  grep -qx "$lib" <<<"$names" || fail "Depends does not name $lib"
done
# Every library the program links is named by a computed dependency: no
# library link is left to chance.
grep -q 'libqt6core6 (>= ' <<<"$depends" || fail "Depends has no versioned Qt (shlibs not computed?)"

echo "== files"
root=$out/root
rm -rf "$root" "$out/stage"
dpkg-deb -x "$deb" "$root"
# What the install rules of the normal build lay out under /usr.
DESTDIR=$out/stage cmake --install "$build" --prefix /usr >/dev/null
list() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }
expected=$( (list "$out/stage" | sed 's|^\(usr/share/man/.*\)$|\1.gz|'
  printf '%s\n' usr/share/doc/quaverly/copyright usr/share/doc/quaverly/changelog.gz) | sort)
packaged=$(list "$root")
if [ "$expected" != "$packaged" ]; then
  fail "the package's files differ from the install layout (< install rules, > package):"
  diff <(echo "$expected") <(echo "$packaged") >&2 || true
fi
for f in usr/bin/quaverly usr/share/quaverly/Skins/Classic/Classic.qsk usr/share/quaverly/Skins/Neon/Neon.qsk \
  usr/share/quaverly/help/default.htm usr/share/applications/quaverly.desktop \
  usr/share/metainfo/quaverly.metainfo.xml usr/share/man/man1/quaverly.1.gz \
  usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/quaverly.png; do
  [ -f "$root/$f" ] || fail "the package has no $f"
done
[ -x "$root/usr/bin/quaverly" ] || fail "usr/bin/quaverly is not executable"
# Owned by root, as dpkg installs them, whoever built the package.
if dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep .; then
  fail "the files above are not owned by root/root"
fi

echo "== the installed desktop entry and metainfo"
# The menu starts the program by name from PATH, where the package puts it.
entry=$root/usr/share/applications/quaverly.desktop
for key in Exec TryExec; do
  cmd=$(sed -n "s/^$key=\([^ ]*\).*/\1/p" "$entry")
  [ "$cmd" = quaverly ] && [ -x "$root/usr/bin/$cmd" ] ||
    fail "the desktop entry's $key names '$cmd', not the packaged usr/bin/quaverly"
done
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/quaverly.metainfo.xml" || fail "appstreamcli validate"

echo "== the unpacked program"
answer=$(env -u QV_PROGRAM_DIR "$root/usr/bin/quaverly" --version 2>&1) || fail "quaverly --version failed"
echo "$answer"
[ "$answer" = "Quaverly! V$version" ] || fail "quaverly --version says '$answer'"

after=$(tree_state)
if [ "$before" != "$after" ]; then
  fail "the package build changed the source tree:"
  diff <(echo "$before") <(echo "$after") >&2 || true
fi

if [ $fails -gt 0 ]; then
  echo "$fails checks failed" >&2
  exit 1
fi
echo "== the package $deb passes"
