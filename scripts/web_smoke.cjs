// A smoke check of the web build in the system's Chromium (headless, SwiftShader's WebGL 2):
// loads the page, waits until the game has stepped a number of frames, writes a screenshot and
// prints what the page reports. Used by scripts/web_smoke.sh.
//   node scripts/web_smoke.cjs URL OUT.png [FRAMES] [WIDTHxHEIGHT]
const puppeteer = require("puppeteer-core");

(async () => {

const [url, out, framesArg = "300", size = "1280x720"] = process.argv.slice(2);
if (!url || !out) {
  console.error("usage: node web_smoke.cjs URL OUT.png [FRAMES] [WIDTHxHEIGHT]");
  process.exit(2);
}
const [width, height] = size.split("x").map(Number);
const frames = Number(framesArg);
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
              `--window-size=${width},${height}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
});
let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({width, height});
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  const started = Date.now();
  await page.goto(url, {waitUntil: "load"});
  await page.waitForFunction(() => window.tidefang && window.tidefang.frame >= 1 || window.tidefang.state === "error",
                             {timeout: 60000});
  const firstFrame = Date.now() - started;
  await page.waitForFunction((n) => window.tidefang.frame >= n || window.tidefang.state !== "running",
                             {timeout: 240000, polling: 100}, frames);
  const state = await page.evaluate(() => ({state: tidefang.state, frame: tidefang.frame, error: tidefang.error,
                                             canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
                                             dpr: window.devicePixelRatio, audio: tidefang.audioState()}));
  const fps = state.frame / ((Date.now() - started - firstFrame) / 1000);
  await page.screenshot({path: out});
  console.log(JSON.stringify({...state, firstFrameMs: firstFrame, fps: Math.round(fps * 10) / 10}));
  for (const l of lines.slice(-15)) console.log("  console: " + l.slice(0, 300));
  failed = state.state === "error";
} catch (e) {
  console.error("web smoke: " + e.message);
  failed = true;
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
})();
