// The page as a site: installable by Chromium's own check, playable offline after one visit, a
// first visit within 3 MB and a second one that revalidates nothing large, and a new build's
// service worker replacing the old build's cache. The transfers are what the server sent.
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {execFileSync} = require("child_process");
const web = require("./lib.cjs");

const firstVisitBudget = 3 * 1000 * 1000;
const query = "scene=MainMenu&dt=0.05&seed=1";

function bytes(transfers) { return transfers.reduce((n, t) => n + t.bytes, 0); }
function summary(transfers) { return transfers.map((t) => `${t.path} ${t.status} ${t.encoding} ${t.bytes}`).join(", "); }

// The worker in charge of the page and its cache filled (install done).
function offlineReady(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    await new Promise((r) => (navigator.serviceWorker.controller ? r() : navigator.serviceWorker.addEventListener("controllerchange", r)));
    return {scope: registration.scope, caches: await caches.keys()};
  });
}

let server, browser;
test.before(async () => { server = await web.serve(); browser = await web.launch(); });
test.after(async () => { await browser.dispose(); server.close(); });

test("installable, within 3 MB on a first visit, offline after it", {timeout: 300000}, async () => {
  const page = await web.open(browser, server.base, query);
  console.log(`first visit: the first frame after ${page.firstFrameMs} ms`);
  const ready = await offlineReady(page);
  assert.equal(ready.caches.length, 1, `one cache of the page's files: ${ready.caches}`);
  const first = server.transfers();
  console.log(`first visit: ${bytes(first)} bytes in ${first.length} answers (${summary(first)})`);
  assert.ok(first.some((t) => t.path === "/game.wasm" && t.encoding === "br"), "the wasm comes brotli-compressed");
  assert.ok(bytes(first) <= firstVisitBudget, `${bytes(first)} bytes over ${firstVisitBudget}`);

  const {installabilityErrors} = await page.cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, [], "Chromium's installability check");
  const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
  assert.ok(["fullscreen", "standalone"].includes(manifest.display));
  assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ["192x192", "512x512"]);
  // The icons are the sizes they claim.
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => { const b = await createImageBitmap(await (await fetch(src)).blob()); return `${b.width}x${b.height}`; }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }

  // A second visit: the worker answers; the server sees at most the worker's own check.
  server.transfers();
  const again = await web.open(browser, server.base, query);
  console.log(`second visit: the first frame after ${again.firstFrameMs} ms`);
  const second = server.transfers();
  console.log(`second visit: ${bytes(second)} bytes in ${second.length} answers (${summary(second)})`);
  assert.ok(second.every((t) => t.path === "/sw.js"), `only the worker's check reaches the server: ${summary(second)}`);
  await again.close();

  // Offline: the reload reaches its first frame and plays on, with nothing from the server.
  await page.cdp.send("Network.enable");
  await page.cdp.send("Network.emulateNetworkConditions", {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  const started = Date.now();
  await page.reload({waitUntil: "load"});
  await page.waitForFunction(() => window.tidefang && (tidefang.frame >= 1 || tidefang.state === "error"), {timeout: 120000});
  const firstFrame = Date.now() - started;
  await page.waitForFunction(() => tidefang.frame >= 20 || tidefang.state !== "running", {timeout: 120000});
  const state = await page.evaluate(() => [tidefang.state, tidefang.error, navigator.onLine]);
  assert.deepEqual(state.slice(0, 2), ["running", ""], "offline, the game runs");
  console.log(`offline: the first frame after ${firstFrame} ms, 20 frames after ${Date.now() - started} ms (navigator.onLine ${state[2]})`);
  await web.whenShown(page, "play");
  assert.deepEqual(server.transfers().filter((t) => t.path !== "/sw.js"), [], "nothing fetched offline");
  await page.close();
});

// A rebuilt page (here: game.js changed, the packaging run again): its worker caches under a new
// name, takes over, and the old build's cache is gone.
test("a new build's files replace the old cache", {timeout: 300000}, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-site-"));
  const own = await web.launch();
  let copy;
  try {
    for (const f of fs.readdirSync(web.pageDir)) fs.copyFileSync(path.join(web.pageDir, f), path.join(dir, f));
    copy = await web.serve(dir);
    const page = await web.open(own, copy.base, query);
    const before = (await offlineReady(page)).caches;
    fs.appendFileSync(path.join(dir, "game.js"), "\n// another build\n");
    execFileSync("python3", [path.join(web.root, "scripts/web_package.py"), dir, path.join(web.root, "src/web/page"),
                             path.join(web.root, "dist/web")]);
    await page.reload({waitUntil: "load"});  // the new worker installs, takes over, deletes the old cache
    const after = await page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old && names;
    }, {timeout: 60000, polling: 200}, before[0]).then((h) => h.jsonValue());
    console.log(`cache ${before} replaced by ${after}`);
    await page.reload({waitUntil: "load"});
    await page.waitForFunction(() => window.tidefang && tidefang.frame >= 1, {timeout: 120000});
    assert.ok((await page.evaluate(() => fetch("game.js").then((r) => r.text()))).endsWith("// another build\n"),
              "the new build's file is served");
  } finally {
    await own.dispose();
    if (copy) copy.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
