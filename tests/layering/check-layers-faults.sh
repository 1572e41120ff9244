#!/usr/bin/env bash
# Shows that check-layers.sh (and check-listed.sh, at the end) finds what it is meant to find: on a copy of the
# real sources it passes, then each fault below, made in a fresh copy, must
# make it fail with a line naming that fault.
#
# Usage: check-layers-faults.sh <src folder>
set -euo pipefail
src=${1:?usage: check-layers-faults.sh <src folder>}
check="$(dirname "$0")/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
    rm -rf "$work/src"
    mkdir -p "$work/src"
    (cd "$src" && find . \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) -print0 |
        xargs -0 cp --parents -t "$work/src")
}

failed=0
expect_fault() {  # description, text the check must print
    local output
    if output=$(bash "$check" "$work/src" 2>&1); then
        echo "FAIL: $1: the check passed"
        failed=1
    elif [[ $output != *"$2"* ]]; then
        echo "FAIL: $1: the check failed without naming it; it said:"
        echo "$output"
        failed=1
    else
        echo "ok: $1"
    fi
}

fresh_copy
if ! bash "$check" "$work/src" >/dev/null; then
    echo "FAIL: the unchanged copy of the sources does not pass"
    failed=1
fi

fresh_copy
printf '#include "player/Playback.h"\n' >>"$work/src/ui/AboutDlg.cpp"
expect_fault "an include against the arrows" "ui/ may not include player/"

fresh_copy
printf '#include "ui/JukeboxHost.h"\n' >>"$work/src/platform/Program.h"
expect_fault "an include from the bottom layer upwards" "platform/ may not include ui/"

fresh_copy
sed -i 's/PUBLIC qv_platform)/PUBLIC qv_platform qv_library)/' \
    "$work/src/settings/CMakeLists.txt"
expect_fault "a link that is not an arrow" "links qv_library, which is not among the arrows of settings"

fresh_copy
sed -i 's/PUBLIC qv_res qv_library/PUBLIC qv_res/' "$work/src/skin/CMakeLists.txt"
expect_fault "an arrow without its link" "does not link qv_library"

fresh_copy
grep -rlE '#include "res/' "$work/src/skin" | xargs sed -i '/#include "res\//d'
expect_fault "an arrow no include needs" "the arrow skin -> res is used by no include"

fresh_copy
mkdir -p "$work/src/extra"
printf 'add_library(qv_extra STATIC)\n' >"$work/src/extra/CMakeLists.txt"
expect_fault "a folder without a row" "src/extra has no row"

# The list check: the copy passes; a file that no CMakeLists.txt names, or
# one whose name only begins a listed one, fails with its path.
listed="$(dirname "$0")/check-listed.sh"
fresh_copy
if ! bash "$listed" "$work" src >/dev/null 2>&1; then
    echo "FAIL: the unchanged copy is not all listed"
    failed=1
fi
for unlisted in src/ui/Unlisted.cpp src/ui/MiniBar.h; do
    fresh_copy
    printf '// not built\n' >"$work/$unlisted"
    if output=$(bash "$listed" "$work" src 2>&1); then
        echo "FAIL: $unlisted: the list check passed"
        failed=1
    elif [[ $output != *"not listed in any CMakeLists.txt: $unlisted"* ]]; then
        echo "FAIL: $unlisted: the list check failed without naming it: $output"
        failed=1
    else
        echo "ok: $unlisted is found unlisted"
    fi
done

exit $failed
