#!/usr/bin/env bash
# The version is written once, in project() of the top CMakeLists.txt; the
# program, its manual page and make deb's package take it from there. Two
# files must name it by hand: the Debian changelog's newest entry and the
# metainfo's newest release. Prints the version when both agree with it;
# otherwise says which does not and fails.
#   check-version.sh [SOURCE_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/.."}

project=$(sed -n 's/^project(Quaverly VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$src/CMakeLists.txt")
if [ -z "$project" ]; then
  echo "check-version: no 'project(Quaverly VERSION ...)' in $src/CMakeLists.txt" >&2
  exit 1
fi
changelog=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
# The newest release is the first one listed.
metainfo=$(grep -o '<release version="[^"]*"' "$src/src/desktop/share/quaverly.metainfo.xml" |
  head -n 1 | sed 's/.*version="\([^"]*\)"/\1/')

status=0
if [ "$changelog" != "$project" ]; then
  echo "check-version: debian/changelog is at $changelog, CMakeLists.txt at $project" \
    "(add an entry for $project at its top)" >&2
  status=1
fi
if [ "$metainfo" != "$project" ]; then
  echo "check-version: the newest release in quaverly.metainfo.xml is '$metainfo'," \
    "CMakeLists.txt says $project" >&2
  status=1
fi
[ $status -eq 0 ] && echo "$project"
exit $status
