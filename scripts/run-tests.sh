#!/usr/bin/env bash
# Builds and runs every test: the normal build, the build with address and
# undefined-behaviour sanitizers, and a short run of the project file fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build (address, undefined)"
CXX=${SANITIZE_CXX:-clang++} cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTREMVALE_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

if [ -x project/fuzz.sh ]; then
  echo "== fuzz smoke run"
  project/fuzz.sh smoke
fi
