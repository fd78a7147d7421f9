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

// 0.05 s frames keep the run short in frames; the game's pace is the same in game time.
const query = "dt=0.05&seed=1&autoplay&log";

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

    // Each tutorial panel's button, touched as soon as it is on the screen (the bot would press it
    // six frames after it shows); the bot swims the practice and eats the fish.
    const pressed = [];
    for (;;) {
      const next = await web.until(page, "a tutorial panel or the level's end", () => {
        const d = tidefang.dump();
        if (!d) return false;
        const done = tidefang.screenCenter("nextButton");
        if (done) return {done: true, at: done};
        const d2 = d.objects.find((o) => /^tutorPanel\d$/.test(o.id) && o.activeInHierarchy);
        if (!d2) return false;
        const b = d.objects.find((o) => o.activeInHierarchy && o.path.startsWith(d2.path + "/") &&
                                       o.components.some((c) => c.type === "Button" && c.enabled));
        const at = b && tidefang.screenCenter(b.id);
        return at ? {panel: d2.id, button: b.id, at, frame: tidefang.frame} : false;
      });
      if (next.done) {
        // Level complete: Next by touch opens the second level (the bot presses it too, six
        // frames after the panel shows: whichever finger comes first).
        await web.touch(page, next.at);
        break;
      }
      if (pressed.length && pressed[pressed.length - 1].button === next.button) {
        await new Promise((r) => setTimeout(r, 50));
        continue;
      }
      await web.touch(page, next.at);
      pressed.push(next);
    }
    console.log("tutorial presses: " + JSON.stringify(pressed));
    assert.ok(pressed.length >= 3, `the tutorial's panels were shown and pressed: ${JSON.stringify(pressed)}`);

    await web.until(page, "the second level", () => { const d = tidefang.dump(); return d && d.objects.some((o) => o.id === "level1" && o.activeInHierarchy); });
    await page.screenshot({path: path.join(web.outDir, "flow-level2.png")});
    // The record was committed at the level's end; its IndexedDB sync is done a few frames later.
    const f = await page.evaluate(() => tidefang.frame);
    await web.until(page, "frames after the commit", (n) => tidefang.frame > n + 20, f);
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
