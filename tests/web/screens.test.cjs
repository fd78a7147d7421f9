// The page on a phone's screen both ways and on a small desktop window: the canvas takes the whole
// page at the device pixel ratio, and the menu's and the HUD's controls are laid out inside it.
// Screenshots go to build/web/test/ to be looked at. Then a page sent to the background opens the
// pause panel, as a window's focus loss does.
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const web = require("./lib.cjs");

// A phone at 2400x1080 pixels is an 800x360 page at ratio 3.
const screens = [
  {name: "landscape", width: 800, height: 360, dpr: 3, mobile: true},
  {name: "portrait", width: 360, height: 800, dpr: 3, mobile: true},
  {name: "desktop", width: 800, height: 600, dpr: 1, mobile: false},
];
// What must be on the screen, whole, in each: the menu's button, the HUD's pause button and the
// objective text, the tutorial's first panel.
const shots = [
  {scene: "MainMenu", ids: ["play"]},
  {scene: "GamePlay", ids: ["pauseButton", "okBtn"]},
];

let server, browser;
test.before(async () => { server = await web.serve(); browser = await web.launch(); });
test.after(async () => { await browser.dispose(); server.close(); });

for (const s of screens)
  test(`${s.name} ${s.width * s.dpr}x${s.height * s.dpr}`, {timeout: 300000}, async () => {
    for (const shot of shots) {
      const page = await web.open(browser, server.base, `scene=${shot.scene}&dt=0.05&seed=1`, s);
      const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(canvas, [s.width * s.dpr, s.height * s.dpr], "the canvas draws at the device pixel ratio");
      for (const id of shot.ids) {
        const at = await web.whenShown(page, id);
        // The object's centre is on the page, away from the edges.
        assert.ok(at.x > 4 && at.x < s.width - 4 && at.y > 4 && at.y < s.height - 4, `${shot.scene} ${id} at ${JSON.stringify(at)}`);
      }
      await page.screenshot({path: path.join(web.outDir, `screen-${s.name}-${shot.scene}.png`)});
      await page.close();
    }
  });

// The page's device pixel ratio reaches the game as the screen's density: on a small phone's page
// (320x480 at ratio 3) the menu would put its buttons under 44 CSS px at the shape's own scale, so
// the canvas grows to 1.5 pixels per unit (its 88-unit buttons at 44 CSS px).
test("a small phone's page lays the menu out for a thumb", {timeout: 300000}, async () => {
  const page = await web.open(browser, server.base, "scene=MainMenu&dt=0.05&seed=1", {width: 320, height: 480, dpr: 3, mobile: true});
  await web.whenShown(page, "play");
  const canvas = (await web.dump(page)).objects.find((o) => o.id === "canvas").components.find((c) => c.type === "Canvas").fields;
  assert.equal(canvas.scaleWithScreen, false, JSON.stringify(canvas));
  assert.ok(Math.abs(canvas.scaleFactor - 1.5) < 0.01, JSON.stringify(canvas));
  await page.close();
});

test("a hidden page opens the pause panel", {timeout: 300000}, async () => {
  const page = await web.open(browser, server.base, "scene=GamePlay&dt=0.05&seed=1&autoplay");
  // The bot through the tutorial's first panels, then playing.
  await web.until(page, "play under way", () => tidefang.frame > 200);
  assert.equal(await web.active(page, "pausePanel"), false);
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
  await new Promise((r) => setTimeout(r, 300));
  await page.bringToFront();
  await other.close();
  // The panel opens in the first frames after the page shows again.
  await web.until(page, "the pause panel", () => tidefang.dump().objects.some((o) => o.id === "pausePanel" && o.activeInHierarchy),
                  undefined, 30000);
  await page.screenshot({path: path.join(web.outDir, "paused.png")});
  await page.close();
});
