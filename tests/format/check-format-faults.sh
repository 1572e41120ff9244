#!/bin/bash
# The format check must notice a badly laid out file and pass a good one.
#   check-format-faults.sh PROJECT_ROOT
set -u
root=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-format" "$work/"
mkdir -p "$work/src"

printf 'int Add(int a, int b) {\n    return a + b;\n}\n' > "$work/src/Good.cpp"
if ! bash "$here/check-format.sh" "$work/src" >/dev/null 2>&1; then
    echo "FAIL: a formatted file was reported"; exit 1
fi

printf 'int  Add( int a,int b ){\nreturn a+b;}\n' > "$work/src/Bad.cpp"
out=$(bash "$here/check-format.sh" "$work/src" 2>&1)
if [ $? -eq 0 ]; then echo "FAIL: a badly laid out file passed"; exit 1; fi
if ! grep -q "Bad.cpp" <<<"$out"; then echo "FAIL: the bad file is not named: $out"; exit 1; fi
if grep -q "Good.cpp" <<<"$out"; then echo "FAIL: the good file is named: $out"; exit 1; fi
echo "ok"
