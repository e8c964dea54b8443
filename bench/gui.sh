#!/usr/bin/env bash
# The desktop list with a million lines on the offscreen platform, against the
# budgets for first paint, scrolling, a click and Select All.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
QT_QPA_PLATFORM=offscreen ./build/bench/diskwarden_bench_gui "${1:-1000000}"
