#!/usr/bin/env bash
# Builds tremvale.exe with MinGW-w64 and runs every test that can run on
# Windows under Wine: the platform-independent suites, the Windows host's
# own tests and the end-to-end transcripts against tremvale.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TREMVALE_WINDOWS_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build-windows
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

scripts/install-deps.sh --for windows

# Wine keeps its own prefix inside the build folder, made without dialogs,
# and one wineserver serves the whole run: without it every test would pay
# Wine's start-up.
export WINEPREFIX=$PWD/$build/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$build"
wineserver_pid=
stop_wineserver() {
  if [ -n "$wineserver_pid" ]; then
    # Wine's own services of this prefix go first, then the server itself.
    wineserver -k 2>/dev/null || true
    kill "$wineserver_pid" 2>/dev/null || true
    wait "$wineserver_pid" 2>/dev/null || true
  fi
}
trap stop_wineserver EXIT
wineserver --foreground --persistent </dev/null >/dev/null 2>&1 &
wineserver_pid=$!
# The first Wine program makes the prefix and starts Wine's own services,
# which live as long as the server: started here, with no pipe of ctest's
# to hold open.
[ -f "$WINEPREFIX/system.reg" ] || echo "== making the Wine prefix"
wine wineboot --init </dev/null >/dev/null 2>&1 || true

echo "== GoogleTest for MinGW-w64"
gtest_prefix=$PWD/$build/googletest-install
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  cmake --build "$build/googletest" -j"$jobs" >/dev/null
  cmake --install "$build/googletest" >/dev/null
fi

# The header-only libraries that tremvale-prj uses (CLI11, nlohmann/json),
# in a folder of their own laid out as /usr, with their CMake packages.
headers=$PWD/$build/header-only
rm -rf "$headers"
mkdir -p "$headers/usr/include" "$headers/usr/share/cmake"
for dir in CLI nlohmann; do
  [ -d "/usr/include/$dir" ] && ln -s "/usr/include/$dir" "$headers/usr/include/$dir"
done
for package in CLI11 nlohmann_json; do
  [ -d "/usr/share/cmake/$package" ] && cp -r "/usr/share/cmake/$package" "$headers/usr/share/cmake/"
done

echo "== Windows build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" -DTREMVALE_HEADER_ONLY_ROOT="$headers" >/dev/null
cmake --build "$build" -j"$jobs"

echo "== the executables import only system DLLs"
status=0
for exe in $(find "$build" -maxdepth 2 -name 'tremvale*.exe' | sort); do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
  echo "$(basename "$exe"): $(echo $dlls)"
  for dll in $dlls; do
    case "${dll,,}" in
      kernel32.dll|user32.dll|advapi32.dll|msvcrt.dll|shell32.dll|ws2_32.dll|ntdll.dll|api-ms-win-*) ;;
      *) echo "  $dll is no system DLL"; status=1 ;;
    esac
  done
done
[ $status -eq 0 ] || exit 1

echo "== tests under Wine"
# Now and then (about once in a few thousand starts here) a Wine process
# fails within its first hundredth of a second, before a test has run: a
# failed test is run once more, and a failure that holds is a failure.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2
