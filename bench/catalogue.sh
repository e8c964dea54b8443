#!/usr/bin/env bash
# Catalogue adds, walks and removals for a million entries in sorted, reverse
# and shuffled name order, against std::multiset in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
./build/bench/diskwarden_bench_catalogue "${1:-1000000}"
