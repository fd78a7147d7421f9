// The web build's figures, measured (bash scripts/web-test.sh --figures runs this; docs/web.md and
// docs/performance.md keep the results): the compressed download, page load to the first frame on a
// fresh profile, and frames per second of a gameplay level at 1280x720 in headless Chromium
// (SwiftShader's WebGL 2) against the desktop binary's offscreen GLES 3.0 path, on this machine in
// this run. Both run the bot at a fixed step, so they draw the same play. The phone figures: the
// bot's second level on pages of 412x915 and 915x412 at ratio 2.625 with WebGL 2 on the system's
// GL (Mesa's llvmpipe, as the desktop binary), against the desktop's GLES path at the same pixels.
//   node tests/web/figures.cjs [--json FILE] [--phone [--browser-only]]
// (--phone: only the phone figures; --browser-only: without the desktop's)
const {execFileSync} = require("child_process");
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

// The bot at a fixed 1/60 s step clears the tutorial by frame 1060 and plays the second level
// until about frame 1700 on the desktop; the browser drifts by some frames at most.
const phone = {cssWidth: 412, cssHeight: 915, ratio: 2.625, from: 1100, to: 1400};

// CPU seconds used so far by a process and everything below it (Linux): on a shared machine the
// CPU time a frame costs is steadier than its wall time.
function treeCpuSeconds(root) {
  const parent = new Map(), ticks = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(+name, +f[1]);
      ticks.set(+name, +f[11] + +f[12]);
    } catch (e) { /* gone */ }
  }
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === root) { sum += t; break; }
  }
  return sum / 100;  // USER_HZ
}

async function phoneFps(server, width, height) {
  const browser = await web.launch({width, height, angle: "gl-egl"});
  try {
    const page = await web.open(browser, server.base, `scene=GamePlay&seed=1&dt=${1 / 60}&autoplay`,
                                {width, height, dpr: phone.ratio, mobile: true});
    await web.until(page, "the second level", (n) => tidefang.frame >= n, phone.from, 900000);
    const pid = browser.process().pid;
    const [f0, t0] = await page.evaluate(() => [tidefang.frame, performance.now()]);
    const c0 = treeCpuSeconds(pid);
    await web.until(page, "measured frames", (n) => tidefang.frame >= n, phone.to, 900000);
    const [f1, t1, canvas] = await page.evaluate(() => [tidefang.frame, performance.now(),
                                                         [Module.canvas.width, Module.canvas.height]]);
    const c1 = treeCpuSeconds(pid);
    return {fps: +((f1 - f0) / ((t1 - t0) / 1000)).toFixed(1), cpuMsPerFrame: +((c1 - c0) * 1000 / (f1 - f0)).toFixed(1), canvas};
  } finally {
    await browser.dispose();
  }
}

// Wall and CPU seconds of one desktop run (bash's `times` gives the CPU time of its child).
function desktopPhoneSeconds(frames, width, height, dir) {
  const t = process.hrtime.bigint();
  const out = execFileSync("bash", ["-c", '"$@" >/dev/null 2>&1; times', "_", web.desktopBinary(), "--headless", "--gl", "gles", "--window", `${width}x${height}`, "--scene", "GamePlay", "--seed", "1",
                  "--dt", String(1 / 60), "--autoplay", "--frames", String(frames), "--data-dir", path.join(dir, `phone-${frames}`),
                  "--capture", `${path.join(dir, "phone.png")}@${frames}`], {cwd: web.root, encoding: "utf8"});
  fs.rmSync(path.join(dir, `phone-${frames}`), {recursive: true, force: true});
  const seconds = (m) => +m[1] * 60 + +m[2];
  const [user, sys] = [...out.trim().split("\n").pop().matchAll(/(\d+)m([\d.]+)s/g)].map(seconds);
  return {wall: Number(process.hrtime.bigint() - t) / 1e9, cpu: user + sys};
}

async function phoneFigures(server) {
  const out = {};
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tidefang-figures-"));
  try {
    for (const [w, h] of [[phone.cssWidth, phone.cssHeight], [phone.cssHeight, phone.cssWidth]]) {
      const browser = await phoneFps(server, w, h);
      const [pw, ph] = browser.canvas;
      // Every frame is drawn headless too (a capture at the last one), so the difference of the two
      // runs is the measured frames' cost.
      out[`${w}x${h}`] = {canvas: `${pw}x${ph}`, browserFps: browser.fps, browserCpuMsPerFrame: browser.cpuMsPerFrame};
      if (process.argv.includes("--browser-only")) continue;
      const long = desktopPhoneSeconds(phone.to, pw, ph, dir), short = desktopPhoneSeconds(phone.from, pw, ph, dir);
      const frames = phone.to - phone.from, desktop = frames / (long.wall - short.wall);
      Object.assign(out[`${w}x${h}`], {desktopGlesFps: +desktop.toFixed(1), ratio: +(browser.fps / desktop).toFixed(2),
                                       desktopCpuMsPerFrame: +((long.cpu - short.cpu) * 1000 / frames).toFixed(1)});
    }
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
  return out;
}

(async () => {
  const figures = {};
  if (process.argv.includes("--phone")) {
    const server = await web.serve();
    try { figures.phone = await phoneFigures(server); } finally { server.close(); }
    figures.machine = `${os.cpus().length} cores (${os.cpus()[0].model}), load ${os.loadavg()[0].toFixed(1)}`;
    console.log(JSON.stringify(figures, null, 1));
    const at = process.argv.indexOf("--json");
    if (at > 0) fs.writeFileSync(process.argv[at + 1], JSON.stringify(figures, null, 1) + "\n");
    return;
  }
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
    figures.phone = await phoneFigures(server);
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
