#!/usr/bin/env bash
# Builds Marblewick for the web (WebAssembly, WebGL) with Debian's Emscripten
# and leaves the site in DIR/site/ (default build-web/site/): index.html and
# every file it loads, nothing outside, ready for any static host.
#
#   scripts/build-web.sh [DIR [CMAKE OPTIONS...]]   (./test adds -DMARBLEWICK_WERROR=ON)
#
# Installs what it needs with apt-get (through sudo when not root), skipping
# what is installed. The libraries come from Debian's source archives, fetched
# with apt-get source through a private sources list (the system's is left
# alone) into DIR/sources/ (or $MARBLEWICK_WEB_SOURCES) and checked against
# the pins in cmake/DependencyPins.cmake. The art and sounds are made by the
# native asset tools in DIR/native/, unless $MARBLEWICK_WEB_ASSETS names a
# native build's assets folder to reuse (./test passes build-release/assets).
# The web build itself is DIR (emcmake); its ctest runs the web tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-web}
[ $# -gt 0 ] && shift
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
jobs=${MARBLEWICK_JOBS:-$(nproc)}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# Emscripten and the tools the site's build and tests run: node for the level
# tool, Chromium with its driver for the browser tests, dpkg-dev for apt-get
# source, the archivers of Debian's source archives, rsvg-convert for the app's
# icons, PIL for the browser tests' pictures.
packages=(emscripten nodejs python3 python3-selenium chromium chromium-driver dpkg-dev xz-utils bzip2 cmake librsvg2-bin python3-pil)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- the libraries' sources -------------------------------------------------
sources=${MARBLEWICK_WEB_SOURCES:-$dir/sources}
mkdir -p "$sources/apt/lists/partial" "$sources/apt/cache/archives/partial" "$sources/download" "$sources/src"
cat > "$sources/apt/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
apt_private=(-o "Dir::Etc::SourceList=$sources/apt/sources.list" -o "Dir::Etc::SourceParts=$sources/apt/none"
             -o "Dir::State::Lists=$sources/apt/lists" -o "Dir::Cache=$sources/apt/cache")
pins=$root/cmake/DependencyPins.cmake
# name in the pins → Debian's source package
declare -A source_package=([box2d]=box2d [libxml2]=libxml2 [zlib]=zlib [cjson]=cjson [libdeflate]=libdeflate [stb]=libstb)
fetch_args=()
lists_ready=0
for name in box2d libxml2 zlib cjson libdeflate stb; do
  # The archive's file name and SHA-256 as the pins give them.
  url=$(sed -n "/FetchContent_Declare($name\$/,/URL_HASH/s/^ *URL \(.*\)/\1/p" "$pins")
  hash=$(sed -n "/FetchContent_Declare($name\$/,/URL_HASH/s/^ *URL_HASH SHA256=\([0-9a-f]*\).*/\1/p" "$pins")
  archive=$(basename "$url" | sed 's/%2b/+/g; s/%7e/~/g')
  unpacked=$sources/src/$name
  if [ "$(cat "$unpacked/.pinned" 2>/dev/null)" != "$hash" ]; then
    if [ ! -f "$sources/download/$archive" ] || ! echo "$hash  $sources/download/$archive" | sha256sum -c --status; then
      if [ $lists_ready -eq 0 ]; then
        apt-get "${apt_private[@]}" update -qq
        lists_ready=1
      fi
      (cd "$sources/download" && apt-get "${apt_private[@]}" source --download-only -qq "${source_package[$name]}")
    fi
    if ! echo "$hash  $sources/download/$archive" | sha256sum -c --status; then
      echo "build-web: $archive does not match its pin in cmake/DependencyPins.cmake" >&2
      exit 1
    fi
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    tar -xf "$sources/download/$archive" -C "$unpacked" --strip-components=1
    echo "$hash" > "$unpacked/.pinned"
  fi
  fetch_args+=("-DFETCHCONTENT_SOURCE_DIR_${name^^}=$unpacked")
done

# --- the assets, from the native pipeline ----------------------------------
assets=${MARBLEWICK_WEB_ASSETS:-}
if [ -z "$assets" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$dir/native" -DCMAKE_BUILD_TYPE=Release -DMARBLEWICK_TESTS=OFF -DMARBLEWICK_BENCH=OFF >/dev/null
  cmake --build "$dir/native" -j"$jobs" --target resources_data resources_art resources_sounds
  assets=$dir/native/assets
fi
assets=$(cd "$assets" && pwd)

# --- the web build ------------------------------------------------------------
# Debian's emscripten runs its tools with node; where the node on PATH is not
# Debian's, it still needs Debian's modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Optimised for size: a sixth less to download than -O3, the same speed here.
emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=MinSizeRel -DFETCHCONTENT_FULLY_DISCONNECTED=ON \
  -DMARBLEWICK_WEB_ASSET_DIR="$assets" "${fetch_args[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$jobs"

# The installable app (manifest, icons, service worker) is made over the site when its maker is in the tree.
if [ -f "$root/hosts/web/pwa/make_pwa.py" ]; then
  /usr/bin/python3 "$root/hosts/web/pwa/make_pwa.py" "$dir/site"
fi
echo "The site is in $dir/site/"
