// The page on a phone, in headless Chromium with a phone's screen (390 x 844 CSS pixels at a pixel
// ratio of 3, touch, a notch and a gesture bar as safe-area insets): installable, playable offline
// after one load, replaced whole by a newer build, the tutorial played by touch with sound that
// starts on the first touch, and links from another site that cannot act in the game or wipe it.
//
// Environment: QM_WEB_PAGE the page folder (build/web/page); QM_WEB_SCREENSHOTS a folder for
// pictures of the game at phone size (optional; scripts/screenshots.sh --web fills docs/).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { root, pageDir, servePage, launch, state, waitForState, hideAndSave, HANG_GUARD_MS } from "./harness.mjs";

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const INSETS = { top: 47, bottom: 34, left: 0, right: 0 };
const TEST_HOST = "quillmarsh.test";
const SEED = "7";

let site;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "qm-phone-"));
  site = servePage(pageDir);
  await site.listen();
});

after(() => {
  site?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function launchPhone(args = []) {
  const browser = await launch(work, PHONE, args);
  browser.cdp = await browser.context.newCDPSession(browser.page);
  await browser.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: INSETS });
  return browser;
}

// Evaluates in the page without counting as a user gesture (the driver's own evaluations do).
async function peek(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send("Runtime.evaluate", {
    expression,
    returnByValue: true,
    awaitPromise: true,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  return result.value;
}

// Waits, without a gesture, until the expression is true; bounded like waitForState.
function peekUntil(cdp, expression) {
  return peek(
    cdp,
    `new Promise((done, fail) => {
      const until = performance.now() + ${HANG_GUARD_MS};
      const check = () => {
        let value = false;
        try { value = ${expression}; } catch { value = false; }
        if (value) done(true);
        else if (performance.now() > until) fail(new Error("timed out: " + ${JSON.stringify(expression)}));
        else setTimeout(check, 50);
      };
      check();
    })`,
  );
}

async function canvasPoint(page, [fx, fy]) {
  const box = await page.locator("#canvas").boundingBox();
  return [box.x + fx * box.width, box.y + fy * box.height];
}

async function tapAt(page, fraction) {
  await page.touchscreen.tap(...(await canvasPoint(page, fraction)));
}

// A finger down on one point, moved over four frames to another and lifted there.
async function dragBetween(page, cdp, from, to) {
  const [x0, y0] = await canvasPoint(page, from);
  const [x1, y1] = await canvasPoint(page, to);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x0, y: y0 }] });
  for (let i = 1; i <= 4; ++i) {
    const { frames } = await state(page);
    await waitForState(page, "s.frames > arg", frames);
    const t = i / 4;
    await cdp.send("Input.dispatchTouchEvent", {
      type: "touchMove",
      touchPoints: [{ x: x0 + (x1 - x0) * t, y: y0 + (y1 - y0) * t }],
    });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function screenshot(page, name) {
  if (process.env.QM_WEB_SCREENSHOTS) {
    await page.screenshot({ path: join(process.env.QM_WEB_SCREENSHOTS, name), scale: "css" });
  }
}

// Width and height from a PNG file's header.
function pngSize(file) {
  const bytes = readFileSync(file);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

async function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

// Waits until the page's origin holds exactly these caches.
function waitForCaches(page, names) {
  return page.evaluate(
    ([expected, bound]) =>
      new Promise((done, fail) => {
        const until = performance.now() + bound;
        const check = async () => {
          const held = await caches.keys();
          if (JSON.stringify(held) === JSON.stringify(expected)) done();
          else if (performance.now() > until) fail(new Error("caches: " + JSON.stringify(held)));
          else setTimeout(check, 100);
        };
        check();
      }),
    [names, HANG_GUARD_MS],
  );
}

test("installable: the manifest, its icons, the favicon and the worker pass Chromium's check", async () => {
  const manifest = JSON.parse(readFileSync(join(pageDir, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.display, "fullscreen");
  assert.deepEqual(manifest.display_override, ["fullscreen", "standalone"]);
  assert.equal(manifest.orientation, "portrait");
  for (const icon of manifest.icons) assert.equal(pngSize(join(pageDir, icon.src)), icon.sizes, icon.src);
  const sides = manifest.icons.map((icon) => Number(icon.sizes.split("x")[0]));
  assert.equal(Math.min(...sides), 48);
  assert.equal(Math.max(...sides), 512);
  assert.ok(manifest.icons.some((icon) => icon.purpose === "maskable" && icon.sizes === "512x512"));

  const { context, page, cdp } = await launchPhone();
  try {
    await page.goto(site.origin + "/?fresh");
    await waitForState(page, "s.frames > 0");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: HANG_GUARD_MS });
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const { errors } = await cdp.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    const favicon = await page.request.get(site.origin + "/favicon.ico");
    assert.equal(favicon.status(), 200);
  } finally {
    await context.close();
  }
});

test("after one load the game plays offline, and a newer build replaces it whole with the profile kept", async () => {
  site.folder = pageDir;
  const { context, page, log } = await launchPhone();
  try {
    // A player past the tutorial (a later start counts an interrupted one as finished) with pets.
    await page.goto(site.origin + `/?fresh&seed=${SEED}`);
    await tapAt(page, (await waitForState(page, "s.frames > 0 && s.touch.start")).touch.start);
    await waitForState(page, "!s.title");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: HANG_GUARD_MS });
    const [firstCache] = await cacheNames(page);
    await hideAndSave(page);
    await page.goto(site.origin + `/?seed=${SEED}`);
    await tapAt(page, (await waitForState(page, "s.frames > 0 && s.touch.start")).touch.start);
    await waitForState(page, "!s.title && s.pets.length > 0 && s.storedBoard !== ''");
    const saved = await hideAndSave(page);

    // Offline: the page, the code and the data come from the cache; the game plays on.
    await context.setOffline(true);
    const requestsBefore = site.requests.length;
    await page.reload();
    const offline = await waitForState(page, "s.frames > 0");
    assert.equal(offline.storedCoins, saved.storedCoins);
    assert.equal(offline.storedBoard, saved.storedBoard);
    await tapAt(page, (await waitForState(page, "s.touch.start")).touch.start);
    const playing = await waitForState(page, "!s.title && s.pets.length > 0 && s.time > arg", offline.time + 2);
    assert.notEqual(playing.coins, "");
    // The worker's own update check is the browser's, which the offline emulation lets through.
    const fetched = site.requests.slice(requestsBefore).filter((name) => name !== "/service-worker.js");
    assert.deepEqual(fetched, [], "no file of the page came from the server");
    await context.setOffline(false);

    // A newer build: the same page with one file changed, so another content hash.
    const second = join(work, "second-build");
    cpSync(pageDir, second, { recursive: true });
    appendFileSync(join(second, "quillmarsh.data.js"), '\nModule["qmBuildMark"] = "second";\n');
    execFileSync("python3", [join(root, "cmake/web_page.py"), second, join(root, "app/web/service-worker.js")]);
    const secondBuild = /const BUILD = "([0-9a-f]+)"/.exec(readFileSync(join(second, "service-worker.js"), "utf8"))[1];
    assert.notEqual(`quillmarsh-${secondBuild}`, firstCache);
    site.folder = second;

    // The next load is still wholly the old build; meanwhile the new one is fetched and takes over.
    await page.reload();
    await waitForState(page, "s.frames > 0");
    assert.equal(await page.evaluate(() => Module.qmBuildMark), undefined, "the old build, not a mix");
    await waitForCaches(page, [`quillmarsh-${secondBuild}`]);
    const kept = await hideAndSave(page);

    // After one reload the page is the new build, and the profile is the player's.
    await page.reload();
    const updated = await waitForState(page, "s.frames > 0");
    assert.equal(await page.evaluate(() => Module.qmBuildMark), "second");
    assert.equal(updated.storedCoins, kept.storedCoins);
    assert.equal(updated.storedBoard, kept.storedBoard);
    assert.deepEqual(await cacheNames(page), [`quillmarsh-${secondBuild}`]);
    assert.ok(!log.some((line) => line.startsWith("page error")), log.join("\n"));
  } finally {
    site.folder = pageDir;
    await context.close();
  }
});

