#!/usr/bin/env bash
# Builds the Debian source and binary packages from a clean copy of this tree
# as a distribution's tools do (scripts/make-source-package.sh, then
# dpkg-buildpackage -us -uc without the test suite), checks the .dsc, the
# .changes and the .deb with lintian (no error or warning), compares the
# binary package's files with what cpack makes of the same build, and runs
# the package's autopkgtest (debian/tests) on the unpacked package. Exits 0
# when all of it passes. Takes a full build: run it by hand, not in ./test.
#   scripts/check-debian.sh [WORK_DIR]   (default: a new temporary folder)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Builds with 4 jobs (JOBS=N to change): the machine may be shared.
jobs=${JOBS:-4}

for tool in git xz dpkg-source dpkg-buildpackage dh lintian cpack; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

dsc=$("$source_dir/scripts/make-source-package.sh" "$work")
tree=${dsc%_*}-$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion | sed 's/-[^-]*$//')
echo "== dpkg-buildpackage in $tree"
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -Pnocheck)
changes=$(ls "$work"/*.changes)
deb=$(ls "$work"/marblewick_*.deb)

echo "== lintian on the .dsc, the .changes and the .deb"
lintian_output=$(lintian --fail-on none "$dsc" "$changes" "$deb" 2>&1)
echo "$lintian_output"
if grep -E '^(E|W): ' <<<"$lintian_output" >/dev/null; then
  echo "lintian reports errors or warnings (above)" >&2
  exit 1
fi

echo "== the package's files against cpack's of the same build"
(cd "$tree/build-debian" && cpack -G DEB -B "$work/cpack" >/dev/null)
# Each entry's type (d, -, l) and path, the archive's own root left out.
listing() { dpkg-deb -c "$1" | awk '$6 != "./" { print substr($1, 1, 1), $6 }' | LC_ALL=C sort; }
if ! diff -u <(listing "$(ls "$work"/cpack/*.deb)") <(listing "$deb"); then
  echo "the package from dpkg-buildpackage (+) holds other files than cpack's (-)" >&2
  exit 1
fi
echo "the same $(listing "$deb" | wc -l) files and folders"

echo "== the autopkgtest on the unpacked package"
rm -rf "$work/unpacked" "$work/autopkgtest"
mkdir -p "$work/autopkgtest"
dpkg-deb -x "$deb" "$work/unpacked"
MARBLEWICK_TEST_ROOT=$work/unpacked AUTOPKGTEST_TMP=$work/autopkgtest "$tree/debian/tests/installed-game"
echo "the Debian packages in $work build, pass lintian, hold cpack's files and pass their autopkgtest"
