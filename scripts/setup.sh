#!/usr/bin/env bash
# Installs the Debian packages that the build, the game and the tests need.
# Idempotent: when every package is already present it does nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth
  libbullet-dev librecast-dev libopenal-dev
  libsqlite3-dev libssl-dev libcurl4-openssl-dev
  libglib2.0-dev dbus-daemon
  nlohmann-json3-dev libglm-dev libtweeny-dev libcpp-httplib-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  openjdk-17-jdk-headless
  dpkg-dev lintian
  brotli  # the web page's compressed copies
  chromium  # the web build's tests; emscripten and its kin come with scripts/web_deps.sh
)
# The browser tests' runner (puppeteer-core) comes from npm; a machine with its own Node.js keeps it.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: missing ${missing[*]}: as root, run apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
