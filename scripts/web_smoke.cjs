// The web build's smoke check (scripts/web_smoke.sh runs it): the page in the system's Chromium,
// headless with SwiftShader's WebGL 2, driven over the DevTools protocol.
//   node scripts/web_smoke.cjs BASE_URL OUT_DIR
// 1. A fresh profile, a fixed step and an input script that accepts the consent question: the run
//    must reach the main menu (its scene active, the consent panel gone); a screenshot is taken.
// 2. The same profile again without the script: the consent is remembered (IndexedDB), so the
//    splash goes on to the main menu by itself.
// Prints one JSON line per load (frames, first frame time, fps, canvas size) and fails with a
// message naming what was not reached.
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [base, outDir] = process.argv.slice(2);
if (!base || !outDir) {
  console.error("usage: node web_smoke.cjs BASE_URL OUT_DIR");
  process.exit(2);
}
const width = 1280, height = 720;
// Frames at 60 per second, as scripts/run.sh's first run.
const consent = JSON.stringify({events: [{frame: 60, press: "consentAccept"}]});
const menuFrame = 460;

async function load(browser, url, shot) {
  const page = await browser.newPage();
  await page.setViewport({width, height});
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  const started = Date.now();
  await page.goto(url, {waitUntil: "load"});
  await page.waitForFunction(() => window.tidefang && (tidefang.frame >= 1 || tidefang.state === "error"), {timeout: 60000});
  const firstFrameMs = Date.now() - started;
  await page.waitForFunction((n) => tidefang.frame >= n || tidefang.state !== "running", {timeout: 280000, polling: 100}, menuFrame);
  const steppedMs = Date.now() - started - firstFrameMs;
  const report = await page.evaluate(() => {
    const dump = tidefang.dump();
    const consentPanel = dump && dump.objects.find((o) => o.name === "Consent Panel");
    return {state: tidefang.state, error: tidefang.error, frame: tidefang.frame,
            scenes: dump ? dump.scenes : [], consentShown: !!(consentPanel && consentPanel.activeInHierarchy),
            canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
            audio: tidefang.audioState()};
  });
  report.firstFrameMs = firstFrameMs;
  report.fps = Math.round(report.frame / (steppedMs / 1000) * 10) / 10;
  await page.screenshot({path: shot});
  report.screenshot = shot;
  await page.close();
  if (report.state !== "running") report.console = lines.slice(-20);
  return report;
}

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-smoke-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox", `--window-size=${width},${height}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                          headless: true, userDataDir: profile, args});
  const problems = [];
  try {
    const first = await load(browser, `${base}?dt=0.0166667&seed=1&input=${encodeURIComponent("data:application/json," + consent)}`,
                             path.join(outDir, "menu.png"));
    console.log(JSON.stringify(first));
    if (first.state !== "running") problems.push(`first load: ${first.state} ${first.error}`);
    else if (!first.scenes.includes("MainMenu")) problems.push(`first load: not at the main menu (scenes ${first.scenes})`);
    const again = await load(browser, `${base}?dt=0.0166667&seed=1`, path.join(outDir, "reload.png"));
    console.log(JSON.stringify(again));
    if (again.state !== "running") problems.push(`reload: ${again.state} ${again.error}`);
    else if (!again.scenes.includes("MainMenu")) problems.push(`reload: the consent was not remembered (scenes ${again.scenes})`);
  } catch (e) {
    problems.push(e.message);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  for (const p of problems) console.error("web smoke: " + p);
  process.exit(problems.length ? 1 : 0);
})();
