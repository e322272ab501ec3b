#!/usr/bin/env bash
# The one list of what the project needs from a Debian machine, and its
# installation: each package that is missing is installed with apt-get,
# as root directly or through sudo where sudo needs no password; otherwise
# the one apt-get line to run is printed and the script stops (status 1).
#
#   scripts/install-deps.sh [--for WHAT]...     (default: --for tests)
#
# WHAT (several may be given, also as one comma-separated list):
#   example   build and run tremvale alone: a C++ compiler, CMake, make
#   tests     scripts/run-tests.sh: the example's needs, clang with its
#             fuzzer library, GoogleTest, CLI11 and nlohmann/json (for
#             tremvale-prj), the manual page and packaging checks (mandoc,
#             man-db, dpkg-dev, lintian), strace for the fault-injection
#             runs, git for the fresh-clone check
#   windows   scripts/run-windows-tests.sh: MinGW-w64, Wine, GoogleTest's
#             sources, CLI11 and nlohmann/json
#
# Writes nothing when everything is there.
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh [--for example|tests|windows]..." >&2
  exit 2
}

wanted=()
while [ $# -gt 0 ]; do
  case "$1" in
    --for) [ $# -ge 2 ] || usage; IFS=, read -ra more <<<"$2"; wanted+=("${more[@]}"); shift 2 ;;
    --for=*) IFS=, read -ra more <<<"${1#--for=}"; wanted+=("${more[@]}"); shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
    *) usage ;;
  esac
done
[ ${#wanted[@]} -gt 0 ] || wanted=(tests)

has_command() { command -v "$1" >/dev/null 2>&1; }
has_header() { [ -f "/usr/include/$1" ] || [ -f "/usr/local/include/$1" ]; }
has_cxx() { has_command c++ || has_command g++ || has_command clang++; }
# libFuzzer's runtime lives beside clang's other runtimes, in a package of
# its own.
has_fuzzer_runtime() {
  has_command clang++ || return 1
  local resources
  resources=$(clang++ -print-resource-dir 2>/dev/null) || return 1
  compgen -G "$resources/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null ||
    compgen -G "$resources/lib/*/libclang_rt.fuzzer.a" >/dev/null
}

# package:probe, the probe being a command that succeeds where the package
# (or something standing for it) is installed.
example=(
  "g++:has_cxx"
  "cmake:has_command cmake"
  "make:has_command make"
)
tests=(
  "${example[@]}"
  "g++:has_command g++"
  "clang:has_command clang++"
  "libclang-rt-dev:has_fuzzer_runtime"
  "libgtest-dev:has_header gtest/gtest.h"
  "libcli11-dev:has_header CLI/CLI.hpp"
  "nlohmann-json3-dev:has_header nlohmann/json.hpp"
  "mandoc:has_command mandoc"
  "man-db:has_command man"
  "dpkg-dev:has_command dpkg-shlibdeps"
  "lintian:has_command lintian"
  "strace:has_command strace"
  "git:has_command git"
)
windows=(
  "cmake:has_command cmake"
  "make:has_command make"
  "g++-mingw-w64-x86-64:has_command x86_64-w64-mingw32-g++-posix"
  "wine:has_command wine"
  "wine64:test -x /usr/lib/wine/wine64"
  "googletest:test -f /usr/src/googletest/CMakeLists.txt"
  "libcli11-dev:has_header CLI/CLI.hpp"
  "nlohmann-json3-dev:has_header nlohmann/json.hpp"
)

# The packages that are missing, each once, in the order of the lists.
missing_packages() {
  local what entry package entries
  declare -A seen=()
  for what in "${wanted[@]}"; do
    eval 'entries=("${'"$what"'[@]}")'
    for entry in "${entries[@]}"; do
      package=${entry%%:*}
      [ -z "${seen[$package]:-}" ] || continue
      seen[$package]=1
      eval "${entry#*:}" || echo "$package"
    done
  done
}

for what in "${wanted[@]}"; do
  case "$what" in example|tests|windows) ;; *) usage ;; esac
done

mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -gt 0 ] || exit 0

purpose=$(IFS=,; echo "${wanted[*]}")
echo "install-deps: missing for $purpose: ${missing[*]}"
line="apt-get install --no-install-recommends ${missing[*]}"
if ! has_command apt-get; then
  echo "install-deps: this machine has no apt-get; install these packages (Debian's names) or what stands for them." >&2
  exit 1
fi
if [ "$(id -u)" = 0 ]; then
  as_root=()
elif has_command sudo && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "install-deps: not root, and sudo asks for a password; as root, run:" >&2
  echo "  $line" >&2
  exit 1
fi

echo "install-deps: $line"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" </dev/null

mapfile -t still < <(missing_packages)
if [ ${#still[@]} -gt 0 ]; then
  echo "install-deps: still missing after apt-get: ${still[*]}" >&2
  exit 1
fi
