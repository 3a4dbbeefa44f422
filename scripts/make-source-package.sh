#!/usr/bin/env bash
# Makes the Debian source package of this tree in OUT_DIR, as a distribution
# takes it: the orig tarball, made from the tracked (and new, not ignored)
# files of the working tree without debian/; a clean copy of the tree unpacked
# from it, with debian/ added; and dpkg-source -b of that copy (.dsc and
# .debian.tar.xz). Prints the .dsc's path. The tarball is the same for the
# same files: sorted, owned by root and dated by the changelog's newest entry.
#   scripts/make-source-package.sh OUT_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: scripts/make-source-package.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)

changelog=$source_dir/debian/changelog
name=$(dpkg-parsechangelog -l "$changelog" -SSource)
version=$(dpkg-parsechangelog -l "$changelog" -SVersion)
upstream=${version%-*}
epoch=$(dpkg-parsechangelog -l "$changelog" -STimestamp)
tree=$out/$name-$upstream
orig=$out/${name}_$upstream.orig.tar.xz
rm -rf "$tree" "$orig"

# The tree's files as they stand (files deleted but not yet committed are left out).
tree_files() {
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done)
}
tree_files | grep -zv '^debian/' |
  (cd "$source_dir" && tar --create --null --files-from=- --sort=name --mtime="@$epoch" --owner=0 --group=0 \
     --numeric-owner --format=gnu --transform="s,^,$name-$upstream/," | xz -6 --threads=1 > "$orig")
tar -xf "$orig" -C "$out"
tree_files | grep -z '^debian/' | (cd "$source_dir" && xargs -0 cp --parents -t "$tree")

(cd "$out" && dpkg-source --build "$name-$upstream" >&2)
echo "$out/${name}_$version.dsc"
