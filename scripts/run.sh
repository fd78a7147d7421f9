#!/usr/bin/env bash
# Sets up a machine, builds the game and runs it. With a display it opens the game's window on
# the sea showcase; without one it runs headless and writes a few captures, saying where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tidefang
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/tidefang --scene SeaShowcase "$@"
fi
out=build/run
mkdir -p "$out"
./build/release/tidefang --headless --scene SeaShowcase --seconds 12 --data-dir "$out/data" \
  --capture "$out/surface.png@60" --capture "$out/diving.png@300" --capture "$out/below.png@600" \
  --dump "$out/dump.json" --log-json "$out/log.jsonl" "$@"
echo "tidefang: no display, so the game ran headless: pictures in $out/surface.png, $out/diving.png and $out/below.png; state in $out/dump.json"
