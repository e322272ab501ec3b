#!/usr/bin/env bash
# Builds and runs every test: a short run of every fuzz target, the
# normal build's suite, the smoke form of the fault sweep, what the normal
# build installs and packages, and the suite again in a build with address
# and undefined-behaviour sanitizers. It first installs what the tests need
# and the machine lacks (scripts/install-deps.sh --for tests).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh --for tests

echo "== fuzz smoke runs of every fuzz target"
mkdir -p build-fuzz
if scripts/fuzz.sh smoke >build-fuzz/smoke.log 2>&1; then
  grep -E "^[a-z_]+: Done|^fuzz smoke" build-fuzz/smoke.log || true
else
  tail -80 build-fuzz/smoke.log
  echo "A fuzzer found a failure; see build-fuzz/smoke.log and build-fuzz/fuzz-artifacts/."
  exit 1
fi

echo "== fuzz smoke run of tremvale-prj's reading and rewriting"
if prj/fuzz.sh smoke >build-fuzz/prj-smoke.log 2>&1; then
  grep -E "^Done [0-9]+ runs" build-fuzz/prj-smoke.log || true
else
  tail -40 build-fuzz/prj-smoke.log
  echo "The fuzzer found a failure; see build-fuzz/prj-smoke.log and build-fuzz/prj-fuzz-artifacts/."
  exit 1
fi

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMVALE_TESTS=ON -DTREMVALE_PRJ=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== fault sweep, smoke form (each system call of a small copy failed at each occurrence)"
sweep=0
scripts/fault-sweep.sh --smoke build/tremvale || sweep=$?
if [ "$sweep" = 2 ] && [ "${CI:-}" != true ]; then
  echo "The fault sweep could not run here (see above); CI runs it."
elif [ "$sweep" != 0 ]; then
  exit 1
fi

echo "== manual pages, install and Debian package"
scripts/check-shipping.sh build

echo "== sanitizer build (address, undefined)"
CXX=${SANITIZE_CXX:-clang++} cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTREMVALE_SANITIZE=ON \
  -DTREMVALE_TESTS=ON -DTREMVALE_PRJ=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
