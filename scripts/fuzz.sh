#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them.
#
#   scripts/fuzz.sh smoke                   every target's smoke run, all at once
#   scripts/fuzz.sh list                    the targets
#   scripts/fuzz.sh TARGET smoke            one target's smoke run (a fixed number of inputs)
#   scripts/fuzz.sh TARGET RUNS [JOBS]      RUNS inputs in each of JOBS processes
#   scripts/fuzz.sh TARGET DURATION [JOBS]  for DURATION (e.g. 600s, 20m, 1h) in each of JOBS processes
#
# The targets:
#   project_fuzzer          project file reader: arbitrary bytes as a project file
#   switch_list_fuzzer      switch list: arbitrary command lines
#   driver_fuzzer           the whole program on the in-memory system: arbitrary command lines
#   wildcard_match_fuzzer   wildcard matcher: arbitrary texts and patterns
#   file_list_match_fuzzer  filespec lists of -e and -i: arbitrary and built paths and lists
#   project_copy_fuzzer     the whole copy: a random project, tree and answers, with invariants
#   include_scanner_fuzzer  include scanner and needed-file set: arbitrary sources in a small tree
#
# One CPU-hour of a target, e.g.:  scripts/fuzz.sh project_copy_fuzzer 20m 3
# Each target keeps its corpus in $BUILD/fuzz-corpus/TARGET and its crashes
# in $BUILD/fuzz-artifacts/TARGET/; a parallel campaign logs to
# $BUILD/fuzz-logs/TARGET/fuzz-N.log, whose "Done N runs" lines give the
# executions. Replay a crash with `$BUILD/DIR/TARGET FILE`; every crash found
# belongs in a regular test afterwards.
#
# Seeds: the project file fuzzer's come from project_fuzz_seeds and the IDE's
# sample project files (TREMVALE_SAMPLES_DIR, default shared/samples beside
# the checkout); the other targets read DIR/TARGET-seeds/ where it exists.
# Dictionaries: DIR/TARGET.dict where it exists.
#
# Environment: TREMVALE_FUZZ_BUILD_DIR (default build-fuzz), CXX (default
# clang++), TREMVALE_FUZZ_COUNT (see copy/project_copy_fuzzer.cc: invariants
# of the whole copy to count instead of stopping at).
set -euo pipefail
cd "$(dirname "$0")/.."

# target:directory:smoke runs (a smoke run stops after 40 seconds at the latest)
targets=(
  project_fuzzer:project:200000
  switch_list_fuzzer:switches:15000
  driver_fuzzer:driver:25000
  wildcard_match_fuzzer:copy:100000
  file_list_match_fuzzer:copy:200000
  project_copy_fuzzer:copy:30000
  include_scanner_fuzzer:copy:30000
)
build=${TREMVALE_FUZZ_BUILD_DIR:-build-fuzz}

usage() {
  echo "usage: scripts/fuzz.sh smoke | list | TARGET smoke | TARGET RUNS [JOBS] | TARGET DURATION [JOBS]" >&2
  exit 2
}

lookup() {
  for entry in "${targets[@]}"; do
    if [ "${entry%%:*}" = "$1" ]; then
      echo "$entry"
      return 0
    fi
  done
  echo "scripts/fuzz.sh: no target '$1'; scripts/fuzz.sh list names them" >&2
  exit 2
}

