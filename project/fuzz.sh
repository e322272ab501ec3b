#!/usr/bin/env bash
# Builds the project file fuzzer with clang and runs it.
#
#   project/fuzz.sh smoke          a short fixed run (200,000 inputs), as CI does
#   project/fuzz.sh RUNS [JOBS]    RUNS inputs in each of JOBS parallel processes
#
# A long campaign, e.g. 10 million inputs on 4 cores:
#   project/fuzz.sh 2500000 4
# Each process logs to fuzz-N.log in the build directory, and the
# "Done N runs" lines there give the executions.
#
# The seed corpus is written by project_fuzz_seeds; the IDE's sample project
# files are read as a second, read-only corpus from TREMVALE_SAMPLES_DIR
# (default: shared/samples beside the checkout) when it exists. New inputs
# go to $BUILD/fuzz-corpus, crashes to $BUILD/fuzz-artifacts; every crash
# found belongs in a regular test afterwards.
#
# Environment: TREMVALE_FUZZ_BUILD_DIR (default build-fuzz), CXX (default clang++).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-smoke}
jobs=${2:-1}
if [ "$mode" = smoke ]; then
  runs=200000
elif [[ "$mode" =~ ^[0-9]+$ ]] && [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  runs=$mode
else
  echo "usage: project/fuzz.sh smoke | RUNS [JOBS]" >&2
  exit 2
fi

build=${TREMVALE_FUZZ_BUILD_DIR:-build-fuzz}
CXX=${CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMVALE_FUZZ=ON \
  -DTREMVALE_TESTS=OFF >/dev/null
cmake --build "$build" --target project_fuzzer project_fuzz_seeds -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
mkdir -p "$seeds" "$corpus" "$artifacts"
"$build/project/project_fuzz_seeds" "$seeds"
corpora=("$corpus" "$seeds")
samples=${TREMVALE_SAMPLES_DIR:-../shared/samples}
if [ -d "$samples" ]; then
  corpora+=("$samples")
else
  echo "Sample project files not found at $samples; fuzzing from the builder's seeds only."
fi

flags=(-runs="$runs" -dict=project/project_fuzzer.dict -artifact_prefix="$artifacts/" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  # Parallel jobs write their logs into the current directory: run them in the build directory.
  absolute=()
  for dir in "${corpora[@]}"; do absolute+=("$(realpath "$dir")"); done
  dict=$(realpath project/project_fuzzer.dict)
  flags=(-runs="$runs" -dict="$dict" -artifact_prefix="$(realpath "$artifacts")/" -print_final_stats=1)
  (cd "$build" && exec project/project_fuzzer "${flags[@]}" -jobs="$jobs" -workers="$jobs" "${absolute[@]}")
else
  "$build/project/project_fuzzer" "${flags[@]}" "${corpora[@]}"
fi
