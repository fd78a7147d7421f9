#!/usr/bin/env bash
# Builds the game for the browser and serves the page: the libraries first (once; cached outside
# the clone by scripts/web_deps.sh), then the `web` preset, then a local server whose URL it
# prints. Add URL parameters to that address as docs/web.md says (?scene=...&autoplay&dt=0.02).
#   bash scripts/web.sh               build and serve on port 8080 (TIDEFANG_WEB_PORT)
#   bash scripts/web.sh --build-only  build only (the page is build/web/page/)
#   bash scripts/web.sh -j 4 ...      at most 4 parallel jobs (TIDEFANG_WEB_JOBS; default: every core)
# TIDEFANG_WEB_HOST=0.0.0.0 serves other devices on the network too (a phone's browser).
# TIDEFANG_WEB_CACHE moves the libraries' cache, and the compiler cache with it unless CCACHE_DIR
# names one.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --build-only) build_only=1 ;;
    -j | --jobs)
      [ $# -ge 2 ] || { echo "web.sh: $1 needs a number of jobs" >&2; exit 2; }
      TIDEFANG_WEB_JOBS=$2
      shift ;;
    -j*) TIDEFANG_WEB_JOBS=${1#-j} ;;
    --jobs=*) TIDEFANG_WEB_JOBS=${1#--jobs=} ;;
    *) echo "web.sh: unknown option $1 (--build-only, -j N)" >&2; exit 2 ;;
  esac
  shift
done
jobs=${TIDEFANG_WEB_JOBS:-$(nproc)}
case $jobs in
  '' | *[!0-9]* | 0) echo "web.sh: the number of jobs must be 1 or more, not \"$jobs\"" >&2; exit 2 ;;
esac
export TIDEFANG_WEB_JOBS=$jobs
bash scripts/setup.sh  # the header-only libraries and the font, as the desktop build's
deps=$(bash scripts/web_deps.sh | tail -n 1)
export TIDEFANG_WEB_DEPS="$deps"
cache_root=${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidefang-web}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
[ $build_only -eq 1 ] && exit 0
exec python3 scripts/web_serve.py build/web/page "${TIDEFANG_WEB_PORT:-8080}" "${TIDEFANG_WEB_HOST:-127.0.0.1}"
