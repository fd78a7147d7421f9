#!/usr/bin/env bash
# Sets up a machine, builds the game and runs it. With a display it opens the game's window at
# the splash. Without one it plays the game headless, twice on one fresh data folder, and writes a
# picture of every screen to build/run/: first an input script presses the real buttons from the
# consent question to the loading screen and the autoplay bot plays the mode's five levels; then a
# second start skips the question and goes through the menus, with the levels now open, and back.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tidefang
game=./build/release/tidefang
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
out=build/run
rm -rf "$out"
mkdir -p "$out"
# Shown ads close themselves after two seconds, as a player would close them (a full-screen ad
# takes the touches while it is up).
cat > "$out/ads.json" <<'JSON'
{"primary": {"default": {"show": {"after": 2, "then": "close"}}},
 "secondary": {"default": {"show": {"after": 2, "then": "close"}}}}
JSON
# Frames at 60 per second.
cat > "$out/first.json" <<'JSON'
{"events": [
  {"frame": 60, "press": "consentAccept"},
  {"frame": 450, "press": "settings"}, {"frame": 470, "press": "settingsClose"},
  {"frame": 490, "press": "play"},
  {"frame": 520, "press": "mode0"}, {"frame": 540, "press": "next"},
  {"frame": 570, "press": "level0"}, {"frame": 590, "press": "next"}
]}
JSON
cat > "$out/second.json" <<'JSON'
{"events": [
  {"frame": 420, "press": "play"}, {"frame": 450, "press": "next"},
  {"frame": 480, "press": "level3"}, {"frame": 510, "press": "back"},
  {"frame": 540, "press": "back"}, {"frame": 570, "key": "back"}
]}
JSON
run() {  # run NAME SCRIPT FRAMES-OR-BOT SHOT@WHEN...
  local name=$1 script=$2 length=$3
  shift 3
  local captures=()
  for s in "$@"; do captures+=(--capture "$out/${s%%@*}.png@${s#*@}"); done
  "$game" --headless --online --seed 7 --ads "$out/ads.json" --data-dir "$out/data" --input "$out/$script" $length \
    "${captures[@]}" --dump "$out/$name-dump.json" --log-json "$out/$name-log.jsonl"
}
# Each picture is taken some frames after a moment of the run (a scene loaded, an object shown),
# never at a frame counted from the start: the bot's pace in one level moves no picture of
# another (docs/command-line.md, --capture).
run first first.json --autoplay 01-consent@shown:consentPanel+39 02-splash@log:"ads: primary: initialise"+190 \
  03-menu@scene:MainMenu+18 04-settings@shown:settingsPanel+10 05-modes@scene:ModeSelection+39 \
  06-levels@scene:LevelSelection+39 07-loading@scene:Loading+169 08-tutorial@scene:GamePlay+177 \
  09-feeding@log:"level 0 cleared"+319 10-level-complete@shown:levelCompletePanel+5 \
  11-swimmers@log:"level 1 cleared"+575 12-boat@log:"level 2 cleared"+223 13-boss@log:"level 3 cleared"+251
run second second.json "--frames 600" 14-splash-again@scene:Splash+200 15-levels-open@scene:LevelSelection+48 \
  16-quit-question@shown:quitPanel+20
echo "tidefang: no display, so the game played itself headless (the bot cleared:"
grep -o 'autoplay: mode [0-9]*, level [0-9]* cleared[^"]*' "$out/first-log.jsonl" | sed 's/^autoplay: /  /' || true
echo "), then started again and went through the menus."
echo "  pictures of every screen: $out/01-consent.png ... $out/16-quit-question.png; logs and states beside them"
