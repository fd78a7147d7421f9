#!/usr/bin/env bash
# The boss levels' pictures in docs/images (mode<M>-level4-boss.png and -close.png): headless,
# 640x360, seed fixed, the autoplay bot playing level 4 of each mode (intros skipped), caught as
# the squid fills the view and as the shark closes in. Their intros only turn over the empty water
# above the squid, which patrols deep. With the seed fixed a run repeats exactly; after a change to
# the squid's or the shark's tuning, look at the pictures and pick the frames again (the log's
# "cleared" line gives the frame of the kill plus the 2 s completion delay).
#
#   bash scripts/boss_pictures.sh [GAME]     (default: build/release/tidefang, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-./build/release/tidefang}
if [ ! -x "$game" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target tidefang
fi
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# mode, frame of the squid in view, frame of the shark closing in on it
shots=("0 210 240" "1 270 300" "2 180 210")
for shot in "${shots[@]}"; do
  read -r mode boss close <<<"$shot"
  data="$work/data$mode"
  python3 - "$mode" >"$work/selection$mode.json" <<'PY'
import json, sys
mode = int(sys.argv[1])
print(json.dumps({"SelectedMode": mode, "GameplayModes": [
    {"SelectedLevel": 4 if m == mode else 0, "LevelsUnlocked": 4 if m == mode else 0, "IsUnlocked": m in (0, mode)}
    for m in range(3)]}))
PY
  "$game" progress override "$work/selection$mode.json" --data-dir "$data" >/dev/null
  "$game" --headless --scene GamePlay --autoplay --data-dir "$data" --window 640x360 --frames "$close" \
    --capture "$out/mode$mode-level4-boss.png@$boss" --capture "$out/mode$mode-level4-close.png@$close" >/dev/null
done
echo "boss pictures: $out/mode{0,1,2}-level4-{boss,close}.png"
