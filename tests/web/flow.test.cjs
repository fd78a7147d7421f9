// The whole flow played with touches only, as on a phone: the consent question, the menu, a mode, a
// level, the loading screen, the tutorial's buttons, the level won by the bot and its Next; then a
// reload of the same profile, where the consent is remembered and the next level is open
// (IndexedDB).
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const web = require("./lib.cjs");

// 0.05 s frames keep the run short in frames; the game's pace is the same in game time. The
// recording tells the test's fingers from the bot's.
const query = "dt=0.05&seed=1&autoplay&log&record";
// The test's finger (the DevTools touch id, which SDL keeps).
const testFinger = 1;

test("touch flow from the consent question to the second level, and a reload", {timeout: 600000}, async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-flow-"));
  const server = await web.serve();
  let browser = await web.launch({profile});
  try {
    const page = await web.open(browser, server.base, query);
    await web.tap(page, "consentAccept");
    await web.until(page, "the main menu", () => tidefang.dump().scenes.includes("MainMenu"));
    await web.tap(page, "play");
    await web.tap(page, "mode0");
    await web.tap(page, "next");
    await web.tap(page, "level0");
    await web.tap(page, "next");
    await web.until(page, "the loading screen", () => tidefang.dump().scenes.includes("Loading"));
    await web.until(page, "the gameplay scene", () => tidefang.dump().scenes.includes("GamePlay"));

    // Each tutorial panel's button, touched in the frame it shows: the page watches every frame and
    // starts the tap itself, one round trip away.
    const panels = await page.evaluate(() => {
      const d = tidefang.dump();
      return d.objects.filter((o) => /^tutorPanel\d$/.test(o.id)).map((p) => ({
        panel: p.id, buttons: d.objects.filter((o) => o.path.startsWith(p.path + "/") && o.components.some((c) => c.type === "Button")).map((o) => o.id)}));
    });
    // A tap: the finger down, lifted as soon as a frame has taken the down (a dispatched event has
    // reached the page's handlers when its call returns).
    await page.exposeFunction("tidefangTap", async (x, y) => {
      await page.cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [{x, y, id: 1, radiusX: 4, radiusY: 4, force: 1}]});
      const f = await page.evaluate(() => tidefang.frame);
      while (await page.evaluate(() => tidefang.frame) <= f) { /* the frame that takes the down */ }
      await page.cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    });
    const watched = await page.evaluate((list) => new Promise((resolve) => {
      const pressed = [];
      let waiting = null, tapping = false;  // a touched button not yet gone; a tap under way
      const step = () => {
        if (tidefang.state !== "running") return resolve({pressed, ended: tidefang.state});
        const f = tidefang.frame;
        if (tapping) {
          // the finger is still down
        } else if (waiting) {
          if (!tidefang.screenCenter(waiting.button)) { waiting.closed = f; pressed.push(waiting); waiting = null; }
        } else {
          const done = tidefang.screenCenter("nextButton");
          if (done) return resolve({pressed, done});
          for (const p of list)
            for (const b of p.buttons) {
              const at = !waiting && tidefang.screenCenter(b);
              if (!at) continue;
              waiting = {panel: p.panel, button: b, at, frame: f};
              tapping = true;
              window.tidefangTap(at.x, at.y).then(() => { tapping = false; waiting.tapped = tidefang.frame + 1; });
            }
        }
        requestAnimationFrame(step);
      };
      step();
    }), panels);
    const pressed = watched.pressed;
    assert.ok(watched.done, `the level's end reached: ${JSON.stringify(watched)}`);
    // Level complete: Next by touch opens the second level (the bot presses it too, six frames
    // after the panel shows: whichever finger comes first).
    await web.touch(page, watched.done);
    console.log("tutorial presses: " + JSON.stringify(pressed));
    assert.ok(pressed.length >= 3, `the tutorial's panels were shown and pressed: ${JSON.stringify(pressed)}`);

    await web.until(page, "the second level", () => { const d = tidefang.dump(); return d && d.objects.some((o) => o.id === "level1" && o.activeInHierarchy); });
    await page.screenshot({path: path.join(web.outDir, "flow-level2.png")});
    // The record was committed at the level's end; its IndexedDB sync is done a few frames later.
    const f = await page.evaluate(() => tidefang.frame);
    await web.until(page, "frames after the commit", (n) => tidefang.frame > n + 20, f);

    // What the touches did, from the recording: each reached the game once, as the test's finger
    // down and up at its button while the panel was up. The bot presses the panels too (six frames
    // after the first, at once for those that follow), so which press closed a panel is not told.
    await page.evaluate(() => tidefang.quit());
    const frames = (await page.evaluate(() => tidefang.readFile("/run/record.json"))).split("\n").filter(Boolean).map((l) => JSON.parse(l));
    const taps = frames.flatMap((l) => (l.events || []).filter((e) => e.id === testFinger).map((e) => ({frame: l.frame, ...e})));
    for (const p of pressed) {
      const mine = taps.filter((t) => t.frame >= p.frame && t.frame <= p.tapped);
      const what = `${p.panel} (shown by frame ${p.frame}, tapped by ${p.tapped}): ${JSON.stringify(mine)}`;
      assert.deepEqual(mine.map((t) => t.touch), ["down", "up"], `one tap of the test's finger on ${what}`);
      assert.ok(Math.abs(mine[0].x - p.at.x) < 8, `at the button: ${what}`);
    }
    await page.close();
    await browser.close();

    // A new browser on the same profile: no question; the level selection shows level 1 open.
    browser = await web.launch({profile});
    const again = await web.open(browser, server.base, "dt=0.05&seed=1");
    const reached = await web.until(again, "the main menu or the question", () => {
      const d = tidefang.dump();
      const c = d && d.objects.find((o) => o.id === "consentPanel");
      if (c && c.activeInHierarchy) return "the consent question";
      return d && d.scenes.includes("MainMenu") && "the main menu";
    });
    assert.equal(reached, "the main menu", "the consent is remembered");
    await web.tap(again, "play");
    await web.tap(again, "mode0");
    await web.tap(again, "next");
    // A locked level's button takes no presses and hides its look, showing the lock under it.
    await web.whenShown(again, "level0");
    await again.screenshot({path: path.join(web.outDir, "flow-reload-levels.png")});
    assert.equal(await web.active(again, "level1Look"), true, "the second level is open after the reload");
    assert.equal(await web.active(again, "level2Look"), false, "the third level stays locked");
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
});
