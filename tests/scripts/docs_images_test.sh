#!/usr/bin/env bash
# The docs pictures' script still runs: its short runs at one size into a temporary folder, each
# picture a JPEG.
set -euo pipefail
game=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
DOCS_IMAGE_SIZES=800x600 DOCS_IMAGE_KINDS="open adtest pause" TIDEFANG="$game" \
  bash "$(dirname "$0")/../../scripts/docs_images.sh" "$out" >/dev/null
for name in modes-open levels-open adtest ad-interstitial ad-rewarded intro hud pause; do
  file="$out/800x600/$name.jpg"
  [ -s "$file" ] || { echo "missing: $file" >&2; exit 1; }
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || { echo "not a JPEG: $file" >&2; exit 1; }
done
# A run name the script does not know is refused before anything runs.
if DOCS_IMAGE_KINDS=bogus TIDEFANG="$game" bash "$(dirname "$0")/../../scripts/docs_images.sh" "$out" 2>/dev/null; then
  echo "an unknown run was accepted" >&2
  exit 1
fi
