#!/bin/bash
# Fails when a C++ file under the given folders is not laid out as the
# project's .clang-format says. The style file is looked up from each file's
# folder upwards, as clang-format itself does.
#   check-format.sh FOLDER...
# To fix: clang-format-14 -i <the files named>.
set -u
formatter=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then formatter=$candidate; break; fi
done
if [ -z "$formatter" ]; then
    echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if [ $# -eq 0 ]; then
    echo "usage: check-format.sh FOLDER..." >&2
    exit 2
fi

# Files are checked a few at a time on every core; each unformatted one is
# printed by name.
export formatter
mapfile -t bad < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 -r -n 8 -P "$(nproc)" bash -c '
        for file; do
            "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"
        done' check | sort)

if [ ${#bad[@]} -gt 0 ]; then
    echo "check-format: ${#bad[@]} file(s) not formatted; run $formatter -i on:" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "check-format: every file is formatted"
