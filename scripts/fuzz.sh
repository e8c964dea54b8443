#!/usr/bin/env bash
# Builds every fuzz target of fuzz/ with clang++ (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a fixed time,
# starting from its seed corpus fuzz/corpus/NAME/. Fails when any target finds
# a crash, a failed check, a leak or an input that runs longer than 10 s; the
# input is kept as build-fuzz/findings/NAME-*. Inputs found to reach new code
# gather in build-fuzz/corpus/NAME/, so local runs build on earlier ones.
#
# Usage: fuzz.sh [SECONDS_PER_TARGET]   (default: $DW_FUZZ_SECONDS, else 20)
# A finding is replayed with: build-fuzz/fuzz/fuzz_NAME FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${DW_FUZZ_SECONDS:-20}}

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DDW_FUZZ=ON -DDW_BUILD_GUI=OFF -DDW_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build-fuzz --target fuzz_targets

failed=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  seeds=fuzz/corpus/$name
  work=build-fuzz/corpus/$name
  mkdir -p "$work" build-fuzz/findings
  corpora=("$work")
  [ -d "$seeds" ] && corpora+=("$seeds")
  echo "== fuzz_$name for ${seconds}s"
  if ! ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
         -rss_limit_mb=2048 -artifact_prefix="build-fuzz/findings/$name-" \
         -print_final_stats=1 "${corpora[@]}" 2>"build-fuzz/fuzz_$name.log"; then
    tail -n 60 "build-fuzz/fuzz_$name.log" >&2
    failed+=("$name")
  else
    grep -E '^(Done|stat::number_of_executed_units)' "build-fuzz/fuzz_$name.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found a problem in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
  exit 1
fi
echo "Fuzzing: no finding."
