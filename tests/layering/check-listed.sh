#!/bin/bash
# Every C++ file of the project is named in a CMakeLists.txt of its folder
# or of a folder above it: the sources are listed by hand, and a file that no
# list names would silently not be built (a test file's tests would never
# run).
#   check-listed.sh ROOT FOLDER...     (FOLDERs relative to ROOT)
set -u
root=$(cd "$1" && pwd)
shift
status=0
while IFS= read -r -d '' file; do
    name=$(basename "$file")
    dir=$(dirname "$file")
    found=0
    while :; do
        if [ -f "$dir/CMakeLists.txt" ] &&
            grep -qE "(^|[[:space:]/(])${name//./\\.}([[:space:])]|\$)" "$dir/CMakeLists.txt"; then
            found=1
            break
        fi
        [ "$dir" = "$root" ] && break
        dir=$(dirname "$dir")
    done
    if [ $found -eq 0 ]; then
        echo "not listed in any CMakeLists.txt: ${file#"$root"/}" >&2
        status=1
    fi
done < <(cd "$root" && find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    sed -z "s|^|$root/|" | sort -z)
[ $status -eq 0 ] && echo "check-listed: every C++ file is listed"
exit $status
