#!/usr/bin/env bash
# Fails when a source folder includes a folder below it in the layer order
# (docs/ARCHITECTURE.md): each folder may include only itself and the folders
# before it in this list. Usage: check-layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
layers=(platform text ports catalogue listing settings fileops listwindow desktop qt cli)

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
    done
    echo -1
}

status=0
while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    folder=${rel%%/*}
    own=$(rank "$folder")
    if [ "$own" -lt 0 ]; then
        echo "$rel: folder '$folder' is not in the layer list" >&2
        status=1
        continue
    fi
    while IFS=: read -r line target; do
        included=${target%%/*}
        [ "$included" = "$target" ] && continue  # a file beside it, no folder
        other=$(rank "$included")
        if [ "$other" -lt 0 ]; then
            echo "$rel:$line: includes \"$target\" from unknown folder '$included'" >&2
            status=1
        elif [ "$other" -gt "$own" ]; then
            echo "$rel:$line: '$folder' includes \"$target\" from the lower layer '$included'" >&2
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$status" -eq 0 ]; then echo "Layers: no upward include."; fi
exit "$status"
