#!/usr/bin/env bash
# Builds the game for the browser and serves the page: the libraries first (once; cached outside
# the clone by scripts/web_deps.sh), then the `web` preset, then a local server whose URL it
# prints. Add URL parameters to that address as docs/web.md says (?scene=...&autoplay&dt=0.02).
#   bash scripts/web.sh               build and serve on port 8080 (TIDEFANG_WEB_PORT)
#   bash scripts/web.sh --build-only  build only (the page is build/web/page/)
# TIDEFANG_WEB_HOST=0.0.0.0 serves other devices on the network too (a phone's browser).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh  # the header-only libraries and the font, as the desktop build's
deps=$(bash scripts/web_deps.sh | tail -n 1)
export TIDEFANG_WEB_DEPS="$deps"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tidefang-web/ccache}
cmake --preset web >/dev/null
cmake --build --preset web -j "${TIDEFANG_WEB_JOBS:-$(nproc)}"
[ "${1:-}" = "--build-only" ] && exit 0
exec python3 scripts/web_serve.py build/web/page "${TIDEFANG_WEB_PORT:-8080}" "${TIDEFANG_WEB_HOST:-127.0.0.1}"
