// What the browser tests share: the page folder served over HTTP on the loopback, the system's
// Chromium (driven by playwright-core) with a fresh profile for each use, and the game's state as
// the page reports it.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

export const root = resolve(new URL("../..", import.meta.url).pathname);
export const pageDir = process.env.QM_WEB_PAGE || join(root, "build/web/page");

const MIME = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".ico": "image/x-icon",
};

// Serves the page's own files, by their plain names, from `site.folder` (a test may switch it to
// serve another build) on 127.0.0.1; `site.origin` is its address once `site.listen()` is done.
export function servePage(folder) {
  const site = { folder, origin: null, requests: [] };
  site.server = createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.replace(/^\/$/, "/index.html");
    site.requests.push(name);
    if (!/^\/[A-Za-z0-9._-]+$/.test(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = readFileSync(join(site.folder, name));
      response.writeHead(200, { "Content-Type": MIME[extname(name)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  site.listen = () =>
    new Promise((done) =>
      site.server.listen(0, "127.0.0.1", () => {
        site.port = site.server.address().port;
        site.origin = `http://127.0.0.1:${site.port}`;
        done();
      }),
    );
  site.close = () => site.server.close();
  return site;
}

function chromiumPath() {
  return (
    process.env.QM_CHROMIUM ||
    execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim()
  );
}

// A browser with a profile folder of its own under `work`, fresh for each use. `options` are the
// context's (viewport, touch, a phone's screen) and `args` more command-line switches.
export async function launch(work, options, args = []) {
  const userDataDir = mkdtempSync(join(work, "chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox needs a user of its own; as root it cannot start.
    chromiumSandbox: process.getuid?.() !== 0,
    ...options,
    args: [
      "--headless",
      "--disable-gpu",
      "--enable-unsafe-swiftshader",
      "--disable-quic",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      ...args,
    ],
  });
  const page = context.pages()[0] || (await context.newPage());
  const log = [];
  page.on("console", (message) => log.push(message.text()));
  page.on("pageerror", (error) => log.push("page error: " + error.message));
  return { context, page, log };
}

export async function state(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._qm_web_state())));
}

// Waits until the game's state satisfies the condition given as the body of a function of `s`. The
// bound only keeps a broken page from hanging the test command: the game gets there in seconds.
export const HANG_GUARD_MS = 300000;
export async function waitForState(page, condition, argument) {
  if (process.env.QM_WEB_TRACE) console.log("waiting for " + condition);
  await page.waitForFunction(
    ([body, arg]) => {
      if (typeof Module === "undefined" || !Module._qm_web_state || !Module.calledRun) return false;
      const s = JSON.parse(UTF8ToString(Module._qm_web_state()));
      return new Function("s", "arg", "return " + body)(s, arg);
    },
    [condition, argument],
    { timeout: HANG_GUARD_MS, polling: 50 },
  );
  return state(page);
}

// Sends the page to the background as a phone does when another app comes up; the profile is saved.
export async function hideAndSave(page) {
  const savesBefore = await page.evaluate(() => Module.qmProfile.saves);
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForFunction(
    (before) => Module.qmProfile.saves > before && !Module.qmProfile.syncing,
    savesBefore,
    { timeout: HANG_GUARD_MS },
  );
  return state(page);
}
