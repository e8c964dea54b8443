#!/usr/bin/env bash
# The layer check must fail on an upward include and name it: a scratch copy
# of src/ gets one include from the platform layer of a list-window header.
set -euo pipefail
check=$1
src=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$src" "$scratch/src"
"$check" "$scratch/src" >/dev/null || { echo "the clean copy already fails"; exit 1; }
sed -i '1a #include "listwindow/FileListWindow.h"' "$scratch/src/platform/FileServices.cpp"
if output=$("$check" "$scratch/src" 2>&1); then
    echo "the check passed an upward include"; exit 1
fi
grep -q 'platform/FileServices.cpp:2:.*listwindow/FileListWindow.h' <<<"$output" ||
    { echo "the check failed without naming the include: $output"; exit 1; }
# A folder outside the layer list is refused too.
mkdir "$scratch/src/stray"; echo '#include "platform/FileServices.h"' >"$scratch/src/stray/A.cpp"
sed -i '2d' "$scratch/src/platform/FileServices.cpp"
if "$check" "$scratch/src" >/dev/null 2>&1; then echo "the check passed an unknown folder"; exit 1; fi
echo "layer check refuses upward includes and unknown folders"
