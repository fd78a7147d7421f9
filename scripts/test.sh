#!/usr/bin/env bash
# Sets up a machine, builds and runs every test twice: the ci preset (optimised, warnings are
# errors, benchmarks compiled) and the asan preset (clang with address and undefined-behaviour
# sanitizers, fuzz targets run for a bounded time); then the web build's tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in ci asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== web"
bash scripts/web_http_check.sh
bash scripts/web-test.sh
