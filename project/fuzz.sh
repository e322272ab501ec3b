#!/usr/bin/env bash
# The project file fuzzer's runs, kept under their old name:
#
#   project/fuzz.sh smoke          a short fixed run (200,000 inputs), as CI does
#   project/fuzz.sh RUNS [JOBS]    RUNS inputs in each of JOBS parallel processes
#   project/fuzz.sh DURATION [JOBS]  e.g. 20m 3
#
# The same as scripts/fuzz.sh project_fuzzer ...; scripts/fuzz.sh runs every
# fuzz target and says where corpora, crashes and logs go.
set -euo pipefail
exec "$(dirname "$0")/../scripts/fuzz.sh" project_fuzzer "${1:-smoke}" "${@:2}"
