#!/usr/bin/env bash
# Writes the documentation pictures: every screen and every level of the three modes, at each
# screen size, into OUT/<W>x<H>/ (default docs/images). Every run is headless with a fixed seed and
# step, and each picture is taken at an event of the run (a scene opened, a panel shown) or at a
# frame of a level started on its own, so a re-run takes the same pictures and a change in one
# level's pace moves no picture of another.
#
#   scripts/docs_images.sh [OUT]
#   DOCS_IMAGE_SIZES="800x600" TIDEFANG=build/ci/tidefang scripts/docs_images.sh /tmp/pictures
#
# DOCS_IMAGE_SIZES: the sizes, WxH or WxH@RATIO for a phone's page at that device pixel ratio
# (default the four below: the phones at 2.625, so their screens lay out for a thumb as on the
# phone; the folder is named WxH); TIDEFANG: the game binary (default: build
# the release preset); DOCS_IMAGE_JOBS: runs at once (default 4); DOCS_IMAGE_KINDS: which runs
# (default all: front open adtest pause complete levels). Pictures are JPEG (the capture
# encoder follows the file name), which keeps the folder a tenth of the PNGs' size.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/images}
sizes=${DOCS_IMAGE_SIZES:-"800x600 1280x720 2400x1080@2.625 1080x2400@2.625"}
jobs=${DOCS_IMAGE_JOBS:-4}
kinds=${DOCS_IMAGE_KINDS:-"front open adtest pause complete levels"}
if [ -z "${TIDEFANG:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target tidefang
  TIDEFANG=build/release/tidefang
fi
game=$(realpath "$TIDEFANG")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Shown ads close themselves after two seconds, as a player would close them.
cat > "$work/ads.json" <<'JSON'
{"primary": {"default": {"show": {"after": 2, "then": "close"}}},
 "secondary": {"default": {"show": {"after": 2, "then": "close"}}}}
JSON
# A first start, frames at 60 per second: the consent question, the menu with its settings and its
# quit question, the mode and level screens as a new player finds them, the loading screen and the
# tutorial's first panel.
cat > "$work/front.json" <<'JSON'
{"events": [
  {"frame": 60, "press": "consentAccept"},
  {"frame": 500, "press": "settings"}, {"frame": 530, "press": "settingsClose"},
  {"frame": 550, "key": "back"}, {"frame": 580, "press": "quitNo"},
  {"frame": 600, "press": "play"},
  {"frame": 630, "press": "mode0"}, {"frame": 650, "press": "next"},
  {"frame": 680, "press": "level0"}, {"frame": 700, "press": "next"}
]}
JSON
# A later start with every mode and level open.
cat > "$work/open.json" <<'JSON'
{"events": [
  {"frame": 60, "press": "consentAccept"},
  {"frame": 440, "press": "play"}, {"frame": 480, "press": "mode1"}, {"frame": 500, "press": "next"}
]}
JSON
# The ad test panel: its buttons, then an interstitial and a rewarded ad over it (a format's
# first press loads it, the second shows it).
cat > "$work/adtest.json" <<'JSON'
{"events": [
  {"frame": 40, "press": "start"}, {"frame": 100, "press": "interstitial"}, {"frame": 160, "press": "interstitial"},
  {"frame": 320, "press": "rewarded"}, {"frame": 380, "press": "rewarded"}
]}
JSON
# Play without the bot: the intro, skipped, the HUD with the shark at rest, the pause panel.
cat > "$work/pause.json" <<'JSON'
{"events": [
  {"frame": 150, "press": "skipButton"}, {"frame": 260, "press": "pauseButton"}
]}
JSON

# record MODE LEVEL DIR: a data folder whose progress record has every level open and selects one.
record() {
  python3 - "$1" "$2" > "$3.json" <<'PY'
import json, sys
mode, level = int(sys.argv[1]), int(sys.argv[2])
modes = [{"SelectedLevel": level if m == mode else 0, "LevelsUnlocked": 4, "IsUnlocked": True} for m in range(3)]
print(json.dumps({"SelectedMode": mode, "GameplayModes": modes, "CurrentMode": modes[mode]}))
PY
  "$game" progress override "$3.json" --data-dir "$3" >/dev/null 2>&1
}

# job SIZE KIND [MODE LEVEL]: one headless run and its pictures in OUT/SIZE.
job() {
  local size=${1%@*} ratio=1 kind=$2
  [[ $1 == *@* ]] && ratio=${1#*@}
  local dir="$out/$size" tag="$size-$2${3:+-$3-$4}"
  local data="$work/$tag" args=() shots=()
  case $kind in
    front)
      args=(--input "$work/front.json" --frames 1400)
      shots=(consent.jpg@shown:consentPanel+30 splash.jpg@150 menu.jpg@scene:MainMenu+40
             settings.jpg@shown:settingsPanel+15 quit.jpg@shown:quitPanel+15 modes.jpg@scene:ModeSelection+20
             levels-locked.jpg@scene:LevelSelection+20 loading.jpg@scene:Loading+250 tutorial.jpg@shown:tutorPanel0+20) ;;
    open)
      record 0 0 "$data"
      args=(--input "$work/open.json" --frames 540)
      shots=(modes-open.jpg@scene:ModeSelection+20 levels-open.jpg@scene:LevelSelection+20) ;;
    adtest)
      args=(--scene AdsTestPanel --input "$work/adtest.json" --frames 420)
      shots=(adtest.jpg@35 ad-interstitial.jpg@log:"show Interstitial"+30 ad-rewarded.jpg@log:"show Rewarded"+30) ;;
    pause)
      record 0 1 "$data"
      args=(--scene GamePlay --input "$work/pause.json" --frames 281)
      shots=(intro.jpg@90 hud.jpg@240 pause.jpg@280) ;;
    complete)
      record 0 1 "$data"
      args=(--scene GamePlay --autoplay --frames 1500)
      shots=(complete.jpg@shown:levelCompletePanel+4) ;;
    level)
      # Four seconds into play (the bot skips the intro at once); the boss levels once the bot has
      # the squid in view, which depends on the screen's shape (a narrow view loses it sooner).
      local at=240 w=${size%x*} h=${size#*x}
      if [ "$4" = 4 ]; then
        if ((h > w)); then at=300; elif [ "$3" = 1 ]; then at=480; else at=360; fi
      fi
      record "$3" "$4" "$data"
      args=(--scene GamePlay --autoplay --frames "$at")
      shots=("mode$3-level$4.jpg@$at") ;;
  esac
  local captures=()
  for s in "${shots[@]}"; do captures+=(--capture "$dir/$s"); done
  mkdir -p "$dir"
  if ! "$game" --headless --online --seed 7 --window "$size" --pixel-ratio "$ratio" --ads "$work/ads.json" \
      --data-dir "$data" "${args[@]}" "${captures[@]}" --log-json "$work/$tag.jsonl" >"$work/$tag.out" 2>&1; then
    echo "docs_images: $tag failed:" >&2
    grep -h -E '"level":"(error|warning)"' "$work/$tag.jsonl" >&2 || tail -5 "$work/$tag.out" >&2
    return 1
  fi
  echo "docs_images: $tag"
}
export -f job record
export game work out

for size in $sizes; do
  [[ $size =~ ^[0-9]+x[0-9]+(@[0-9]+(\.[0-9]+)?)?$ ]] || { echo "docs_images: $size is not WxH or WxH@RATIO" >&2; exit 2; }
done
for kind in $kinds; do
  [[ " front open adtest pause complete levels " == *" $kind "* ]] || { echo "docs_images: no run called $kind" >&2; exit 2; }
done
for size in $sizes; do
  # A full run replaces the size's folder, so no picture outlives its run; a partial one overwrites.
  [ -z "${DOCS_IMAGE_KINDS:-}" ] && rm -rf "${out:?}/${size%@*}"
  for kind in $kinds; do
    case $kind in
      front|open|adtest|pause|complete) echo "$size $kind" ;;
      levels) for mode in 0 1 2; do for level in 0 1 2 3 4; do echo "$size level $mode $level"; done; done ;;
    esac
  done
done | xargs -P "$jobs" -L 1 bash -c 'job "$@"' _
du -sh "$out"
