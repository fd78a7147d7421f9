// A tab killed while the store is being written to IndexedDB: the next load reads the record as it
// was before the commit or as the commit left it, never a broken one. The renderer is crashed over
// the DevTools protocol (no unload handler runs) at moments around the IndexedDB write of the
// progress that the bot's first cleared level commits.
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const web = require("./lib.cjs");

// When the renderer dies, from the moment the page starts the sync: -1 just before it starts (the
// old record must be read), else that many milliseconds into it; by 250 ms the write is long done
// (the new record must be read: the kill itself loses nothing written).
const moments = [-1, 0, 250];

let server;
test.before(async () => { server = await web.serve(); });
test.after(() => server.close());

// The number of open levels the level selection reads from the store, and any store complaints.
async function readBack(profile) {
  const browser = await web.launch({profile});
  try {
    const page = await web.open(browser, server.base, "scene=LevelSelection&dt=0.05&log");
    await web.whenShown(page, "level0");
    const line = page.lines.find((l) => /^\[info\] \d+ Levels are Unlocked!/.test(l));
    return {open: line ? Number(line.match(/(\d+) Levels/)[1]) : null,
            complaints: page.lines.filter((l) => /prefs:|progress:|\[error\]/.test(l))};
  } finally {
    await browser.dispose();
  }
}

for (const moment of moments)
  test(`killed ${moment < 0 ? "as the sync starts" : moment + " ms into the sync"}: the old or the new record`, {timeout: 300000}, async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-kill-"));
    try {
      // The consent answered and committed: the old record, one level open.
      let browser = await web.launch({profile});
      let page = await web.open(browser, server.base, "dt=0.05&seed=1");
      await web.tap(page, "consentAccept");
      await web.until(page, "the main menu", () => tidefang.dump().scenes.includes("MainMenu"));
      await page.close();  // pagehide commits and syncs; the browser's close waits for IndexedDB
      await browser.close();
      assert.equal((await readBack(profile)).open, 1);

      browser = await web.launch({profile});
      page = await web.open(browser, server.base, "scene=GamePlay&dt=0.05&seed=1&autoplay");
      let crashed;
      const done = new Promise((resolve) => { crashed = resolve; });
      await page.exposeFunction("tidefangKillNow", async () => {
        if (moment > 0) await new Promise((r) => setTimeout(r, moment));
        page.cdp.send("Page.crash").catch(() => {});
        crashed();
      });
      // The first write after the level's end; before it the page writes nothing.
      await page.evaluate((before) => {
        const sync = FS.syncfs;
        FS.syncfs = function (populate, callback) {
          if (populate) return sync.apply(FS, arguments);
          FS.syncfs = sync;
          window.tidefangKillNow();
          if (before) { const t = performance.now(); while (performance.now() - t < 2000) { /* the kill lands first */ } }
          return sync.apply(FS, arguments);
        };
      }, moment < 0);
      // A page that never writes the store after the level's end fails here, not by the timeout.
      let killed = false;
      const noWrite = web.until(page, "the level's end", () => tidefang.screenCenter("nextButton"))
        .then(() => new Promise((r) => setTimeout(r, 5000)))
        .then(() => { if (!killed) throw new Error("the page wrote nothing to IndexedDB after the level's end"); });
      noWrite.catch(() => {});
      await Promise.race([done.then(() => { killed = true; }), noWrite]);
      await new Promise((r) => setTimeout(r, 300));
      await browser.close().catch(() => {});

      const after = await readBack(profile);
      assert.deepEqual(after.complaints, [], "the store reads cleanly");
      console.log(`killed ${moment} ms: ${after.open} levels open`);
      if (moment < 0) assert.equal(after.open, 1, "killed before the write: the old record");
      else if (moment >= 250) assert.equal(after.open, 2, "killed after the write: the new record");
      else assert.ok(after.open === 1 || after.open === 2, `the old (1) or the new (2) record, not ${after.open}`);
    } finally {
      fs.rmSync(profile, {recursive: true, force: true});
    }
  });