configure_and_build() {
  CXX=${CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMVALE_FUZZ=ON \
    -DTREMVALE_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$@" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
}

# run TARGET LIMIT JOBS [FLAG...]: LIMIT is -runs=N or -max_total_time=S.
run() {
  local name=$1 limit=$2 jobs=$3
  shift 3
  local entry directory
  entry=$(lookup "$name")
  directory=$(echo "$entry" | cut -d: -f2)
  local corpus="$build/fuzz-corpus/$name" artifacts="$build/fuzz-artifacts/$name" logs="$build/fuzz-logs/$name"
  mkdir -p "$corpus" "$artifacts" "$logs"
  local corpora=("$corpus")
  if [ "$name" = project_fuzzer ]; then
    mkdir -p "$build/fuzz-seeds/$name"
    "$build/project/project_fuzz_seeds" "$build/fuzz-seeds/$name"
    corpora+=("$build/fuzz-seeds/$name")
    local samples=${TREMVALE_SAMPLES_DIR:-../shared/samples}
    if [ -d "$samples" ]; then
      corpora+=("$samples")
    else
      echo "Sample project files not found at $samples; fuzzing from the builder's seeds only."
    fi
  elif [ -d "$directory/$name-seeds" ]; then
    corpora+=("$directory/$name-seeds")
  fi
  local absolute=()
  for dir in "${corpora[@]}"; do absolute+=("$(realpath "$dir")"); done
  local flags=("$limit" "$@" -timeout=10 -artifact_prefix="$(realpath "$artifacts")/" -print_final_stats=1)
  if [ -f "$directory/$name.dict" ]; then
    flags+=(-dict="$(realpath "$directory/$name.dict")")
  fi
  local binary
  binary=$(realpath "$build/$directory/$name")
  if [ "$jobs" -gt 1 ]; then
    # Parallel jobs write their logs into the current directory.
    (cd "$logs" && exec "$binary" "${flags[@]}" -jobs="$jobs" -workers="$jobs" "${absolute[@]}")
  else
    "$binary" "${flags[@]}" "${absolute[@]}"
  fi
}

all_names() {
  for entry in "${targets[@]}"; do echo "${entry%%:*}"; done
}

smoke_runs() { lookup "$1" | cut -d: -f3; }

# Every target's smoke run at once, each stopped after 40 seconds at the
# latest, whatever its corpus has grown to; each logs to
# fuzz-logs/TARGET/smoke.log.
smoke_all() {
  local names
  mapfile -t names < <(all_names)
  configure_and_build "${names[@]}" project_fuzz_seeds
  local pids=() failed=0 started=$SECONDS
  for name in "${names[@]}"; do
    mkdir -p "$build/fuzz-logs/$name"
    run "$name" -runs="$(smoke_runs "$name")" 1 -max_total_time=40 >"$build/fuzz-logs/$name/smoke.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!names[@]}"; do
    local log="$build/fuzz-logs/${names[$i]}/smoke.log"
    if wait "${pids[$i]}"; then
      echo "${names[$i]}: $(grep -E "^Done [0-9]+ runs" "$log" || echo "done")"
    else
      failed=1
      echo "${names[$i]}: FAILED; its log:"
      grep -v -E "^#[0-9]+|^INFO:" "$log" | tail -40
      echo "(whole log: $log; the input: $build/fuzz-artifacts/${names[$i]}/)"
    fi
  done
  echo "fuzz smoke runs took $((SECONDS - started)) s"
  return $failed
}

case "${1:-}" in
  smoke)
    [ $# -eq 1 ] || usage
    smoke_all
    ;;
  list)
    all_names
    ;;
  "")
    usage
    ;;
  *)
    name=$1
    lookup "$name" >/dev/null
    mode=${2:-smoke}
    jobs=${3:-1}
    [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || usage
    if [ "$mode" = smoke ]; then
      limit=-runs=$(smoke_runs "$name")
    elif [[ "$mode" =~ ^[0-9]+$ ]]; then
      limit=-runs=$mode
    elif [[ "$mode" =~ ^([0-9]+)([smh])$ ]]; then
      seconds=${BASH_REMATCH[1]}
      case ${BASH_REMATCH[2]} in m) seconds=$((seconds * 60)) ;; h) seconds=$((seconds * 3600)) ;; esac
      limit=-max_total_time=$seconds
    else
      usage
    fi
    configure_and_build "$name" project_fuzz_seeds
    run "$name" "$limit" "$jobs"
    ;;
esac
