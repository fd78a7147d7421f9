// What the browser tests share: the page served from build/web/page on a free port, the system's
// Chromium headless with SwiftShader's WebGL 2 on a fresh profile, and real touches sent over the
// DevTools protocol to where the game draws an object.
const {spawn, execFileSync} = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const pageDir = process.env.TIDEFANG_WEB_PAGE || path.join(root, "build/web/page");
const outDir = process.env.TIDEFANG_WEB_TEST_OUT || path.join(root, "build/web/test");
fs.mkdirSync(outDir, {recursive: true});

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  throw new Error("no chromium on PATH (set CHROMIUM to the browser's executable)");
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once("error", reject);
    s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

/// Serves the page (the folder `dir`, the build's by default) as scripts/web_serve.py does for a
/// player; returns {base, close, transfers()}: transfers() reads (and clears) what the server has
/// sent since the last call, one {path, status, encoding, bytes} per answer.
async function serve(dir = pageDir) {
  if (!fs.existsSync(path.join(dir, "game.wasm"))) throw new Error(`no web build in ${dir} (bash scripts/web.sh --build-only)`);
  const port = await freePort();
  const logDir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-serve-"));
  const log = path.join(logDir, "transfers.jsonl");
  const server = spawn("python3", [path.join(root, "scripts/web_serve.py"), dir, String(port), "127.0.0.1", "-q", "--transfer-log", log],
                       {stdio: ["ignore", "ignore", "inherit"]});
  const base = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try { const r = await fetch(base + "index.html"); if (r.ok) break; } catch (e) { /* not up yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  const transfers = () => {
    if (!fs.existsSync(log)) return [];
    const lines = fs.readFileSync(log, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
    fs.writeFileSync(log, "");
    return lines;
  };
  transfers();  // the readiness probes
  return {base, transfers, close: () => { server.kill(); fs.rmSync(logDir, {recursive: true, force: true}); }};
}

/// A browser on its own profile folder (kept when `profile` is given, so a reload finds IndexedDB).
/// `angle` names the rasteriser: SwiftShader by default, "gl-egl" for the system's GL (Mesa's
/// llvmpipe here, the desktop binary's own rasteriser).
async function launch({width = 640, height = 360, profile, angle = "swiftshader"} = {}) {
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-web-"));
  const gpu = angle === "swiftshader" ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
                                      : [`--use-angle=${angle}`, "--ignore-gpu-blocklist"];
  const args = [...gpu, "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=user-gesture-required",
                `--window-size=${width},${height}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, userDataDir: dir, args,
                                          protocolTimeout: 300000});
  browser.profileDir = dir;
  browser.dispose = async () => {
    await browser.close().catch(() => {});
    if (!profile) fs.rmSync(dir, {recursive: true, force: true});
  };
  return browser;
}

/// Opens the page with URL parameters; waits for the first frame (or an error). The console's lines
/// are kept on page.lines. `files` maps names under the page to the text the page gets for them.
async function open(browser, base, query, {width = 640, height = 360, dpr = 1, mobile = false, grabFrame, files} = {}) {
  const page = await browser.newPage();
  // Files the page fetches by a name relative to it (`replay=name`), answered from the test's memory.
  if (files) {
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      const name = new URL(r.url()).pathname.slice(1);
      if (name in files) r.respond({status: 200, contentType: "application/json", body: files[name]});
      else r.continue();
    });
  }
  await page.setViewport({width, height, deviceScaleFactor: dpr, isMobile: mobile, hasTouch: true});
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  page.cdp = await page.createCDPSession();
  // The canvas of one frame, read inside the frame's own callback (WebGL clears it once shown).
  if (grabFrame) await page.evaluateOnNewDocument((n) => {
    let api;
    Object.defineProperty(window, "tidefang", {configurable: true, get: () => api, set: (v) => {
      api = v;
      let f = v.frame;
      Object.defineProperty(v, "frame", {get: () => f, set: (x) => {
        f = x;
        if (x === n) window.tidefangGrab = document.getElementById("canvas").toDataURL("image/png");
      }});
    }});
  }, grabFrame);
  const started = Date.now();
  await page.goto(base + (query ? "?" + query : ""), {waitUntil: "load"});
  await page.waitForFunction(() => window.tidefang && (tidefang.frame >= 1 || tidefang.state === "error"), {timeout: 120000});
  page.firstFrameMs = Date.now() - started;
  const state = await page.evaluate(() => [tidefang.state, tidefang.error]);
  if (state[0] === "error") throw new Error("the page failed: " + state[1] + "\n" + page.lines.slice(-20).join("\n"));
  return page;
}

/// Waits for fn (run in the page, with arg) to be truthy; fails naming `what` with the frame reached.
async function until(page, what, fn, arg, timeout = 240000) {
  try {
    // A run that has ended reaches nothing more: fail at once.
    const h = await page.waitForFunction((src, a) => {
      if (window.tidefang && tidefang.state !== "running" && tidefang.state !== "loading") return {ended: tidefang.state};
      const v = eval("(" + src + ")")(a);
      return v ? {value: v} : false;
    }, {timeout, polling: "raf"}, fn.toString(), arg);
    const r = await h.jsonValue();
    if (r.ended) throw new Error("the run is " + r.ended);
    return r.value;
  } catch (e) {
    fs.writeFileSync(path.join(outDir, "last-failure-console.log"), page.lines.join("\n") + "\n");
    const info = await page.evaluate(() => ({frame: tidefang.frame, state: tidefang.state, error: tidefang.error})).catch(() => ({}));
    throw new Error(`${what}: not reached (${JSON.stringify(info)}): ${e.message}\n${page.lines.slice(-40).join("\n")}`);
  }
}

/// Waits until the object `id` is on the screen and returns its centre in page pixels.
function whenShown(page, id, timeout) {
  return until(page, `${id} on the screen`, (i) => window.tidefang.state === "running" && tidefang.screenCenter(i), id, timeout);
}

/// A real finger: touchStart and touchEnd at the point, through the browser's input pipeline.
async function touch(page, point, finger = 1) {
  const tp = [{x: point.x, y: point.y, id: finger, radiusX: 4, radiusY: 4, force: 1}];
  await page.cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: tp});
  // The game must see the finger down in one frame and up in a later one, as a person's tap.
  await page.evaluate(() => new Promise((r) => { const f = tidefang.frame; const w = () => (tidefang.frame > f + 1 ? r() : requestAnimationFrame(w)); w(); }));
  await page.cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
}

/// Taps the object `id` once it is on the screen; returns the frame of the tap.
async function tap(page, id, timeout) {
  const at = await whenShown(page, id, timeout);
  const frame = await page.evaluate(() => tidefang.frame);
  await touch(page, at);
  return frame;
}

function dump(page) { return page.evaluate(() => tidefang.dump()); }

/// Whether the object named `id` is active in the scene now.
function active(page, id) {
  return page.evaluate((i) => { const d = tidefang.dump(); const o = d && d.objects.find((x) => x.id === i); return !!(o && o.activeInHierarchy); }, id);
}

/// The desktop binary (the ci preset's, or TIDEFANG_DESKTOP).
function desktopBinary() {
  const p = process.env.TIDEFANG_DESKTOP || path.join(root, "build/ci/tidefang");
  if (!fs.existsSync(p)) throw new Error(`no desktop binary at ${p} (cmake --build --preset ci --target tidefang)`);
  return p;
}

function runDesktop(args) {
  return execFileSync(desktopBinary(), args, {cwd: root, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"], maxBuffer: 1 << 28});
}

/// The page's files compressed as a server would send them (gzip -9), in bytes.
function pageSizes() {
  const out = {};
  for (const f of ["index.html", "game.js", "game.wasm", "game.data"])
    out[f] = require("zlib").gzipSync(fs.readFileSync(path.join(pageDir, f)), {level: 9}).length;
  return out;
}

module.exports = {pageSizes, root, pageDir, outDir, serve, launch, open, until, whenShown, touch, tap, dump, active, desktopBinary, runDesktop};
