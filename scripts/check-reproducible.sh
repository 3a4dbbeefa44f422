#!/usr/bin/env bash
# Builds the Debian package twice, from copies of this tree in two unrelated
# folders with differently named build folders, and compares what the two
# packages hold, file by file (names, modes and SHA-256 checksums). Exits 0
# when they are the same. Takes two full Release builds: run it by hand
# before a release, not in ./test.
#   scripts/check-reproducible.sh [WORK_DIR]   (default: a new temporary folder)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
jobs=$(nproc)

# What one package holds: every path with its type and mode, and every file's checksum.
contents() {
  (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

build_package() {
  local tree=$1 build=$2
  mkdir -p "$tree"
  # The tracked files as they stand in the working tree, without any build folder.
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$tree")
  cmake -S "$tree" -B "$tree/$build" -DCMAKE_BUILD_TYPE=Release -DMARBLEWICK_TESTS=OFF -DMARBLEWICK_BENCH=OFF >/dev/null
  cmake --build "$tree/$build" -j"$jobs" >/dev/null
  (cd "$tree/$build" && cpack -G DEB -B "$tree/packages" >/dev/null)
  dpkg-deb -x "$tree"/packages/*.deb "$tree/unpacked"
  contents "$tree/unpacked" > "$tree/contents.txt"
}

echo "Building in $work/first/marblewick and $work/second/elsewhere/src ..."
build_package "$work/first/marblewick" build
build_package "$work/second/elsewhere/src" out-of-the-way
if diff -u "$work/first/marblewick/contents.txt" "$work/second/elsewhere/src/contents.txt"; then
  echo "reproducible: both packages hold the same $(grep -c '^f ' "$work/first/marblewick/contents.txt") files"
else
  echo "not reproducible: the packages differ (above)" >&2
  exit 1
fi
