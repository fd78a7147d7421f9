// The page's quit before a run's end ends it as the window's close does: the recording and the dump
// hold every frame stepped, and the exit code is the run's own.
const test = require("node:test");
const assert = require("node:assert");
const web = require("./lib.cjs");

test("a run the page quits early writes its recording and its dump", {timeout: 300000}, async () => {
  const server = await web.serve();
  const browser = await web.launch();
  try {
    const page = await web.open(browser, server.base, "dt=0.05&seed=1&record&dump");
    await web.until(page, "frame 20", () => tidefang.frame >= 20);
    const [state, exitCode, record, dump] = await page.evaluate(() => {
      tidefang.quit();
      return [tidefang.state, tidefang.exitCode, tidefang.readFile("/run/record.json"), tidefang.readFile("/run/dump.json")];
    });
    assert.equal(state, "finished", page.lines.slice(-10).join("\n"));
    assert.equal(exitCode, 0);
    assert.ok(record, "the recording was written");
    const lines = record.trim().split("\n").map((l) => JSON.parse(l));
    assert.equal(lines[0].recording, "tidefang");
    const frames = lines.slice(1).map((l) => l.frame);
    assert.ok(frames.length >= 20, `${frames.length} frames recorded`);
    assert.deepEqual(frames, frames.map((_, i) => i + 1), "every frame stepped, in order");
    assert.ok(dump, "the dump was written");
    assert.equal(JSON.parse(dump).frame, frames.length, "the dump is of the last frame recorded");
  } finally {
    await browser.dispose();
    server.close();
  }
});
