#!/usr/bin/env bash
# Checks what a user gets from a finished build: the manual pages (lint,
# rendering, every switch and command documented), `cmake --install --strip`
# into a scratch prefix, and the Debian package (its fields, its contents,
# no maintainer scripts, lintian, its unpacked program running the bundled
# example, and an install and removal with dpkg in a scratch root).
#
#   scripts/check-shipping.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath "${1:-build}")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-shipping-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-shipping: $*" >&2
  exit 1
}

[ -f "$build/tremvale-programs.txt" ] || fail "$build is no configured and built tree (no tremvale-programs.txt)"
version=$(cat "$build/tremvale-version.txt")
package_version=$(cat "$build/tremvale-package-version.txt")
declare -A programs=()  # program name -> its executable in the build
while IFS=$'\t' read -r name path; do
  [ -n "$name" ] && programs[$name]=$path
done <"$build/tremvale-programs.txt"
[ -n "${programs[tremvale]:-}" ] || fail "the build installs no tremvale"

# What an installation holds, relative to its prefix: each program with its
# compressed manual page, then the documents; the package adds its
# changelog and lintian's overrides.
expected_files() {
  for name in "${!programs[@]}"; do
    echo "bin/$name"
    echo "share/man/man1/$name.1.gz"
  done
  printf 'share/doc/tremvale/%s\n' README.md copyright
}
expected_files | sort >"$scratch/expected"
{ expected_files; echo share/doc/tremvale/changelog.Debian.gz; echo share/lintian/overrides/tremvale; } |
  sort >"$scratch/expected-package"

echo "-- manual pages"
for name in "${!programs[@]}"; do
  [ -f "doc/$name.1" ] || fail "$name has no manual page doc/$name.1"
