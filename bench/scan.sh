#!/usr/bin/env bash
# Scan benchmark: how long diskwarden-list takes to scan a large tree and list
# its duplicate files, against find printing the same facts (name, size, time)
# for the same tree in the same invocation, and how much memory it needs.
#
#   bench/scan.sh                 both trees (100,000 and 1,000,000 files)
#   SIZES=100000 bench/scan.sh    only the trees named
#   RUNS=7 bench/scan.sh          timed runs of each command (default 5)
#   EXTERNAL=0 bench/scan.sh      skip fdupes, jdupes and rmlint
#
# Goals: duplicates of 1,000,000 files in at most 1.3 times find's wall time,
# with a peak resident size under 150 MiB. The cache is warm: every command
# runs once untimed first, then the timed runs alternate between the two
# commands so that neither gets a quieter machine. The trees are made once by
# bench/maketree (the same shape as the trees that outside checks make with
# ../shared/bench/mktree; MKTREE=path picks another maker) and kept under
# bench/cache/ (not under version control); a tree whose making was
# interrupted is made again.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
mktree=${MKTREE:-$here/maketree}
cache=$here/cache
build=$repo/build
bin=$build/diskwarden-list
runs=${RUNS:-5}
sizes=${SIZES:-"100000 1000000"}
external=${EXTERNAL:-1}
timer=/usr/bin/time

die() {
    echo "scan.sh: $*" >&2
    exit 1
}

[ -x "$timer" ] || die "$timer (GNU time) is needed for the peak memory; apt-get install time"
[ -f "$mktree" ] || die "tree maker not found at $mktree (set MKTREE)"
command -v python3 >/dev/null || die "python3 is needed to run $mktree"

# --- the program under test --------------------------------------------------

if [ ! -x "$bin" ]; then
    echo "Building diskwarden-list (RelWithDebInfo) in $build ..."
    if ! "$repo/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
        # Another part of the tree may not build yet; the program may still.
        echo "The full build failed; building only diskwarden-list."
        cmake --build "$build" --target diskwarden-list
    fi
    [ -x "$bin" ] || die "no $bin after building"
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
case "$build_type" in
    Release | RelWithDebInfo) ;;
    *) echo "warning: $build is a '${build_type:-unknown}' build; timings of an unoptimised build mean little" ;;
esac

# --- helpers -----------------------------------------------------------------

# make_tree N: prints the tree's directory, making it first if needed.
make_tree() {
    local n=$1 dir=$cache/tree-$1 done=$cache/tree-$1.done
    if [ ! -f "$done" ]; then
        rm -rf "$dir"
        mkdir -p "$cache"
        echo "Making the $n-file tree in $dir (once; this takes a while) ..." >&2
        python3 "$mktree" "$dir" --files "$n" >"$done.tmp"
        mv "$done.tmp" "$done"
    fi
    echo "$dir"
}

now_ns() { date +%s%N; }

# timed_run CMD...: runs the command with its output discarded; sets
# LAST_SECONDS (wall time), LAST_KIB (peak resident size) and LAST_STDERR (the
# last line the command wrote to standard error). GNU time wraps every
# command, the reference included, so both pay the same small cost.
LAST_SECONDS=0
LAST_KIB=0
LAST_STDERR=
timed_run() {
    local mem err start end status=0
    mem=$(mktemp)
    err=$(mktemp)
    start=$(now_ns)
    "$timer" -f %M -o "$mem" "$@" >/dev/null 2>"$err" || status=$?
    end=$(now_ns)
    LAST_KIB=$(tail -n 1 "$mem")
    LAST_STDERR=$(tail -n 1 "$err")
    rm -f "$mem" "$err"
    LAST_SECONDS=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    # diskwarden-list exits 1 when it finds nothing; that is a result, not a failure.
    if [ "$status" -gt 1 ]; then
        echo "command failed with status $status: $*" >&2
        return 1
    fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
at_most() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "within goal" : "OVER GOAL") }'; }
below() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v < limit ? "within goal" : "OVER GOAL") }'; }

