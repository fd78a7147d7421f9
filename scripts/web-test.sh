#!/usr/bin/env bash
# The web build's tests in the system's headless Chromium (tests/web/): builds the page (cached, as
# scripts/web.sh --build-only) and the desktop binary they compare with (the ci preset's), installs
# the test runner's packages from tests/web/package-lock.json once, and runs every test file one
# after the other. Screenshots and pictures go to build/web/test/.
#   bash scripts/web-test.sh            build and test
#   bash scripts/web-test.sh --figures  build, then measure the figures of docs/web.md instead
# CHROMIUM names the browser when it is not `chromium` on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
# The web objects are held to the layers as the desktop's are, by what their compiler opened.
python3 tests/layers/opened_headers.py build/web src
cmake --preset ci >/dev/null
cmake --build --preset ci -j "${TIDEFANG_WEB_JOBS:-$(nproc)}" --target tidefang
lock=$(sha256sum tests/web/package-lock.json | cut -d' ' -f1)
if [ "$(cat tests/web/node_modules/.tidefang-lock 2>/dev/null || true)" != "$lock" ]; then
  (cd tests/web && npm ci --no-audit --no-fund --silent)
  echo "$lock" > tests/web/node_modules/.tidefang-lock
fi
export TIDEFANG_WEB_TEST_OUT="$PWD/build/web/test"
rm -rf "$TIDEFANG_WEB_TEST_OUT"
mkdir -p "$TIDEFANG_WEB_TEST_OUT"
if [ "${1:-}" = "--figures" ]; then
  exec node tests/web/figures.cjs --json "$TIDEFANG_WEB_TEST_OUT/figures.json"
fi
cd tests/web
exec node --test --test-concurrency=1 --test-reporter=tap
