#!/usr/bin/env bash
# Checks the README's first command as a new user meets it on a machine
# with a C++ compiler and CMake alone: on a fresh clone of the committed
# tree, in a mount namespace in which GoogleTest, CLI11 and nlohmann/json
# are hidden (empty folders over their headers and CMake packages) and
# apt-get and sudo fail, scripts/run-example.sh must configure, say what it
# left out, build tremvale, copy the example and find it up to date the
# second time, without asking for any package.
#
#   scripts/check-first-command.sh
#
# Needs root or unprivileged user namespaces (unshare -m, or unshare -rm).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-first-command-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-first-command: $*" >&2
  exit 1
}

git clone --quiet --no-hardlinks "$root" "$scratch/clone"
mkdir -p "$scratch/empty" "$scratch/refuse"
# Stand-ins for apt-get and sudo that fail and leave a mark.
for tool in apt-get apt sudo; do
  printf '#!/bin/sh\necho "%s $*" >>%s/asked\necho "%s: refused in this check" >&2\nexit 100\n' \
    "$tool" "$scratch" "$tool" >"$scratch/refuse/$tool"
  chmod +x "$scratch/refuse/$tool"
done

namespace=(unshare -m --propagation private)
[ "$(id -u)" = 0 ] || namespace=(unshare -rm --propagation private)
"${namespace[@]}" true 2>/dev/null || fail "cannot make a mount namespace here (${namespace[*]})"

multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
hidden=(
  /usr/include/gtest /usr/include/gmock /usr/src/googletest
  "/usr/lib/$multiarch/cmake/GTest" /usr/lib/cmake/GTest
  /usr/include/CLI /usr/share/cmake/CLI11 /usr/lib/cmake/CLI11
  /usr/include/nlohmann /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json
  /usr/local/include/gtest /usr/local/include/CLI /usr/local/include/nlohmann
)

status=0
SCRATCH=$scratch "${namespace[@]}" bash -s -- "${hidden[@]}" >"$scratch/log" 2>&1 <<'EOF' || status=$?
set -euo pipefail
for dir in "$@"; do
  if [ -d "$dir" ]; then mount --bind "$SCRATCH/empty" "$dir"; fi
done
for tool in apt-get apt sudo; do
  if [ -e "/usr/bin/$tool" ]; then mount --bind "$SCRATCH/refuse/$tool" "/usr/bin/$tool"; fi
done
export PATH="$SCRATCH/refuse:$PATH"
for header in gtest/gtest.h CLI/CLI.hpp nlohmann/json.hpp; do
  if [ -e "/usr/include/$header" ]; then echo "still visible: $header"; exit 1; fi
done
cd "$SCRATCH/clone"
TREMVALE_EXAMPLE_OUT="$SCRATCH/example" scripts/run-example.sh
EOF
log=$scratch/log
[ "$status" = 0 ] || { cat "$log"; fail "scripts/run-example.sh failed (status $status)"; }
[ ! -f "$scratch/asked" ] || { cat "$log"; fail "the first command called $(cat "$scratch/asked")"; }
left_out=$(grep '^Tremvale: left out ' "$log") || { cat "$log"; fail "configure did not say what it left out"; }
for part in tremvale-prj "the tests" libgtest-dev libcli11-dev nlohmann-json3-dev; do
  grep -qF "$part" <<<"$left_out" || fail "configure's line does not name $part: $left_out"
done
grep -qE '^[1-9][0-9]* File\(s\) copied\.$' "$log" || { cat "$log"; fail "the first run copied nothing"; }
grep -q '^All files in project file are up to date. Nothing to copy.$' "$log" ||
  { cat "$log"; fail "the second run did not find everything up to date"; }
[ ! -e "$scratch/clone/build-example/tremvale-prj" ] || fail "tremvale-prj was built without its libraries"
echo "first command with a compiler and CMake alone: copied the example, then up to date"
echo "$left_out"
