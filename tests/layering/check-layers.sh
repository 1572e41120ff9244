#!/usr/bin/env bash
# Checks the layering of the sources against the arrows below, which are the
# same as the pictures in docs/architecture.md and the qv_* links in each
# src/<folder>/CMakeLists.txt. It fails when
#   - a source includes "folder/..." of a folder its own folder has no arrow to,
#   - a folder's CMakeLists.txt links another folder's library that is not
#     among its arrows, or misses one that is,
#   - an arrow is used by no include (a link nothing needs),
#   - the arrows go round in a circle, or a folder of src/ has no row here.
# A new dependency between folders is therefore added in three places at
# once: an arrow here, the link in CMake and the picture in the docs.
#
# Usage: check-layers.sh <src folder>
set -euo pipefail
src=${1:?usage: check-layers.sh <src folder>}

# Each folder and the folders its sources may include (besides its own).
declare -A uses=(
    [platform]=""
    [settings]="platform"
    [res]="platform"
    [services]="platform"
    [library]="settings platform"
    [playlist]="settings platform"
    [player]="playlist settings platform"
    [skin]="res library settings platform"
    [core]="player playlist library settings platform"
    [ui]="core skin playlist services res settings platform"
    [desktop]="core library playlist platform"
    [app]="core desktop ui skin player library services res settings platform"
)

failures=0
fail() {
    echo "layering: $*" >&2
    failures=$((failures + 1))
}

has_word() {  # list, word
    [[ " $1 " == *" $2 "* ]]
}

# Every folder with a library has a row, and every row a folder.
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    [[ -f "$dir/CMakeLists.txt" ]] || continue
    [[ -v "uses[$folder]" ]] || fail "src/$folder has no row in the table of arrows"
done
for folder in "${!uses[@]}"; do
    [[ -d "$src/$folder" ]] || fail "the table names $folder, which is not a folder of src/"
done

# The arrows form no circle: a depth-first walk that meets a folder still on
# its own path has gone round.
declare -A state=()
visit() {  # folder, path so far
    local folder=$1 path=$2 next
    if [[ ${state[$folder]:-} == done ]]; then return; fi
    if [[ ${state[$folder]:-} == open ]]; then
        fail "the arrows go round: $path"
        return
    fi
    state[$folder]=open
    for next in ${uses[$folder]:-}; do
        visit "$next" "$path -> $next"
    done
    state[$folder]=done
}
for folder in "${!uses[@]}"; do
    visit "$folder" "$folder"
done

# Every quoted include of "name/..." in a source under src/<folder>/: its own
# folder or a subfolder of it (a "name/..." that names a folder inside
# src/<folder>/) is always fine, another folder needs an arrow.
declare -A used=()
while IFS=: read -r file line text; do
    rel=${file#"$src"/}
    folder=${rel%%/*}
    [[ -v "uses[$folder]" ]] || continue
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$text")
    if [[ $target == "$folder" || -d "$src/$folder/$target" ]]; then
        continue
    fi
    if [[ ! -v "uses[$target]" ]]; then
        fail "src/$rel:$line includes \"$target/...\", which is no folder of src/"
    elif has_word "${uses[$folder]}" "$target"; then
        used["$folder>$target"]=1
    else
        fail "src/$rel:$line: $folder/ may not include $target/ ($text)"
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$src" \
             --include='*.cpp' --include='*.h' || true)

for folder in "${!uses[@]}"; do
    for target in ${uses[$folder]}; do
        [[ -v "used[$folder>$target]" ]] ||
            fail "the arrow $folder -> $target is used by no include of src/$folder"
    done
done

# The qv_* libraries each folder's own library links, as written in its
# CMakeLists.txt, are exactly its arrows.
for folder in "${!uses[@]}"; do
    cmake_file="$src/$folder/CMakeLists.txt"
    [[ -f $cmake_file ]] || continue
    # The words of every target_link_libraries(qv_<folder> ...) call, which
    # may run over several lines.
    linked=$(awk -v target="qv_$folder" '
        /target_link_libraries\(/ { inside = 1; text = "" }
        inside { text = text " " $0 }
        inside && /\)/ {
            inside = 0
            gsub(/[()]/, " ", text)
            n = split(text, word, /[[:space:]]+/)
            mine = 0
            for (i = 1; i <= n; i++) {
                if (word[i] == "target_link_libraries") { mine = (word[i + 1] == target); i++; continue }
                if (mine && word[i] ~ /^qv_/) print substr(word[i], 4)
            }
        }' "$cmake_file" | sort -u | tr '\n' ' ')
    for target in $linked; do
        has_word "${uses[$folder]}" "$target" ||
            fail "src/$folder/CMakeLists.txt links qv_$target, which is not among the arrows of $folder"
    done
    for target in ${uses[$folder]}; do
        has_word "$linked" "$target" ||
            fail "src/$folder/CMakeLists.txt does not link qv_$target, though $folder -> $target is an arrow"
    done
done

if ((failures > 0)); then
    echo "layering: $failures fault(s) found" >&2
    exit 1
fi
echo "layering: every include and link of src/ follows the arrows"
