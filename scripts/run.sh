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
run() {  # run NAME SCRIPT FRAMES-OR-BOT SHOT@FRAME...
  local name=$1 script=$2 length=$3
  shift 3
  local captures=()
  for s in "$@"; do captures+=(--capture "$out/${s%@*}.png@${s#*@}"); done
  "$game" --headless --online --seed 7 --ads "$out/ads.json" --data-dir "$out/data" --input "$out/$script" $length \
    "${captures[@]}" --dump "$out/$name-dump.json" --log-json "$out/$name-log.jsonl"
}
# With the seed fixed the run repeats exactly; the bot's pace depends on the levels' tuning, so
# after a change the later pictures may catch another moment of play: the log's "cleared" and
# "Unlocked" lines give the frames to pick again (the bot cleared the five levels by frame 4225).
run first first.json --autoplay 01-consent@40 02-splash@250 03-menu@440 04-settings@460 05-modes@530 \
  06-levels@580 07-loading@760 08-tutorial@1100 09-feeding@2300 10-level-complete@2529 11-swimmers@3100 \
  12-boat@3700 13-boss@4100
run second second.json "--frames 600" 14-splash-again@200 15-levels-open@500 16-quit-question@590
echo "tidefang: no display, so the game played itself headless (the bot cleared:"
grep -o 'autoplay: mode [0-9]*, level [0-9]* cleared[^"]*' "$out/first-log.jsonl" | sed 's/^autoplay: /  /' || true
echo "), then started again and went through the menus."
echo "  pictures of every screen: $out/01-consent.png ... $out/16-quit-question.png; logs and states beside them"
