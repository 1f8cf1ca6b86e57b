// The game's web page in headless Chromium (the system's browser, driven by playwright-core): its
// frames against the desktop game's, a few touches and keys, the music, and the profile across a
// reload; then the page without WebGL 2, without IndexedDB and with a damaged stored profile.
//
// Environment: QM_WEB_PAGE the page folder (build/web/page), QM_GAME and QM_ASSETS the desktop
// game and its pack (build/debug), QM_WEB_REPORT a file for the measured figures (optional).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { root, pageDir, servePage, launch as launchBrowser, state, waitForState, hideAndSave } from "./harness.mjs";

const desktopGame = process.env.QM_GAME || join(root, "build/debug/quillmarsh");
const desktopAssets = process.env.QM_ASSETS || join(root, "build/debug/assets");

// The desktop window and the page's viewport: 450 x 800 CSS pixels at a pixel ratio of 1, so both
// draw the 720 x 1280 design onto 450 x 800 pixels.
const WIDTH = 450;
const HEIGHT = 800;
const SEED = "7";
// Design points (origin bottom left) of the start button and the HUD's shop button.
const START = [360, 250];
const SHOP = [648, 115];
// Game times of the compared frames: the title, and the board with the HUD after a tap on start.
const TITLE_AT = 2;
const START_AT = 2.5;
const BOARD_AT = 6;
// Two renderers (Mesa in the window, SwiftShader in the page) and two wall clocks (the coins
// earned) may differ a little: the mean channel difference and the share of clearly different
// pixels stay under these.
const MEAN_DIFFERENCE_LIMIT = 6;
const CHANGED_SHARE_LIMIT = 0.03;

let site;
let origin;
let work;
const figures = {};

// A touch screen as well as a mouse, at the desktop window's size.
function launch() {
  return launchBrowser(work, { viewport: { width: WIDTH, height: HEIGHT }, deviceScaleFactor: 1, hasTouch: true },
    ["--autoplay-policy=no-user-gesture-required"]);
}

function cssPoint([x, y]) {
  return [(x / 720) * WIDTH, (1 - y / 1280) * HEIGHT];
}

// Compares two PNG files (base64) in the page: sizes, mean channel difference, share of pixels
// that differ by more than 48 in a channel.
async function comparePictures(page, first, second) {
  return page.evaluate(
    async ([a, b]) => {
      const pixels = async (base64) => {
        const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + base64)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      if (x.width !== y.width || x.height !== y.height) {
        return { sameSize: false, sizes: [x.width, x.height, y.width, y.height] };
      }
      let total = 0;
      let changed = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        let worst = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(x.data[i + c] - y.data[i + c]);
          total += d;
          worst = Math.max(worst, d);
        }
        if (worst > 48) ++changed;
      }
      const count = x.width * x.height;
      return { sameSize: true, mean: total / (count * 3), changedShare: changed / count };
    },
    [first, second],
  );
}

function desktopFrames() {
  const data = mkdtempSync(join(work, "desktop-"));
  const title = join(data, "title.png");
  const board = join(data, "board.png");
  execFileSync(
    "xvfb-run",
    ["-a", "-s", "-screen 0 1280x1024x24", desktopGame, "--assets", desktopAssets, "--data", data, "--fresh",
     "--seed", SEED, "--size", `${WIDTH}x${HEIGHT}`, "--screenshot", `${TITLE_AT}:${title}`,
     "--tap", `${START_AT}:${START.join(",")}`, "--screenshot", `${BOARD_AT}:${board}`,
     "--quit-at", `${BOARD_AT + 0.1}`],
    { env: { ...process.env, SDL_AUDIODRIVER: "dummy" }, stdio: ["ignore", "ignore", "inherit"] },
  );
  return { title: readFileSync(title).toString("base64"), board: readFileSync(board).toString("base64") };
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), "qm-web-"));
  site = servePage(pageDir);
  await site.listen();
  origin = site.origin;
});

after(() => {
  site?.close();
  if (work) rmSync(work, { recursive: true, force: true });
  figures.wasmBytes = statSync(join(pageDir, "quillmarsh.wasm")).size;
  figures.dataBytes = statSync(join(pageDir, "quillmarsh.data")).size;
  figures.koreanDataBytes = statSync(join(pageDir, "quillmarsh-ko.data")).size;
  console.log("web figures: " + JSON.stringify(figures));
  if (process.env.QM_WEB_REPORT) writeFileSync(process.env.QM_WEB_REPORT, JSON.stringify(figures, null, 2) + "\n");
});

