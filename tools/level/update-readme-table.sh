#!/bin/sh
# Rates the shipped levels with the tool's defaults and writes the measured
# table into resources/levels/README.md, between its table markers.
#
#   tools/level/update-readme-table.sh [BUILD_DIR]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tool=$build/tools/level/marblewick-level
readme=$root/resources/levels/README.md
begin='<!-- table begin: tools/level/update-readme-table.sh writes it -->'
end='<!-- table end -->'

files=""
n=0
while [ -f "$root/resources/levels/$n.txt" ]; do
    files="$files $root/resources/levels/$n.txt"
    n=$((n + 1))
done
table=$(mktemp)
trap 'rm -f "$table" "$table.readme"' EXIT
# shellcheck disable=SC2086 # one argument per level file
"$tool" rate $files --markdown >"$table"
grep -qF "$begin" "$readme" && grep -qF "$end" "$readme" || {
    echo "update-readme-table: $readme has no table markers" >&2
    exit 1
}
awk -v begin="$begin" -v end="$end" -v table="$table" '
    $0 == begin { print; while ((getline line < table) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }
' "$readme" >"$table.readme"
mv "$table.readme" "$readme"
echo "update-readme-table: rated $n levels into $readme"
