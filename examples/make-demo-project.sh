#!/usr/bin/env bash
# Regenerates examples/drive_c/DEMO/DEMO.PRJ from make_demo_project.cc.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target make_demo_project >/dev/null
build/examples/make_demo_project examples/drive_c/DEMO/DEMO.PRJ
echo "wrote examples/drive_c/DEMO/DEMO.PRJ"
