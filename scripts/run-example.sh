#!/usr/bin/env bash
# Builds the program and copies the bundled example project into a fresh
# output folder, twice: the second run finds everything up to date. It
# needs a C++ compiler, CMake and make alone (scripts/install-deps.sh
# --for example), and builds tremvale alone, in build-example/.
#
# Environment: TREMVALE_EXECUTABLE runs that program instead of building
# build-example/tremvale (an installed or packaged one); TREMVALE_EXAMPLE_OUT
# is the output folder (default out/example).
set -euo pipefail
exe=${TREMVALE_EXECUTABLE:+$(realpath "$TREMVALE_EXECUTABLE")}
out=$(realpath -m "${TREMVALE_EXAMPLE_OUT:-$(dirname "$0")/../out/example}")
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "$exe" ]; then
  scripts/install-deps.sh --for example
  # Configure's own line on standard error says what it left out.
  cmake -S . -B build-example -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-example --target tremvale -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
  exe="$root/build-example/tremvale"
fi

rm -rf "$out"
mkdir -p "$out"

# Drive C: is the example tree, drive D: the output folder; the run starts
# in the project's directory, C:\DEMO. The example records one include file
# that is missing on purpose; the answer F gives it up.
run() {
  (cd examples/drive_c/DEMO &&
   printf 'F' | TREMVALE_DRIVE_C="$root/examples/drive_c" TREMVALE_DRIVE_D="$out" \
     "$exe" '-oD:\')
}

echo "\$ tremvale -oD:\\      (first run)"
run
echo
echo "\$ tremvale -oD:\\      (second run)"
run
echo
echo "Copied tree in ${out#"$root"/}:"
(cd "$out" && find . -type f | sort)
