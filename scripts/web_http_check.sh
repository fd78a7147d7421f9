#!/usr/bin/env bash
# HTTP's web form checked in the system's Chromium: builds the check page of the web preset and
# runs scripts/web_http_check.cjs on it (puppeteer-core installed once, as scripts/web_smoke.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
cmake --build --preset web --target tidefang_web_http_check
cache=${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidefang-web}
node_dir="$cache/node-puppeteer-core-24.43.1"
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent puppeteer-core@24.43.1 >&2
fi
NODE_PATH="$node_dir/node_modules" node scripts/web_http_check.cjs build/web/checks
