// The page's download as the server sends it: the build's brotli copies of the large files within
// the budget (so a phone on a slow network starts playing soon), and scripts/web_serve.py choosing
// the copy by Accept-Encoding, with validators that let an unchanged file cost no body. What a
// browser transfers on a visit is site.test.cjs's.
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const web = require("./lib.cjs");

const budget = 3 * 1000 * 1000;
const large = ["index.html", "game.js", "game.wasm", "game.data"];

test(`the page's files, as sent, are within ${budget / 1e6} MB`, () => {
  const sent = {}, gzip = web.pageSizes();
  for (const f of large) {
    const copy = path.join(web.pageDir, f + ".br");
    assert.ok(fs.existsSync(copy), `${f}.br is written by the build`);
    assert.ok(fs.statSync(copy).mtimeMs >= fs.statSync(path.join(web.pageDir, f)).mtimeMs, `${f}.br is as new as ${f}`);
    sent[f] = fs.statSync(copy).size;
  }
  const total = Object.values(sent).reduce((a, b) => a + b, 0);
  console.log(`brotli: ${large.map((f) => `${f} ${(sent[f] / 1e6).toFixed(3)} MB`).join(", ")}; total ${(total / 1e6).toFixed(2)} MB` +
              ` (gzip -9: ${(Object.values(gzip).reduce((a, b) => a + b, 0) / 1e6).toFixed(2)} MB)`);
  assert.ok(total <= budget, `${total} bytes over the budget of ${budget}`);
});

function get(base, file, headers) {
  return new Promise((resolve, reject) => {
    http.get(base + file, {headers}, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
    }).on("error", reject);
  });
}

test("the server sends the copy the client takes, and 304 for what it has", {timeout: 60000}, async () => {
  const server = await web.serve();
  try {
    const original = fs.readFileSync(path.join(web.pageDir, "game.wasm"));
    const decode = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b};
    const cases = [
      {accept: "gzip, deflate, br", encoding: "br"},
      {accept: "br;q=0, gzip", encoding: "gzip"},
      {accept: "gzip", encoding: "gzip"},
      {accept: "deflate", encoding: "identity"},
      {accept: undefined, encoding: "identity"},
    ];
    const tags = {};
    for (const c of cases) {
      const r = await get(server.base, "game.wasm", c.accept === undefined ? {} : {"Accept-Encoding": c.accept});
      const what = `Accept-Encoding ${c.accept}`;
      assert.equal(r.status, 200, what);
      assert.equal(r.headers["content-encoding"] || "identity", c.encoding, what);
      assert.equal(r.headers["content-type"], "application/wasm", what);
      assert.equal(r.headers.vary, "Accept-Encoding", what);
      assert.equal(r.headers["cache-control"], "no-cache", `${what}: kept, and asked again each visit`);
      assert.equal(Number(r.headers["content-length"]), r.body.length, what);
      assert.ok(decode[c.encoding](r.body).equals(original), `${what}: the body is the file`);
      assert.ok(r.headers.etag, what);
      if (tags[c.encoding]) assert.equal(r.headers.etag, tags[c.encoding], `${what}: the same copy, the same tag`);
      tags[c.encoding] = r.headers.etag;
    }
    assert.equal(new Set(Object.values(tags)).size, 3, "each copy has its own tag");

    const unchanged = await get(server.base, "game.wasm", {"Accept-Encoding": "br", "If-None-Match": tags.br});
    assert.equal(unchanged.status, 304);
    assert.equal(unchanged.body.length, 0);
    const other = await get(server.base, "game.wasm", {"Accept-Encoding": "br", "If-None-Match": tags.gzip});
    assert.equal(other.status, 200, "another copy's tag is no match");
    const page = await get(server.base, "?scene=MainMenu", {"Accept-Encoding": "br"});
    assert.equal(page.status, 200);
    assert.ok(zlib.brotliDecompressSync(page.body).equals(fs.readFileSync(path.join(web.pageDir, "index.html"))), "the page at its folder");
    assert.equal((await get(server.base, "missing.js", {})).status, 404);
  } finally {
    server.close();
  }
});
