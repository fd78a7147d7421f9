#!/usr/bin/env bash
# Sets up a machine, builds and runs every test twice: the ci preset (optimised, warnings are
# errors, benchmarks compiled) and the asan preset (clang with address and undefined-behaviour
# sanitizers, fuzz targets run for a bounded time).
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