# The external duplicate finders, installed only when missing.
ensure_tool() {
    local tool=$1
    command -v "$tool" >/dev/null && return 0
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
        return 1
    fi
    echo "Installing $tool with apt-get ..." >&2
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool" >/dev/null 2>&1; then
        apt-get update -qq >/dev/null 2>&1 || true
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool" >/dev/null 2>&1 || return 1
    fi
    command -v "$tool" >/dev/null
}

# --- the benchmark -----------------------------------------------------------

echo "diskwarden-list: $bin (${build_type:-unknown} build)"
echo "reference:       $(find --version | head -n 1): find DIR -printf '%f %s %T@\\n'"
echo "machine:         $(nproc) cores, $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "timed runs:      $runs of each, alternating, after one untimed warm-up run"

for n in $sizes; do
    tree=$(make_tree "$n")
    echo
    echo "== $n files: $tree ($(cat "$cache/tree-$n.done"))"

    find_cmd=(find "$tree" -printf '%f %s %T@\n')
    dw_cmd=("$bin" --mode duplicates "$tree")

    timed_run "${find_cmd[@]}"
    timed_run "${dw_cmd[@]}"
    find_times=()
    dw_times=()
    dw_peak=0
    for ((i = 0; i < runs; i++)); do
        timed_run "${find_cmd[@]}"
        find_times+=("$LAST_SECONDS")
        timed_run "${dw_cmd[@]}"
        dw_times+=("$LAST_SECONDS")
        dw_status=$LAST_STDERR
        if [ "$LAST_KIB" -gt "$dw_peak" ]; then dw_peak=$LAST_KIB; fi
    done
    find_median=$(median "${find_times[@]}")
    dw_median=$(median "${dw_times[@]}")
    dw_ratio=$(ratio "$dw_median" "$find_median")
    printf '  %-34s median %8.3f s   (%s)\n' "find -printf" "$find_median" "${find_times[*]}"
    printf '  %-34s median %8.3f s   (%s)\n' "diskwarden-list --mode duplicates" "$dw_median" "${dw_times[*]}"
    printf '  %-34s %s  (goal <= 1.30: %s)\n' "ratio diskwarden/find" "$dw_ratio" "$(at_most "$dw_ratio" 1.3)"
    printf '  %-34s %s MiB  (goal < 150 MiB: %s)\n' "peak memory of diskwarden-list" \
        "$(mib "$dw_peak")" "$(below "$(mib "$dw_peak")" 150)"
    echo "  its status line: $dw_status"

    if [ "$n" -ge 1000000 ]; then
        # The other two list modes, once each, against the same find median.
        for m in name identical; do
            timed_run "$bin" --mode "$m" "$tree"
            printf '  %-34s %8.3f s   ratio to find %s, peak %s MiB\n' "diskwarden-list --mode $m" \
                "$LAST_SECONDS" "$(ratio "$LAST_SECONDS" "$find_median")" "$(mib "$LAST_KIB")"
        done
    fi

    if [ "$n" -le 100000 ] && [ "$external" = 1 ]; then
        echo "  For information only: these tools compare file contents, a different and"
        echo "  heavier job than listing equal names (one warm-up run, then one timed run):"
        work=$(mktemp -d)
        for tool in fdupes jdupes rmlint; do
            if ! ensure_tool "$tool"; then
                printf '  %-34s skipped: not installed and could not be installed\n' "$tool"
                continue
            fi
            case $tool in
                fdupes) cmd=(fdupes -r -q "$tree") ;;
                jdupes) cmd=(jdupes -r -q "$tree") ;;
                # rmlint writes its scripts into the working directory unless told otherwise.
                rmlint) cmd=(rmlint -T df -o fdupes:/dev/null "$tree") ;;
            esac
            # Run inside a scratch directory, in case a tool leaves files behind.
            if pushd "$work" >/dev/null && timed_run timeout 900 "${cmd[@]}" &&
                timed_run timeout 900 "${cmd[@]}"; then
                printf '  %-34s %8.3f s   ratio to find %s, peak %s MiB\n' "$tool" \
                    "$LAST_SECONDS" "$(ratio "$LAST_SECONDS" "$find_median")" "$(mib "$LAST_KIB")"
            else
                printf '  %-34s failed or timed out (900 s)\n' "$tool"
            fi
            popd >/dev/null
        done
        rm -rf "$work"
    fi
done
