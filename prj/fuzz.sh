#!/usr/bin/env bash
# Builds tremvale-prj's fuzz target with clang and runs it, starting from
# the project file reader's corpus (project/fuzz.sh fills it) and its seeds.
#
#   prj/fuzz.sh smoke          a short fixed run (10,000 inputs), as CI does
#   prj/fuzz.sh RUNS           RUNS inputs
#
# Environment: TREMVALE_FUZZ_BUILD_DIR (default build-fuzz), CXX (default clang++).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-smoke}
if [ "$mode" = smoke ]; then
  runs=10000
elif [[ "$mode" =~ ^[0-9]+$ ]]; then
  runs=$mode
else
  echo "usage: prj/fuzz.sh smoke | RUNS" >&2
  exit 2
fi

build=${TREMVALE_FUZZ_BUILD_DIR:-build-fuzz}
CXX=${CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMVALE_FUZZ=ON \
  -DTREMVALE_TESTS=OFF >/dev/null
cmake --build "$build" --target prj_fuzzer project_fuzz_seeds -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/prj-fuzz-artifacts"
mkdir -p "$seeds" "$corpus" "$build/prj-fuzz-corpus" "$artifacts"
"$build/project/project_fuzz_seeds" "$seeds"
corpora=("$build/prj-fuzz-corpus" "$corpus" "$seeds")
samples=${TREMVALE_SAMPLES_DIR:-../shared/samples}
[ -d "$samples" ] && corpora+=("$samples")

"$build/prj/prj_fuzzer" -runs="$runs" -dict=project/project_fuzzer.dict -artifact_prefix="$artifacts/" \
  -print_final_stats=1 "${corpora[@]}"
