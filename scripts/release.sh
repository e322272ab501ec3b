#!/usr/bin/env bash
# Makes the release tarball: a Release build (in build-release/) of the
# programs, each linked with a static C++ runtime so that the one file runs
# on another Linux machine of the same architecture, with their manual
# pages, the README for those who use them (doc/README.md), the licence
# and a SHA256SUMS file of them all.
#
#   scripts/release.sh [OUTPUT_DIR]     (default: dist)
#
# Writes OUTPUT_DIR/tremvale-VERSION-linux-ARCH.tar.gz and, beside it,
# its own .sha256 file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dist=$(realpath -m "${1:-dist}")
build="$root/build-release"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTREMVALE_TESTS=OFF -DTREMVALE_PRJ=ON >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
version=$(cat "$build/tremvale-version.txt")
name="tremvale-$version-linux-$(uname -m)"

stage=$(mktemp -d "${TMPDIR:-/tmp}/tremvale-release-XXXXXX")
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/prefix" --strip >/dev/null

# The tarball holds its files flat in one folder: the executables, their
# manual pages (uncompressed, for man -l), README.md, LICENSE and
# SHA256SUMS.
package="$stage/$name"
mkdir -p "$package"
cp "$stage/prefix/bin/"* "$package/"
for page in "$stage/prefix/share/man/man1/"*.1.gz; do
  gzip -dc "$page" >"$package/$(basename "$page" .gz)"
done
cp "$stage/prefix/share/doc/tremvale/README.md" LICENSE "$package/"
for program in "$stage/prefix/bin/"*; do
  if readelf -d "$program" | grep -qE 'NEEDED.*(libstdc\+\+|libgcc_s)'; then
    echo "release: $(basename "$program") needs the shared C++ runtime" >&2
    exit 1
  fi
done
(cd "$package" && sha256sum -- * >SHA256SUMS)

mkdir -p "$dist"
tarball="$dist/$name.tar.gz"
tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name -czf "$tarball" "$name"
(cd "$dist" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")

echo "$tarball:"
tar -tzf "$tarball"
cat "$dist/$name.tar.gz.sha256"
