// The page's service worker: keeps one build of the page (its HTML, the code, the data packages,
// the manifest and the icons) in a cache named by the build's content hash and serves the page from
// it, so the game starts without a network. The page build (cmake/web_page.py) writes BUILD and
// FILES, the SHA-256 of every file by name, above this text.
//
// A newer build is another worker (its hash differs): it fetches its files whole, checks each one
// against its hash and only then holds a cache; it takes over when a page of the old build has
// loaded everything it needs and asks for it (shell.html) or when no such page is open. It then
// deletes the old cache. A page is thus served by one build from start to end, never the code of
// one with the data of another; the profile lives in IndexedDB and is not touched.
const CACHE_PREFIX = "quillmarsh-";
const CACHE = CACHE_PREFIX + BUILD;
const TAKE_OVER = "take over";

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

async function fetchOfThisBuild(name) {
  // Past the browser's HTTP cache, which may still hold the files of another build.
  const response = await fetch(new Request(name, { cache: "no-cache" }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
  if (hex(digest) !== FILES[name]) throw new Error(`${name} is not the file of build ${BUILD}`);
  return response;
}

async function install() {
  const responses = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fetchOfThisBuild(name)]));
  try {
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
  } catch (error) {
    // Full storage: no half cache is left behind; the page loads from the network.
    await caches.delete(CACHE);
    throw error;
  }
}

async function activate() {
  for (const name of await caches.keys()) {
    if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
  }
  await self.clients.claim();
}

// The file of the page a request asks for, or null for anything else.
function pageFile(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || "index.html";
  return Object.hasOwn(FILES, name) ? name : null;
}

self.addEventListener("install", (event) => event.waitUntil(install()));
self.addEventListener("activate", (event) => event.waitUntil(activate()));
self.addEventListener("message", (event) => {
  if (event.data === TAKE_OVER) self.skipWaiting();
});
self.addEventListener("fetch", (event) => {
  const name = pageFile(event.request);
  if (name === null) return;
  event.respondWith(caches.match(name, { cacheName: CACHE }).then((cached) => cached || fetch(event.request)));
});
