#!/usr/bin/env bash
# Sets up a machine, builds the game and runs it. With a display it opens the game's window at
# the splash. Without one it plays the whole game headless through an input script that presses
# the real buttons (consent, menu, mode, level, loading, the tutorial to its completion, the next
# level, the pause panel, back to the menu) and writes a picture of every screen to build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tidefang
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/tidefang "$@"
fi
out=build/run
rm -rf "$out/data"
mkdir -p "$out"
# Shown ads close themselves after two seconds, as a player would close them (a full-screen ad
# takes the touches while it is up, so the presses below wait for it).
cat > "$out/ads.json" <<'JSON'
{"primary": {"default": {"show": {"after": 2, "then": "close"}}},
 "secondary": {"default": {"show": {"after": 2, "then": "close"}}}}
JSON
# Frames at 60 per second; a fresh data folder, so the consent question comes first.
cat > "$out/input.json" <<'JSON'
{"events": [
  {"frame": 60, "press": "consentAccept"},
  {"frame": 450, "press": "settings"}, {"frame": 470, "press": "settingsClose"},
  {"frame": 490, "press": "play"},
  {"frame": 520, "press": "mode0"}, {"frame": 540, "press": "next"},
  {"frame": 570, "press": "level0"}, {"frame": 590, "press": "next"},
  {"frame": 960, "press": "okBtn"}, {"frame": 990, "press": "touchCtrlsBtn"},
  {"frame": 1020, "press": "horizontalPadBtn"}, {"frame": 1470, "press": "letsDoItBtn"},
  {"frame": 1500, "press": "verticalPadBtn"}, {"frame": 2130, "press": "tutorCompleted"},
  {"frame": 2400, "press": "nextButton"}, {"frame": 2520, "press": "skipButton"},
  {"frame": 2640, "press": "pauseButton"}, {"frame": 2800, "press": "pauseMenuButton"}
]}
JSON
shots=(01-consent@40 02-splash@250 03-menu@440 04-settings@460 05-modes@530 06-levels@580 07-loading@760
       08-tutorial@980 09-practice@1200 10-level-complete@2300 11-next-level@2460 12-pause@2780 13-menu-again@2840)
captures=()
for s in "${shots[@]}"; do captures+=(--capture "$out/${s%@*}.png@${s#*@}"); done
./build/release/tidefang --headless --online --ads "$out/ads.json" --frames 2860 --data-dir "$out/data" \
  --input "$out/input.json" "${captures[@]}" --dump "$out/dump.json" --log-json "$out/log.jsonl" "$@"
echo "tidefang: no display, so the game played itself headless from the splash to a level's end and back to the menu:"
echo "  pictures of every screen in $out/ (01-consent.png ... 13-menu-again.png); log in $out/log.jsonl, state in $out/dump.json"