test("when the browser has no room for the worker's cache the game loads from the network and says nothing", async () => {
  const { context, page, cdp, log } = await launchPhone();
  try {
    // Room for the profile, not for the build.
    await cdp.send("Storage.overrideQuotaForOrigin", { origin: site.origin, quotaSize: 2 * 1024 * 1024 });
    await page.addInitScript(() => {
      const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
      navigator.serviceWorker.register = (...options) => (window.qmRegistration = register(...options));
    });
    await page.goto(site.origin + "/?fresh");
    const running = await waitForState(page, "s.frames > 0");
    assert.equal(running.kept, true);
    await page.waitForFunction(() => window.qmRegistration !== undefined, null, { timeout: HANG_GUARD_MS });
    const outcome = await page.evaluate(async () => {
      const registration = await window.qmRegistration;
      // A registration whose only worker failed to install holds none.
      const worker = registration.installing || registration.waiting || registration.active;
      if (!worker) return "redundant";
      while (worker.state !== "redundant" && worker.state !== "activated") {
        await new Promise((done) => worker.addEventListener("statechange", done, { once: true }));
      }
      return worker.state;
    });
    assert.equal(outcome, "redundant");
    assert.deepEqual(await cacheNames(page), []);
    await page.reload();
    await waitForState(page, "s.frames > 30");
    assert.equal(await page.locator("#message").isHidden(), true);
    assert.ok(!log.some((line) => line.startsWith("page error") || line.includes("progress will not be kept")), log.join("\n"));
  } finally {
    await context.close();
  }
});

