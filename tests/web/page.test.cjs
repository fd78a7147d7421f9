// What the page does around the game: a hidden page stops the sound at once and its return opens
// the pause panel without an ad; the run's end shows a page
// that says so and plays again from the files already loaded; a desktop recording replays; a file
// the URL names that cannot be fetched is told by its address and the server's answer.
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const web = require("./lib.cjs");

let server, browser;
test.before(async () => { server = await web.serve(); browser = await web.launch(); });
test.after(async () => { await browser.dispose(); server.close(); });

// Through the menus by an input script (as same-run.test.cjs), so that the ads are live.
const menus = {events: [{frame: 20, press: "consentAccept"}, {frame: 163, press: "play"}, {frame: 173, press: "mode0"},
                        {frame: 180, press: "next"}, {frame: 190, press: "level0"}, {frame: 197, press: "next"}]};
const interstitials = (page) => page.lines.filter((l) => l.includes("ads: secondary: show Interstitial") || l.includes("ads: primary: show interstitial")).length;

test("a hidden page: the sound stops at once, the return pauses and gives the focus back", {timeout: 300000}, async () => {
  const page = await web.open(browser, server.base, "scene=GamePlay&dt=0.05&seed=1&autoplay&record");
  await web.until(page, "play under way", () => tidefang.frame > 200);
  assert.equal(await page.evaluate(() => tidefang.audioState()), "running");
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
  // No frame runs while hidden: only the page's own handler can stop the sound.
  const hidden = await page.evaluate(() => new Promise((r) => setTimeout(() => r([tidefang.audioState(), tidefang.frame]), 200)));
  assert.equal(hidden[0], "suspended", "the audio is suspended while the page is hidden");
  await page.bringToFront();
  await other.close();
  await web.until(page, "the pause panel", () => tidefang.dump().objects.some((o) => o.id === "pausePanel" && o.activeInHierarchy),
                  undefined, 30000);
  await web.until(page, "the audio back", () => tidefang.audioState() === "running", undefined, 10000);

  // The recording holds what the game was told: on hiding, the focus lost (first), and in the end
  // given back. (SDL adds a focus pair of its own when the page shows.)
  await page.evaluate(() => tidefang.quit());
  const lines = (await page.evaluate(() => tidefang.readFile("/run/record.json"))).split("\n").filter(Boolean).map((l) => JSON.parse(l));
  const focus = lines.filter((l) => l.frame > 1).flatMap((l) => (l.events || []).filter((e) => "focus" in e).map((e) => e.focus));
  assert.equal(focus[0], false, `the focus lost while hidden: ${JSON.stringify(focus)}`);
  assert.equal(focus[focus.length - 1], true, `the focus back when shown: ${JSON.stringify(focus)}`);
  await page.close();
});

// The ads live (the menus passed, an interstitial ready), the automatic pause of a hidden page
// asks for no interstitial; the pause button does.
test("only the pause button asks for an interstitial", {timeout: 300000}, async () => {
  const url = "data:application/json," + encodeURIComponent(JSON.stringify(menus));
  const page = await web.open(browser, server.base, "dt=0.05&seed=1&autoplay&log&input=" + encodeURIComponent(url));
  // The tutorial cleared by the bot; the second level's play under way.
  for (let i = 0; i < 1200 && !page.lines.some((l) => /autoplay: mode 0, level 0 cleared/.test(l)); i++) await new Promise((r) => setTimeout(r, 100));
  const f = await page.evaluate(() => tidefang.frame);
  await web.until(page, "play under way", (n) => tidefang.frame > n + 60 && !tidefang.dump().scenes.includes("Loading"), f);
  await web.until(page, "an interstitial ready", () => { const a = tidefang.dump().ads;
    return a.secondary && a.secondary.placements && a.secondary.placements.Interstitial_Android === "ready"; }, undefined, 60000);
  const before = interstitials(page);
  const other = await browser.newPage();
  await other.bringToFront();
  await new Promise((r) => setTimeout(r, 200));
  await page.bringToFront();
  await other.close();
  await web.until(page, "the pause panel", () => tidefang.dump().objects.some((o) => o.id === "pausePanel" && o.activeInHierarchy),
                  undefined, 30000);
  const g = await page.evaluate(() => tidefang.frame);
  await web.until(page, "frames on the panel", (n) => tidefang.frame > n + 20, g);
  assert.equal(interstitials(page), before, "the automatic pause asked for an interstitial");
  await web.tap(page, "resumeButton");
  await web.tap(page, "pauseButton");
  for (let i = 0; i < 100 && interstitials(page) === before; i++) await new Promise((r) => setTimeout(r, 100));
  assert.equal(interstitials(page), before + 1, "the pause button asks for one");
  await page.close();
});

