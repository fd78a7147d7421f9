// HTTP's web form in the system's Chromium (scripts/web_http_check.sh): serves a small page that
// sends requests to this server (a body, a 404, a body over the cap, a refused scheme, a timeout,
// an abort) and checks what each request reports.
//   node scripts/web_http_check.cjs CHECK_DIR
const http = require("http");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const dir = process.argv[2];
const page = `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><canvas id="canvas"></canvas>
<script>var Module = {print: (t) => console.log(t), printErr: (t) => console.error(t)};</script><script src="http.js"></script>`;
const server = http.createServer((req, res) => {
  const url = req.url.split("?")[0];
  if (url === "/" || url === "/index.html") return res.end(page);
  if (url === "/check/small.json") return res.end('{"ok":true}');
  if (url === "/check/large.bin") return res.end(Buffer.alloc(64 * 1024, 65));
  if (url === "/check/slow") { setTimeout(() => res.end("late"), 3000); return; }
  const file = path.join(dir, path.basename(url));
  if ((url === "/http.js" || url === "/http.wasm") && fs.existsSync(file)) {
    res.setHeader("Content-Type", url.endsWith(".wasm") ? "application/wasm" : "text/javascript");
    return res.end(fs.readFileSync(file));
  }
  res.statusCode = 404;
  res.end('{"message":"Not Found"}');
});

const expected = {
  ok: {done: true, ok: true, status: 200, error: "", bytes: 11},
  missing: {done: true, ok: false, status: 404, error: "", bytes: 23},
  tooLarge: {done: true, ok: false, error: "the body is larger than 1024 bytes", bytes: 0},
  refused: {done: true, ok: false, status: 0, error: "refused: only http and https addresses are fetched", bytes: 0},
  timeout: {done: true, ok: false, status: 0, error: "timed out after 300 ms", bytes: 0},
  aborted: {done: true, ok: false, status: 0, error: "aborted", bytes: 0},
};

server.listen(0, "127.0.0.1", async () => {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args});
  const problems = [];
  try {
    const tab = await browser.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    await tab.waitForFunction(() => window.httpCheck, {timeout: 60000});
    const got = await tab.evaluate(() => window.httpCheck);
    console.log(JSON.stringify(got));
    for (const [name, want] of Object.entries(expected))
      for (const [key, value] of Object.entries(want))
        if (!got[name] || got[name][key] !== value) problems.push(`${name}.${key}: ${JSON.stringify(got[name] && got[name][key])}, not ${JSON.stringify(value)}`);
  } catch (e) {
    problems.push(e.message);
  } finally {
    await browser.close();
    server.close();
  }
  for (const p of problems) console.error("web http check: " + p);
  process.exit(problems.length ? 1 : 0);
});