test("the page plays the game as the desktop does and keeps the profile across a reload", async () => {
  const desktop = desktopFrames();
  const { context, page, log } = await launch();
  try {
    const query = `?fresh&seed=${SEED}&shot=${TITLE_AT}&tap=${START_AT}:${START.join(",")}&shot=${BOARD_AT}`;
    const started = Date.now();
    await page.goto(origin + "/" + query);
    const first = await waitForState(page, "s.frames > 0");
    figures.firstFrameMs = Date.now() - started;
    assert.equal(first.kept, true, "IndexedDB is there: the profile is kept");

    // The same frames as the desktop game at the same game times.
    const shots = await waitForState(page, "s.time > arg", BOARD_AT + 0.1);
    assert.equal(shots.screenshots, true);
    for (const [name, time] of [["title", TITLE_AT], ["board", BOARD_AT]]) {
      const web = await page.evaluate((file) => {
        const bytes = FS.readFile(file);
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
      }, `/shots/${time}.png`);
      const difference = await comparePictures(page, web, desktop[name]);
      figures[name + "Difference"] = difference;
      assert.equal(difference.sameSize, true, `${name}: ${JSON.stringify(difference)}`);
      assert.ok(difference.mean < MEAN_DIFFERENCE_LIMIT, `${name}: ${JSON.stringify(difference)}`);
      assert.ok(difference.changedShare < CHANGED_SHARE_LIMIT, `${name}: ${JSON.stringify(difference)}`);
    }

    // Frames per second: game frames over three seconds of the page's clock.
    const fps = await page.evaluate(
      () =>
        new Promise((done) => {
          const frames = () => JSON.parse(UTF8ToString(Module._qm_web_state())).frames;
          const from = frames();
          const at = performance.now();
          setTimeout(() => done(((frames() - from) * 1000) / (performance.now() - at)), 3000);
        }),
    );
    figures.framesPerSecond = Math.round(fps * 10) / 10;
    assert.ok(fps > 0, "the game runs");

    // The music sounds: the game plays it and the page's audio clock moves on.
    const music = await page.evaluate(
      () =>
        new Promise((done) => {
          const audio = AL.currentCtx.audioCtx;
          const from = audio.currentTime;
          setTimeout(() => done({ state: audio.state, advanced: audio.currentTime - from }), 500);
        }),
    );
    assert.equal((await state(page)).music, true, "the game plays its music");
    assert.equal(music.state, "running");
    assert.ok(music.advanced > 0.2, JSON.stringify(music));

    // A later start counts the interrupted tutorial as finished: the board plays freely.
    await page.goto(origin + "/");
    await waitForState(page, "s.frames > 0 && s.title");
    // A finger starts the game; the mouse plays on.
    await page.touchscreen.tap(...cssPoint(START));
    // Pets arrive on their own; a merge needs two of the same number.
    const ready = await waitForState(
      page,
      "!s.title && s.popups.length === 0 && s.pets.some((a, i) => s.pets.some((b, j) => i < j && a.pet === b.pet))",
    );
    const [from, to] = (() => {
      for (const a of ready.pets) {
        const b = ready.pets.find((other) => other !== a && other.pet === a.pet);
        if (b) return [a, b];
      }
      return [];
    })();
    await page.mouse.move(from.x * WIDTH, from.y * HEIGHT);
    await page.mouse.down();
    await page.mouse.move(to.x * WIDTH, to.y * HEIGHT, { steps: 8 });
    await page.mouse.up();
    const merged = await waitForState(
      page,
      "s.pets.some((p) => p.cell === arg.cell && p.pet === arg.pet + 1) || s.popups.length > 0",
      { cell: to.cell, pet: to.pet },
    );
    assert.ok(
      merged.pets.some((p) => p.cell === to.cell && p.pet === to.pet + 1),
      `pet ${to.pet} dragged from cell ${from.cell} onto cell ${to.cell}: ${JSON.stringify(merged)}`,
    );
    assert.ok(!merged.pets.some((p) => p.cell === from.cell && p.pet === from.pet), "the dragged pet is gone");
    // A first merge of a new pet may show its card: the back key closes it.
    if (merged.popups.length > 0) {
      await page.keyboard.press("Escape");
      await waitForState(page, "s.popups.length === 0");
    }

    // The shop opens from the HUD and closes with either back key.
    for (const key of ["Escape", "Backspace"]) {
      await page.mouse.click(...cssPoint(SHOP));
      const open = await waitForState(page, "s.popups.length === 1");
      await page.keyboard.press(key);
      await waitForState(page, "s.popups.length === 0");
      assert.equal(open.popups.length, 1);
    }

    // A hidden page goes to the background and saves the profile to IndexedDB.
    const saved = await hideAndSave(page);
    assert.equal(saved.background, true);
    assert.notEqual(saved.storedBoard, "");

    await page.reload();
    const reloaded = await waitForState(page, "s.frames > 0");
    assert.equal(reloaded.storedCoins, saved.storedCoins, "the same coins after a reload");
    assert.equal(reloaded.storedBoard, saved.storedBoard, "the same board after a reload");
    assert.equal(reloaded.coins, saved.coins);
    assert.ok(!log.some((line) => line.startsWith("page error")), log.join("\n"));
  } finally {
    await context.close();
  }
});

