#!/usr/bin/env bash
# Builds the Debian package quaverly_<version>_<arch>.deb with Debian's own
# tools: debian/ in the tree and dpkg-buildpackage -us -uc -b. It builds a
# copy of the tree in a folder of its own (build-deb/ unless told), since
# dpkg-buildpackage writes its packages beside the tree it builds and the
# build leaves debian/ full of staging files: the tree and build/ stay as
# they are. The package ends up in that folder, lintian's report beside it.
#   build-deb.sh [FOLDER]
# JOBS: compile jobs (default: every core). DEB_BUILD_OPTIONS: default
# "nocheck" (make test runs the tests); set it empty to build and run the
# unit tests inside the package build too. QV_DEB_CMAKE_FLAGS: more CMake
# options for the package build.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
out=$(realpath -m "${1:-build-deb}")
JOBS=${JOBS:-$(nproc)}
DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck}

version=$(bash scripts/check-version.sh "$src")
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=quaverly_${version}_${arch}.deb
# The folder is emptied of earlier packages: it must not hold the tree, and
# inside the tree only a build folder (build*/, which git ignores) will do.
case "$src/" in
  "$out/"*) echo "build-deb: $out holds the sources; name a folder of its own" >&2; exit 1 ;;
esac
case "$out/" in
  "$src/build"*/*) ;;
  "$src/"*) echo "build-deb: $out lies among the sources; use a build*/ folder" >&2; exit 1 ;;
esac

# The copy: the files git knows of (tracked or new, as they are in the work
# tree, none that .gitignore leaves out), or without git everything but the
# build folders. It is made anew each time, so nothing of an earlier build
# or of the tree's own build folders comes along.
copy=$out/quaverly-$version
rm -rf "$copy" "$out"/quaverly_* "$out"/quaverly-dbgsym_*
mkdir -p "$copy"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    (cd "$src" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$src" --null -T - -cf - | tar -C "$copy" -xf -
else
  tar -C "$src" --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . | tar -C "$copy" -xf -
fi

opts=$DEB_BUILD_OPTIONS
case " $opts " in *" parallel="*) ;; *) opts="$opts parallel=$JOBS" ;; esac
profiles=()
case " $opts " in *" nocheck "*) profiles=(-Pnocheck) ;; esac
echo "== building $deb in $out (DEB_BUILD_OPTIONS='${opts# }')"
(cd "$copy" && DEB_BUILD_OPTIONS="${opts# }" dpkg-buildpackage -us -uc -b "${profiles[@]}") \
  >"$out/build.log" 2>&1 || {
  tail -n 60 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}

# lintian on the package, with its informative and pedantic tags (their
# explanations are in lintian.txt); errors fail the build.
lintian --info --display-info --pedantic "$out/$deb" >"$out/lintian.txt" 2>&1 || true
echo "== lintian"
grep -v '^N:' "$out/lintian.txt" || true
if grep -q '^E: ' "$out/lintian.txt"; then
  echo "build-deb: lintian found errors" >&2
  exit 1
fi
echo "== $out/$deb"
