// The web build's figures, measured (bash scripts/web-test.sh --figures runs this; docs/web.md and
// docs/performance.md keep the results): the compressed download, page load to the first frame on a
// fresh profile, and frames per second of a gameplay level at 1280x720 in headless Chromium
// (SwiftShader's WebGL 2) against the desktop binary's offscreen GLES 3.0 path, on this machine in
// this run. Both run the bot at a fixed step, so they draw the same play.
//   node tests/web/figures.cjs [--json FILE]
const fs = require("fs");
const os = require("os");
const path = require("path");
const web = require("./lib.cjs");

const width = 1280, height = 720, warm = 60, measured = 240, loads = 3;

function desktopSeconds(frames, dir) {
  const t = process.hrtime.bigint();
  web.runDesktop(["--headless", "--gl", "gles", "--window", `${width}x${height}`, "--scene", "GamePlay", "--seed", "1", "--autoplay",
                  "--frames", String(frames), "--data-dir", path.join(dir, `data-${frames}`),
                  "--capture", `${path.join(dir, "last.png")}@${frames}`]);
  return Number(process.hrtime.bigint() - t) / 1e9;
}

(async () => {
  const figures = {};
  const s = web.pageSizes();
  figures.downloadMB = Object.fromEntries(Object.entries(s).map(([k, v]) => [k, +(v / 1e6).toFixed(3)]));
  figures.downloadMB.total = +(Object.values(s).reduce((a, b) => a + b, 0) / 1e6).toFixed(2);

  const server = await web.serve();
  try {
    figures.firstFrameMs = [];
    for (let i = 0; i < loads; i++) {
      const browser = await web.launch({width, height});
      const page = await web.open(browser, server.base, "", {width, height});
      figures.firstFrameMs.push(page.firstFrameMs);
      await browser.dispose();
    }

    const browser = await web.launch({width, height});
    const page = await web.open(browser, server.base, `scene=GamePlay&seed=1&dt=${1 / 60}&autoplay`, {width, height});
    await web.until(page, "warm frames", (n) => tidefang.frame >= n, warm);
    const [f0, t0] = await page.evaluate(() => [tidefang.frame, performance.now()]);
    await web.until(page, "measured frames", (n) => tidefang.frame >= n, f0 + measured, 600000);
    const [f1, t1] = await page.evaluate(() => [tidefang.frame, performance.now()]);
    figures.browserFps = +((f1 - f0) / ((t1 - t0) / 1000)).toFixed(1);
    await browser.dispose();
  } finally {
    server.close();
  }

  // The desktop's start-up is taken out by the difference of a short and a long run.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-figures-"));
  try {
    const short = desktopSeconds(warm, dir), long = desktopSeconds(warm + measured, dir);
    figures.desktopGlesFps = +(measured / (long - short)).toFixed(1);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
  figures.machine = `${os.cpus().length} cores (${os.cpus()[0].model}), load ${os.loadavg()[0].toFixed(1)}`;
  console.log(JSON.stringify(figures, null, 1));
  const at = process.argv.indexOf("--json");
  if (at > 0) fs.writeFileSync(process.argv[at + 1], JSON.stringify(figures, null, 1) + "\n");
})().catch((e) => { console.error("figures: " + e.message); process.exit(1); });
