#!/usr/bin/env bash
# Builds the release preset, runs every benchmark program with JSON output into
# build/bench-results/, then draws docs/performance.md's table and plots from them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
out=build/bench-results
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null EGL_PLATFORM=surfaceless
for bench in build/release/bench/bench_*; do
  name=$(basename "$bench")
  echo "== $name"
  "$bench" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@"
done
python3 scripts/perf_report.py "$out"/*.json
