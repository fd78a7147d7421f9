#!/usr/bin/env bash
# Sets up a machine, builds the game and runs it from the start scene. With a display the game
# opens its window once the window backend is built; until then, and without a display, it runs
# headless for a few seconds and leaves its state dump and log in build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tidefang
mkdir -p build/run
./build/release/tidefang --headless --seconds 6 --data-dir build/run/data \
  --dump build/run/dump.json --log-json build/run/log.jsonl "$@"
echo "tidefang: ran the start scene headless; state in build/run/dump.json, log in build/run/log.jsonl"
