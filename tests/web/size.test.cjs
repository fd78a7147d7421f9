// The page's download, compressed as a server would send it (gzip -9): within the budget, so a
// phone on a slow network starts playing soon. The figure is printed; docs/web.md keeps it.
const test = require("node:test");
const assert = require("node:assert");
const web = require("./lib.cjs");

const budget = 10 * 1000 * 1000;

test(`the page's download is within ${budget / 1e6} MB compressed`, () => {
  const s = web.pageSizes(), files = Object.keys(s);
  const total = Object.values(s).reduce((a, b) => a + b, 0);
  console.log(`compressed: ${files.map((f) => `${f} ${(s[f] / 1e6).toFixed(2)} MB`).join(", ")}; total ${(total / 1e6).toFixed(2)} MB`);
  assert.ok(total <= budget, `${total} bytes over the budget of ${budget}`);
});