test("without WebGL 2 the page says so in plain words", async () => {
  const { context, page } = await launch();
  try {
    await page.addInitScript(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : original.call(this, kind, ...rest);
      };
    });
    await page.goto(origin + "/");
    const message = await page.locator("#message").innerText();
    assert.match(message, /no WebGL 2/);
    assert.equal(await page.evaluate(() => typeof Module.calledRun), "undefined", "the game is not loaded");
  } finally {
    await context.close();
  }
});

test("without IndexedDB the game runs and says once that progress will not be kept", async () => {
  const { context, page, log } = await launch();
  try {
    await page.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
    });
    await page.goto(origin + "/?fresh");
    const running = await waitForState(page, "s.frames > 30");
    assert.equal(running.kept, false);
    const notices = log.filter((line) => line.includes("progress will not be kept"));
    assert.equal(notices.length, 1, log.join("\n"));
  } finally {
    await context.close();
  }
});

test("when IndexedDB refuses a save (full) the game runs on and says so once", async () => {
  const { context, page, log } = await launch();
  try {
    await page.goto(origin + "/?fresh");
    const running = await waitForState(page, "s.frames > 0");
    assert.equal(running.kept, true);
    assert.equal(log.filter((line) => line.includes("progress will not be kept")).length, 0);
    await page.evaluate(() => {
      FS.syncfs = (populate, done) => done(new DOMException("the quota is used up", "QuotaExceededError"));
    });
    // Saves come every three seconds of the page's clock: three of them fail.
    const failedAt = await waitForState(page, "s.frames > 0");
    await waitForState(page, "s.time > arg", failedAt.time + 10);
    assert.equal(log.filter((line) => line.includes("progress will not be kept")).length, 1, log.join("\n"));
    assert.equal(log.filter((line) => line.includes("cannot save to IndexedDB")).length, 1, log.join("\n"));
  } finally {
    await context.close();
  }
});

test("a damaged stored profile is moved aside and a fresh one started", async () => {
  const { context, page, log } = await launch();
  try {
    await page.goto(origin + "/?fresh");
    await waitForState(page, "s.frames > 0");
    // In the background nothing else writes the folder; the damaged file is what IndexedDB keeps.
    await page.evaluate(
      () =>
        new Promise((done, fail) => {
          Object.defineProperty(document, "hidden", { value: true, configurable: true });
          document.dispatchEvent(new Event("visibilitychange"));
          const wait = () => {
            if (Module.qmProfile.syncing) return setTimeout(wait, 20);
            FS.writeFile("/profile/settings.sqlite", "this is not a database, it is a damaged profile file");
            for (const journal of ["/profile/settings.sqlite-wal", "/profile/settings.sqlite-shm"]) {
              try { FS.unlink(journal); } catch { /* not there */ }
            }
            FS.syncfs(false, (error) => (error ? fail(error) : done()));
          };
          wait();
        }),
    );
    await page.goto(origin + "/");
    const fresh = await waitForState(page, "s.frames > 0 && s.title");
    assert.equal(fresh.kept, true);
    const files = await page.evaluate(() => FS.readdir("/profile"));
    assert.ok(files.some((name) => name.startsWith("settings.sqlite.corrupt-")), files.join(" "));
    assert.ok(log.some((line) => line.includes("corrupt")), log.join("\n"));
  } finally {
    await context.close();
  }
});