// Browsers that refuse a worker outright: one that rejects the registration (an insecure or private
// context), and one whose navigator throws on the mere question (some private windows).
const WORKER_REFUSALS = {
  "register rejects": () => {
    navigator.serviceWorker.register = () => Promise.reject(new DOMException("refused", "SecurityError"));
  },
  "navigator throws": () => {
    Object.defineProperty(Navigator.prototype, "serviceWorker", {
      get() {
        throw new DOMException("refused", "SecurityError");
      },
    });
  },
};

test("where the browser refuses a service worker the game loads from the network and says nothing new", async () => {
  for (const [refusal, script] of Object.entries(WORKER_REFUSALS)) {
    const { context, page, log } = await launchPhone();
    try {
      await page.addInitScript(script);
      await page.goto(site.origin + "/?fresh");
      const running = await waitForState(page, "s.frames > 30");
      assert.equal(running.kept, true, refusal);
      await page.reload();
      await waitForState(page, "s.frames > 30");
      assert.equal(await page.locator("#message").isHidden(), true, refusal);
      assert.deepEqual(await cacheNames(page), [], refusal);
      const noise = log.filter((line) => line.startsWith("page error") || line.includes("progress will not be kept"));
      assert.deepEqual(noise, [], refusal);
    } finally {
      await context.close();
    }
  }
});

// A phone's rule for sound: a context made before any gesture is held, and resuming it works only
// once the page has had one (touchstart is not one; the end of a tap is).
function phoneSoundRule() {
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...options) {
      super(...options);
      if (!navigator.userActivation.hasBeenActive) super.suspend();
    }
    resume() {
      return navigator.userActivation.hasBeenActive ? super.resume() : new Promise(() => {});
    }
  };
}

// What the player touches at each step of the tutorial that waits for a touch; the other steps go on
// by themselves.
const TUTORIAL_TOUCHES = {
  2: "greeting",
  4: "tube",
  5: "shore",
  7: "shore",
  8: "shop",
  10: "buy",
  13: "merge",
  14: "ok",
  15: "shore",
};
const GREETING_SECONDS = 4.85;
const REACTION_FRAMES = 6;

test("at phone size the tutorial is played through by touch, and sound starts on the first touch", async () => {
  const { context, page, cdp, log } = await launchPhone();
  try {
    await page.addInitScript(phoneSoundRule);
    await page.goto(site.origin + `/?fresh&seed=${SEED}`);
    // Until the first touch nothing may count as a gesture: the page is read without one.
    const game = "JSON.parse(UTF8ToString(Module._qm_web_state()))";
    await peekUntil(cdp, `Module.calledRun && AL.currentCtx && ${game}.touch.start && ${game}.time > 2`);
    assert.equal(await peek(cdp, "navigator.userActivation.hasBeenActive"), false);
    assert.equal(await peek(cdp, "AL.currentCtx.audioCtx.state"), "suspended", "no sound before a touch");
    const box = JSON.parse(await peek(cdp, "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"));
    assert.deepEqual([box.top, box.bottom, box.width], [INSETS.top, 844 - INSETS.bottom, 390], "clear of the notch and the bar");
    const [startX, startY] = await peek(cdp, `${game}.touch.start`);
    await page.touchscreen.tap(box.x + startX * box.width, box.y + startY * box.height);
    const sound = await page.evaluate(
      () =>
        new Promise((done) => {
          const audio = AL.currentCtx.audioCtx;
          const from = audio.currentTime;
          setTimeout(() => done({ state: audio.state, advanced: audio.currentTime - from }), 500);
        }),
    );
    assert.equal(sound.state, "running", "the first touch starts the sound");
    assert.ok(sound.advanced > 0.2, JSON.stringify(sound));
    await waitForState(page, "s.tutorial.done || s.tutorial.step !== 0");

    for (let guard = 0; guard < 60; ++guard) {
      const s = await state(page);
      if (s.tutorial.done) break;
      const step = s.tutorial.step;
      const touch = TUTORIAL_TOUCHES[step];
      if (touch) {
        await waitForState(page, "s.frames >= arg", s.frames + REACTION_FRAMES);
        if (touch === "greeting") {
          await waitForState(page, "s.time > arg", s.time + GREETING_SECONDS);
          await tapAt(page, [0.5, 0.5]);
        } else if (touch === "merge") {
          const ready = await waitForState(page, "s.touch.tile00 && s.touch.tile10");
          await dragBetween(page, cdp, ready.touch.tile10, ready.touch.tile00);
        } else {
          const ready = await waitForState(page, "s.settled && s.touch[arg]", touch);
          if (step === 4) await screenshot(page, "screenshot-phone-tutorial.png");
          await tapAt(page, ready.touch[touch]);
        }
      }
      await waitForState(page, "s.tutorial.done || s.tutorial.step !== arg", step);
    }
    const done = await waitForState(page, "s.tutorial.done && s.popups.length === 0");
    assert.ok(done.pets.length > 0, JSON.stringify(done));
    await waitForState(page, "s.time > arg", done.time + 1);
    await screenshot(page, "screenshot-phone-board.png");
    assert.ok(!log.some((line) => line.startsWith("page error")), log.join("\n"));
  } finally {
    await context.close();
  }
});

