#!/usr/bin/env bash
# The list window's commands on a million listed lines, against their budgets.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
./build/bench/diskwarden_bench_window "${1:-1000000}"
