#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the test suite need.
# Skips what is already installed; uses sudo for apt-get only when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libbox2d-dev libsdl2-dev libsdl2-mixer-dev libxml2-dev zlib1g-dev libminizip-dev
  libcurl4-openssl-dev libcjson-dev librsvg2-dev libstb-dev libvorbis-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgles-dev libegl-mesa0
  clang libclang-rt-14-dev
  espeak-ng sox libsox-fmt-all vorbis-tools
  xvfb xauth zip unzip python3 python3-fonttools curl default-jdk-headless
  dpkg-dev desktop-file-utils appstream lintian help2man gzip xz-utils x11-utils debhelper
  android-libnativehelper-dev android-liblog-dev android-platform-frameworks-native-headers
  aapt android-framework-res
  emscripten chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