test("a long press or a double tap opens no menu and selects nothing over the game", async () => {
  const { context, page } = await launchPhone();
  try {
    await page.goto(site.origin + "/?fresh");
    await waitForState(page, "s.frames > 0");
    const defences = await page.evaluate(() =>
      ["canvas", "body", "message"].map((id) => {
        // Touch-action and user-select hold for an element and everything inside it.
        const element = id === "body" ? document.body : document.getElementById(id);
        const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
        const select = new Event("selectstart", { bubbles: true, cancelable: true });
        element.dispatchEvent(menu);
        element.dispatchEvent(select);
        const style = getComputedStyle(element);
        return [id, menu.defaultPrevented, select.defaultPrevented, style.touchAction, style.userSelect];
      }),
    );
    for (const [id, menu, select, touchAction, userSelect] of defences) {
      assert.deepEqual([menu, select], [true, true], id);
      if (id !== "message") assert.deepEqual([touchAction, userSelect], ["none", "none"], id);
    }
    const viewport = await page.locator('meta[name="viewport"]').getAttribute("content");
    for (const part of ["maximum-scale=1", "user-scalable=no", "viewport-fit=cover"]) assert.ok(viewport.includes(part), viewport);
  } finally {
    await context.close();
  }
});

test("served from another host, the address cannot tap in the game, and fresh waits for the player", async () => {
  const { context, page, log } = await launchPhone([`--host-resolver-rules=MAP ${TEST_HOST} 127.0.0.1`]);
  try {
    const address = `http://${TEST_HOST}:${site.port}/`;
    // A player who has started (and so, at the next start, is past the tutorial).
    await page.goto(address + `?seed=${SEED}`);
    await tapAt(page, (await waitForState(page, "s.frames > 0 && s.touch.start")).touch.start);
    await waitForState(page, "!s.title");
    const saved = await hideAndSave(page);

    // A link that would start a new game and tap start: the page asks first and taps nothing.
    await page.goto(address + "?fresh&tap=1:360,250&shot=1");
    const confirm = page.locator("#confirm");
    await confirm.waitFor({ state: "visible", timeout: HANG_GUARD_MS });
    assert.match(await confirm.innerText(), /progress in this browser .* would be deleted/s);
    assert.equal(await page.evaluate(() => typeof Module.calledRun), "undefined", "the game waits for the answer");
    assert.ok(log.some((line) => line.includes("tap and shot in the address act only")), log.join("\n"));

    await page.getByRole("button", { name: "Keep my progress" }).tap();
    const kept = await waitForState(page, "s.frames > 0 && s.time > 1.5");
    assert.equal(kept.title, true, "the tap of the address was not sent");
    assert.equal(kept.storedCoins, saved.storedCoins);
    assert.equal(kept.storedBoard, saved.storedBoard);
    assert.equal(kept.tutorial.done, true, "the same player, not a new one");
    assert.deepEqual(await page.evaluate(() => FS.readdir("/shots")), [".", ".."]);
    assert.equal(new URL(page.url()).searchParams.has("fresh"), false, "a reload plays on");

    // Confirmed, the profile is deleted and a new game starts.
    await page.goto(address + "?fresh");
    await page.getByRole("button", { name: "Delete my progress" }).tap();
    const fresh = await waitForState(page, "s.frames > 0 && s.tutorial !== null");
    assert.equal(fresh.tutorial.done, false, "a new player meets the tutorial");
  } finally {
    await context.close();
  }
});
