// One fixed-step run with one input script, from the splash through the mode's five levels played
// by the bot, in the browser twice and in the desktop binary: the flow's milestones (the consent
// answered, each menu, the selections, the loading screen, the level's start) come at the same
// frames everywhere, the bot clears the same levels, and the two browser runs end in identical
// dumps. The levels' clear frames drift between the browser and the desktop: their maths libraries
// differ in the last bits, and a chase amplifies that (a fish turning a frame earlier). The drift is
// printed, not bounded; the first level, before any of it shows, clears at the same frame.
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const web = require("./lib.cjs");

const dt = 0.05, seed = 1, width = 640, height = 360;
const input = {events: [{frame: 20, press: "consentAccept"}, {frame: 163, press: "play"}, {frame: 173, press: "mode0"},
                        {frame: 180, press: "next"}, {frame: 190, press: "level0"}, {frame: 197, press: "next"}]};

const milestone = /^(scene: loaded |.*selected$|ads: secondary: metadata gdpr consent=)/;
const cleared = /^autoplay: mode (\d+), level (\d+) cleared/;

function digest(lines) {
  const m = [], clears = [];
  for (const l of lines) {
    if (l.level === "debug") continue;
    if (milestone.test(l.message) && !clears.length) m.push(`${l.frame} ${l.message}`);
    const c = l.message.match(cleared);
    if (c) clears.push({level: `${c[1]}.${c[2]}`, frame: l.frame});
  }
  return {milestones: m, clears};
}

async function browserRun(server) {
  const browser = await web.launch({width, height});
  try {
    const script = "data:application/json," + encodeURIComponent(JSON.stringify(input));
    const page = await web.open(browser, server.base,
                                `dt=${dt}&seed=${seed}&autoplay&offline&dump&log&input=${encodeURIComponent(script)}`, {width, height});
    await page.waitForFunction(() => tidefang.state !== "running", {timeout: 280000, polling: 500});
    const [state, exitCode, dump] = await page.evaluate(() => [tidefang.state, tidefang.exitCode, tidefang.readFile("/run/dump.json")]);
    assert.equal(state, "finished", page.lines.slice(-10).join("\n"));
    assert.equal(exitCode, 0);
    const lines = page.lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
    return {dump, ...digest(lines)};
  } finally {
    await browser.dispose();
  }
}

test("the same run in the browser and on the desktop", {timeout: 900000}, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-same-run-"));
  const server = await web.serve();
  try {
    fs.writeFileSync(path.join(dir, "input.json"), JSON.stringify(input));
    web.runDesktop(["--headless", "--dt", String(dt), "--seed", String(seed), "--autoplay", "--offline", "--android", "desktop",
                    "--window", `${width}x${height}`, "--input", path.join(dir, "input.json"), "--data-dir", path.join(dir, "data"),
                    "--log-json", path.join(dir, "log.jsonl"), "--dump", path.join(dir, "dump.json")]);
    const desktop = digest(fs.readFileSync(path.join(dir, "log.jsonl"), "utf8").trim().split("\n").map((l) => JSON.parse(l)));
    const first = await browserRun(server), second = await browserRun(server);

    assert.ok(desktop.milestones.length >= 8, desktop.milestones.join("\n"));
    assert.deepEqual(first.milestones, desktop.milestones, "the flow's milestones at the desktop's frames");
    assert.deepEqual(first.clears.map((c) => c.level), desktop.clears.map((c) => c.level), "the same levels cleared");
    assert.equal(desktop.clears.length, 5, "the bot is through the mode");
    const drift = first.clears.map((c, i) => c.frame - desktop.clears[i].frame);
    console.log(`clear frames, desktop: ${desktop.clears.map((c) => c.frame).join(" ")}; browser - desktop: ${drift.join(" ")}`);
    assert.equal(drift[0], 0, "the first level clears at the desktop's frame");
    assert.deepEqual(second.clears, first.clears);
    assert.ok(first.dump && first.dump.length > 1000, "the browser's dump was written");
    assert.ok(first.dump === second.dump, "two browser runs end in identical dumps");
  } finally {
    server.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
