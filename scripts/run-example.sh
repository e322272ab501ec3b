#!/usr/bin/env bash
# Builds the program and copies the bundled example project into a fresh
# output folder, twice: the second run finds everything up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tremvale -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

out="$root/out/example"
rm -rf "$out"
mkdir -p "$out"

# Drive C: is the example tree, drive D: the output folder; the run starts
# in the project's directory, C:\DEMO. The example records one include file
# that is missing on purpose; the answer F gives it up.
run() {
  (cd examples/drive_c/DEMO &&
   printf 'F' | TREMVALE_DRIVE_C="$root/examples/drive_c" TREMVALE_DRIVE_D="$out" \
     "$root/build/tremvale" '-oD:\')
}

echo "\$ tremvale -oD:\\      (first run)"
run
echo
echo "\$ tremvale -oD:\\      (second run)"
run
echo
echo "Copied tree in out/example:"
(cd "$out" && find . -type f | sort)