done
for page in doc/*.1; do
  # Warnings and errors fail; style suggestions are shown, except the
  # references to pages that this machine lacks.
  lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $page:"$'\n'"$lint"
  [ -z "$lint" ] || fail "mandoc -T lint $page:"$'\n'"$lint"
  mandoc -T lint "$page" 2>&1 | grep -v -e 'referenced manual not found' -e 'outdated mandoc.db' || true
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "man -l $page warns:"$'\n'"$warnings"
  fi
done

# Every switch letter that the driver reads has its entry in tremvale(1).
letters=$(grep -oE "(GetInt|GetText|Find)\('[a-z]'|ReadBoundedText\(switches, '[a-z]'" driver/driver.cc |
          grep -oE "'[a-z]'" | tr -d "'" | sort -u)
[ -n "$letters" ] || fail "no switch letters found in driver/driver.cc"
for letter in $letters o p d e i h; do
  grep -qE "^\.It Fl $letter( |$)" doc/tremvale.1 || fail "doc/tremvale.1 has no entry for the switch -$letter"
done
echo "switches documented: $(echo $letters | tr -d ' ')"

# Every command that tremvale-prj --help lists has its entry in its page,
# and --version shows the project's version.
if [ -n "${programs[tremvale-prj]:-}" ]; then
  prj=${programs[tremvale-prj]}
  help=$("$prj" --help 2>&1) || fail "tremvale-prj --help failed:"$'\n'"$help"
  commands=$(awk '/^[A-Za-z ]*[Cc]ommands:$/ { inside = 1; next }
                  inside && /^[[:space:]]*$/ { inside = 0 }
                  inside && /^[[:space:]]+[a-z]/ { print $1 }' <<<"$help")
  [ -n "$commands" ] || fail "tremvale-prj --help lists no commands (no \"Subcommands:\" section read)"
  rendered=$(mandoc -T ascii doc/tremvale-prj.1 | sed 's/.\x08//g')
  for command in $commands; do
    grep -qE "^ +$command( |$)" <<<"$rendered" || fail "doc/tremvale-prj.1 has no entry for the command $command"
  done
  echo "tremvale-prj commands documented: $(echo $commands)"
  shown=$("$prj" --version 2>&1) || fail "tremvale-prj --version failed:"$'\n'"$shown"
  grep -qF "$version" <<<"$shown" || fail "tremvale-prj --version shows \"$shown\", not the version $version"
else
  echo "tremvale-prj is not part of this build: its checks are skipped"
fi

echo "-- cmake --install --strip"
cmake --install "$build" --prefix "$scratch/prefix" --strip >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }
(cd "$scratch/prefix" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$scratch/installed"
diff -u "$scratch/expected" "$scratch/installed" >&2 || fail "cmake --install did not install exactly the expected files"
for name in "${!programs[@]}"; do
  [ -x "$scratch/prefix/bin/$name" ] || fail "bin/$name is not executable"
  # The installed programs carry their C++ runtime with them.
  if readelf -d "$scratch/prefix/bin/$name" | grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)'; then
    fail "bin/$name needs the shared C++ runtime"
  fi
  ! readelf -S "$scratch/prefix/bin/$name" | grep -qE '\.symtab|\.debug_' || fail "bin/$name is not stripped"
  gzip -dc "$scratch/prefix/share/man/man1/$name.1.gz" | cmp -s - "doc/$name.1" ||
    fail "share/man/man1/$name.1.gz is not doc/$name.1"
done
MANPATH="$scratch/prefix/share/man" man -w tremvale >/dev/null 2>&1 || ! command -v man >/dev/null ||
  fail "man does not find the installed page tremvale(1)"
status=0
help=$("$scratch/prefix/bin/tremvale" -h) || status=$?
[ "$status" = 1 ] && grep -q '^Tremvale V1.2 $' <<<"$help" || fail "the installed tremvale -h did not write its banner and help"
echo "installed: $(tr '\n' ' ' <"$scratch/installed")"

echo "-- Debian package"
(cd "$build" && cpack -G DEB -B "$scratch/deb") >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$scratch"/deb/tremvale_"$package_version"_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no tremvale_${package_version}_*.deb"
deb=${debs[0]}
dpkg-deb --info "$deb" >"$scratch/info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tremvale ] || fail "package name $(field Package)"
[ "$(field Version)" = "$package_version" ] || fail "package version $(field Version), not $package_version"
[[ "$package_version" == "$version"-* ]] ||
  fail "the top entry of packaging/debian/changelog is $package_version, not the project's version $version"
[ "$(field Section)" = utils ] || fail "package section $(field Section)"
grep -qE '^ Maintainer: .+<.+@.+>$' "$scratch/info" || fail "no Maintainer field with an address"
grep -q 'MIT licence' "$scratch/info" || fail "the description does not name the licence"
grep -qE '^ Depends: .*libc6' "$scratch/info" || fail "no computed dependency on libc6"
if grep -qE '^ Depends: .*(libstdc\+\+|libgcc-s)' "$scratch/info"; then
  fail "the package depends on the shared C++ runtime"
fi
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$scratch/packaged"
diff -u "$scratch/expected-package" "$scratch/packaged" >&2 ||
  fail "the package does not hold exactly the expected files under /usr"
dpkg-deb --control "$deb" "$scratch/control"
scripts=$(cd "$scratch/control" && ls | grep -vxE 'control|md5sums' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts or other control files: $scripts"
echo "$(basename "$deb"): $(field Depends); no maintainer scripts"

# Debian's own checker: no error and no warning (what it is told to pass
# over is in packaging/debian/lintian-overrides, each with its reason).
# Its notes and pedantic remarks are shown.
if command -v lintian >/dev/null; then
  status=0
  lintian --fail-on error,warning --display-info --pedantic "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
  grep -v 'running with root privileges is not recommended' "$scratch/lintian.log" >&2 || true
  [ "$status" = 0 ] || fail "lintian found errors or warnings in $(basename "$deb")"
  echo "lintian: no errors, no warnings"
else
  fail "lintian is missing (scripts/install-deps.sh --for tests installs it)"
fi

# The program unpacked from the package runs the bundled example: it copies
# every file of the example's drive but the project file, byte for byte, in
# capitals, and finds them all up to date the second time.
dpkg-deb -x "$deb" "$scratch/unpacked"
TREMVALE_EXECUTABLE="$scratch/unpacked/usr/bin/tremvale" TREMVALE_EXAMPLE_OUT="$scratch/example" \
  scripts/run-example.sh >"$scratch/example.log" 2>&1 || { cat "$scratch/example.log"; fail "the example run failed"; }
grep -qE '^[1-9][0-9]* File\(s\) copied\.$' "$scratch/example.log" &&
  grep -q '^All files in project file are up to date. Nothing to copy.$' "$scratch/example.log" ||
  { cat "$scratch/example.log"; fail "the packaged tremvale did not copy the example, then find it up to date"; }
(cd examples/drive_c && find . -type f ! -iname '*.PRJ' | sort) >"$scratch/sources"
while read -r source; do
  copy="$scratch/example/$(tr a-z A-Z <<<"${source#./}")"
  cmp -s "examples/drive_c/$source" "$copy" || fail "the example's ${source#./} was not copied to ${copy#"$scratch/"}"
done <"$scratch/sources"
[ "$(cd "$scratch/example" && find . -type f | wc -l)" = "$(wc -l <"$scratch/sources")" ] ||
  fail "the example run copied other files than the example's"
echo "the packaged tremvale copied the example's $(wc -l <"$scratch/sources") files"

# Install and remove with dpkg in a scratch root. The host's own libc6
# entry stands for the one the package depends on.
if command -v dpkg >/dev/null && dpkg-query --status libc6 >/dev/null 2>&1; then
  target="$scratch/root"
  mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
  dpkg-query --status libc6 >"$target/var/lib/dpkg/status"
  touch "$target/var/lib/dpkg/available"
  dpkg --root="$target" --force-not-root -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log"; fail "dpkg -i into a scratch root failed"; }
  while read -r file; do
    [ -f "$target/usr/$file" ] || fail "dpkg -i did not install /usr/$file"
  done <"$scratch/expected"
  status=0
  "$target/usr/bin/tremvale" -h >/dev/null || status=$?
  [ "$status" = 1 ] || fail "the tremvale installed by dpkg did not run"
  dpkg --root="$target" --force-not-root -r tremvale >>"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log"; fail "dpkg -r in a scratch root failed"; }
  left=$(cd "$target" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
  [ -z "$left" ] || fail "dpkg -r left files behind: $left"
  state=$(dpkg-query --admindir="$target/var/lib/dpkg" -W -f='${db:Status-Status}' tremvale 2>/dev/null || echo not-installed)
  [ "$state" = not-installed ] || fail "after dpkg -r the package is $state"
  echo "dpkg -i and dpkg -r in a scratch root: installed, ran, removed without a trace"
else
  echo "dpkg or its libc6 entry is missing: the install and removal with dpkg are skipped"
fi