test("the end of a run: a page that says so, and another run from the same files", {timeout: 300000}, async () => {
  const own = await web.launch();  // a profile of its own: the consent question not yet answered
  try {
    const page = await web.open(own, server.base, "dt=0.05&seed=1&log");
    await web.tap(page, "consentAccept");
    await web.until(page, "the main menu", () => tidefang.dump().scenes.includes("MainMenu"));
    server.transfers();
    const loads = () => page.lines.filter((l) => l.includes('"scene: loaded MainMenu"')).length;
    const firstLoads = loads();
    await web.tap(page, "exit");  // the menu's Exit
    await page.waitForFunction(() => tidefang.state !== "running", {timeout: 30000});
    const ended = await page.evaluate(() => ({state: tidefang.state, shown: getComputedStyle(document.getElementById("ended")).display !== "none",
                                              text: document.getElementById("ended").innerText}));
    assert.equal(ended.state, "finished");
    assert.ok(ended.shown, "the ended page is shown");
    assert.match(ended.text, /ended/);
    assert.match(ended.text, /Play again/);
    await page.screenshot({path: path.join(web.outDir, "ended.png")});
    const box = await (await page.$("#again")).boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, `a thumb's button: ${JSON.stringify(box)}`);
    // A finger on it (no frames run now, so not web.touch, which waits for them).
    const tp = [{x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1, radiusX: 4, radiusY: 4, force: 1}];
    await page.cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: tp});
    await page.cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await page.waitForFunction(() => tidefang.state === "running" && tidefang.frame >= 1, {timeout: 60000});
    // The consent is remembered: the store was kept; nothing was fetched again.
    const reached = await web.until(page, "the main menu or the question", () => {
      const d = tidefang.dump();
      const c = d && d.objects.find((o) => o.id === "consentPanel");
      if (c && c.activeInHierarchy) return "the consent question";
      return d && d.scenes.includes("MainMenu") && "the main menu";
    });
    assert.equal(reached, "the main menu");
    assert.ok(loads() > firstLoads, "the second run's log reaches the console too");
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("ended")).display), "none");
    assert.deepEqual(server.transfers().map((t) => t.path), [], "no file fetched for the second run");
    await page.close();
  } finally {
    await own.dispose();
  }
});

// A recording made by the desktop binary (headless, an input script that answers the consent and
// opens the menu) plays back in the page to the same scenes and the same end.
test("a desktop recording replays in the browser", {timeout: 300000}, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-replay-"));
  try {
    const script = path.join(dir, "input.json");
    fs.writeFileSync(script, JSON.stringify({events: [{frame: 20, press: "consentAccept"}]}));
    const recording = path.join(dir, "run.json"), dumpFile = path.join(dir, "dump.json");
    web.runDesktop(["--headless", "--android", "desktop", "--offline", "--dt", "0.05", "--frames", "160", "--window", "640x360", "--input", script,
                    "--record", recording, "--dump", dumpFile, "--data-dir", path.join(dir, "data")]);
    const desktop = JSON.parse(fs.readFileSync(dumpFile, "utf8"));
    const url = "data:application/json;base64," + fs.readFileSync(recording).toString("base64");
    const page = await web.open(browser, server.base, "replay=" + encodeURIComponent(url) + "&dump");
    await page.waitForFunction(() => tidefang.state !== "running", {timeout: 120000});
    const end = await page.evaluate(() => ({state: tidefang.state, error: tidefang.error, code: tidefang.exitCode, frame: tidefang.frame,
                                            dump: JSON.parse(tidefang.readFile("/run/dump.json"))}));
    assert.deepEqual([end.state, end.error, end.code, end.frame], ["finished", "", 0, 160]);
    assert.deepEqual(end.dump.scenes, desktop.scenes, "the same scenes at the end");
    assert.ok(desktop.scenes.includes("MainMenu"), `the recording reaches the menu: ${desktop.scenes}`);
    await page.close();
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test("a file the URL names that cannot be fetched is told by its address and the answer", {timeout: 120000}, async () => {
  for (const [query, message] of [
    ["replay=missing.json", /^replay=missing\.json: cannot be fetched from http:\/\/127\.0\.0\.1:\d+\/missing\.json \(HTTP 404 [^)]*\)$/],
    ["input=no%2Fsuch.json", /^input=no\/such\.json: cannot be fetched from http:\/\/127\.0\.0\.1:\d+\/no\/such\.json \(HTTP 404 [^)]*\)$/],
    ["replay=" + encodeURIComponent("data:application/json,{}"), /^--replay: replay=data:application\/json,\{\} line 1: /],
    ["frames=1e30", /^--frames: "1e30" is too large \(at most \d+\)$/],
  ]) {
    const page = await browser.newPage();
    await page.goto(server.base + "?" + query, {waitUntil: "load"});
    await page.waitForFunction(() => window.tidefang && tidefang.state === "error", {timeout: 60000});
    const error = await page.evaluate(() => tidefang.error);
    assert.match(error, message, query);
    await page.close();
  }
});

// A commit while an IndexedDB sync is still under way (held here, as a slow disk would), then the
// tab closed: the page's pagehide starts the last sync at once, so the commit is kept.
test("closing the tab syncs what waits behind a sync in flight", {timeout: 300000}, async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-pagehide-"));
  try {
    let own = await web.launch({profile});
    const page = await web.open(own, server.base, "dt=0.05&seed=1");
    await page.evaluate(() => {
      const sync = FS.syncfs;
      FS.syncfs = function (populate, callback) {
        if (populate) return sync.apply(FS, arguments);
        FS.syncfs = sync;  // this write never ends; the next one runs
        window.tidefangHeld = true;
      };
    });
    await web.tap(page, "consentAccept");
    await web.until(page, "the main menu", () => tidefang.dump().scenes.includes("MainMenu"));
    assert.equal(await page.evaluate(() => window.tidefangHeld), true, "a sync is under way");
    await page.close();
    await own.close();

    own = await web.launch({profile});
    try {
      const again = await web.open(own, server.base, "dt=0.05&seed=1");
      const reached = await web.until(again, "the main menu or the question", () => {
        const d = tidefang.dump();
        const c = d && d.objects.find((o) => o.id === "consentPanel");
        if (c && c.activeInHierarchy) return "the consent question";
        return d && d.scenes.includes("MainMenu") && "the main menu";
      });
      assert.equal(reached, "the main menu", "the consent committed before the close is kept");
    } finally {
      await own.close();
    }
  } finally {
    fs.rmSync(profile, {recursive: true, force: true});
  }
});
