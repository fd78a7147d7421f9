#!/usr/bin/env bash
# Smoke check of the web build in the system's Chromium: builds the page (scripts/web.sh), serves
# it on a free local port, and loads it headless twice on one browser profile: the first run
# accepts the consent question with an input script and must reach the main menu; the reload must
# find the consent kept in IndexedDB and go on to the menu without the question. Screenshots go
# to build/web/smoke/. puppeteer-core (npm) is installed once into the web cache.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
cache=${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidefang-web}
node_dir="$cache/node-puppeteer-core-24.43.1"
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent puppeteer-core@24.43.1 >&2
fi
out=build/web/smoke
rm -rf "$out"
mkdir -p "$out"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/web_serve.py build/web/page "$port" 127.0.0.1 -q > "$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
python3 - "$port" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/index.html", timeout=1)
        break
    except OSError:
        time.sleep(0.1)
PY
NODE_PATH="$node_dir/node_modules" node scripts/web_smoke.cjs "http://127.0.0.1:$port/" "$out"
