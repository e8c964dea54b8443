#!/usr/bin/env bash
# Deletion benchmark: Delete All over the 20,000 files of a tree (every line
# that is not a directory selected, every identity check in place, logging
# off), against find DIR -type f -delete on an identical copy of the tree, in
# the same invocation.
#
#   bench/delete.sh            20,000 files, 3 timed runs of each
#   FILES=50000 RUNS=7 bench/delete.sh
#
# Goal: at most 2 times find's wall time. Each run deletes a fresh copy of a
# tree made once by ../shared/bench/mktree (kept under bench/cache/); the
# copies are made before the timing starts, and the two commands alternate.
# diskwarden's figure is the Delete All itself, not the scan that lists the
# tree first (the user has the list already when deleting).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
mktree=${MKTREE:-$repo/../shared/bench/mktree}
cache=$here/cache
bin=$repo/build/bench/diskwarden_bench_delete
runs=${RUNS:-3}
files=${FILES:-20000}

die() {
    echo "delete.sh: $*" >&2
    exit 1
}

[ -f "$mktree" ] || die "tree maker not found at $mktree (set MKTREE)"
if [ ! -x "$bin" ]; then
    (cd "$repo" && cmake --build build --target diskwarden_bench_delete >/dev/null) ||
        die "could not build $bin"
fi

source_tree=$cache/delete-$files
if [ ! -f "$source_tree.done" ]; then
    rm -rf "$source_tree"
    mkdir -p "$cache"
    python3 "$mktree" "$source_tree" --files "$files" >"$source_tree.done.tmp"
    mv "$source_tree.done.tmp" "$source_tree.done"
fi
work=$(mktemp -d "$cache/delete-work.XXXXXX")
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "diskwarden: $bin"
echo "reference:  $(find --version | head -n 1): find DIR -type f -delete"
echo "tree:       $(cat "$source_tree.done")"

find_times=()
dw_times=()
for ((i = 0; i <= runs; i++)); do
    rm -rf "$work/find" "$work/dw"
    cp -a "$source_tree" "$work/find"
    cp -a "$source_tree" "$work/dw"
    sync
    start=$(now_ns)
    find "$work/find" -type f -delete
    end=$(now_ns)
    find_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    read -r dw_seconds deleted selected < <("$bin" "$work/dw")
    [ "$deleted" = "$selected" ] || die "Delete All removed $deleted of $selected files"
    left=$(find "$work/dw" -not -type d | wc -l)
    [ "$left" -eq 0 ] || die "$left files left after Delete All"
    # The first round only warms the caches.
    if [ "$i" -gt 0 ]; then
        find_times+=("$find_seconds")
        dw_times+=("$dw_seconds")
    fi
done

f=$(median "${find_times[@]}")
d=$(median "${dw_times[@]}")
awk -v f="$f" -v d="$d" -v n="$selected" 'BEGIN {
    r = d / f
    printf "find -delete  %8.3f s\nDelete All    %8.3f s  (%d files)\nratio         %8.2f  (goal: at most 2.00) %s\n",
        f, d, n, r, (r <= 2 ? "within goal" : "OVER GOAL")
}'
