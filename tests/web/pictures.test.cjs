// The same frame drawn by the browser's WebGL 2 and by the desktop binary on its GLES 3.0 path (the
// phone's shaders on both): the sea showcase and the gameplay scene's first level, at the same
// size, seed and fixed step. The browser's picture is its canvas read back in that frame.
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {PNG} = require("pngjs");
const web = require("./lib.cjs");

const width = 640, height = 360;
// Channel differences over this count as a different pixel; the tolerance is a mean difference and
// a share of such pixels. SwiftShader and the desktop's GL driver rasterise edges, blend and round
// the ES 3.00 precisions each their own way; a wrong camera, light, fog or missing object moves
// the mean by tens and the share by a large part of the picture.
const threshold = 24, maxMean = 2.0, maxShare = 0.01;

function compare(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height], "the pictures' sizes");
  let sum = 0, over = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > threshold) over++;
  }
  const n = a.width * a.height;
  return {mean: sum / (n * 3), share: over / n};
}

let server, browser;
test.before(async () => { server = await web.serve(); browser = await web.launch({width, height}); });
test.after(async () => { await browser.dispose(); server.close(); });

for (const [scene, frame] of [["SeaShowcase", 40], ["GamePlay", 40]])
  test(`${scene} frame ${frame}: the browser draws the desktop's GLES picture`, {timeout: 300000}, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-pictures-"));
    try {
      const desktopPng = path.join(web.outDir, `picture-${scene}-desktop.png`);
      web.runDesktop(["--headless", "--scene", scene, "--frames", String(frame), "--seed", "7", "--window", `${width}x${height}`,
                      "--gl", "gles", "--data-dir", path.join(dir, "data"), "--capture", `${desktopPng}@${frame}`]);
      const page = await web.open(browser, server.base, `scene=${scene}&frames=${frame + 1}&seed=7&dt=${1 / 60}`,
                                  {width, height, grabFrame: frame});
      const grabbed = await web.until(page, `frame ${frame}`, () => window.tidefangGrab);
      const webPng = path.join(web.outDir, `picture-${scene}-web.png`);
      fs.writeFileSync(webPng, Buffer.from(grabbed.split(",")[1], "base64"));
      await page.close();
      const d = compare(PNG.sync.read(fs.readFileSync(webPng)), PNG.sync.read(fs.readFileSync(desktopPng)));
      console.log(`${scene}: mean channel difference ${d.mean.toFixed(2)}, pixels over ${threshold}: ${(d.share * 100).toFixed(2)} %`);
      assert.ok(d.mean < maxMean && d.share < maxShare, `${scene}: ${JSON.stringify(d)} (see ${webPng} and ${desktopPng})`);
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  });
