// Haptics in the browser: the bot's completion of the tutorial and its kills in the next level reach
// navigator.vibrate, a long pulse for the completion and a short one for each kill.
const test = require("node:test");
const assert = require("node:assert");
const web = require("./lib.cjs");

test("a completion and the kills vibrate through navigator.vibrate", {timeout: 600000}, async () => {
  const server = await web.serve();
  const browser = await web.launch();
  try {
    const page = await browser.newPage();
    page.lines = [];
    page.on("console", (m) => page.lines.push(m.text()));
    // Recorded instead of felt (a desktop browser has no vibrator).
    await page.evaluateOnNewDocument(() => {
      window.vibrations = [];
      Object.defineProperty(navigator, "vibrate", {configurable: true, value: (ms) => { window.vibrations.push(ms); return true; }});
    });
    await page.goto(server.base + "?scene=GamePlay&dt=0.05&seed=1&autoplay", {waitUntil: "load"});
    const seen = await web.until(page, "a kill's vibration after the tutorial's completion", () => {
      const v = window.vibrations;
      const done = v.indexOf(220);
      return done >= 0 && v.slice(done + 1).includes(35) ? v : false;
    }, undefined, 180000);
    assert.ok(seen.every((ms) => ms === 35 || ms === 220), JSON.stringify(seen));
  } finally {
    await browser.dispose();
    server.close();
  }
});
