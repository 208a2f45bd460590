// The page's service worker: it keeps this build's files, so a second visit
// plays without the network. The build's id is written in by the build
// (tools/web/stamp_page.py); a new build is a new worker, which fetches the
// new files and lets the old build's go.
const BUILD = "unbuilt";
const CACHE = "vindle4-" + BUILD;
// The page's own files, from its own folder: nothing else is kept or served.
const FILES = ["./", "vindle4.js", "vindle4.wasm", "sunfun.flac", "icon.png", "icon-192.png",
               "icon-512.png", "manifest.webmanifest"];
const scope = new URL(self.registration.scope);
const kept = new Set(FILES.map((f) => new URL(f, scope).href));

// Each file's SHA-256, written in by the build with the id.
const DIGESTS = {};

async function hex(bytes) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

// What the visit has just loaded is taken from the browser's cache, so no
// file comes twice; where that copy is not this build's (an older visit's),
// it is fetched afresh. Nothing is kept that is not the build's own.
async function keep(cache, file) {
  const url = new URL(file, scope);
  for (const mode of ["force-cache", "reload"]) {
    const answer = await fetch(new Request(url, {cache: mode}));
    if (!answer.ok) throw new Error(file + ": " + answer.status);
    if (await hex(await answer.clone().arrayBuffer()) === DIGESTS[file]) {
      await cache.put(url, answer);
      return;
    }
  }
  throw new Error(file + " on the server is not build " + BUILD + "'s");
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
      Promise.all(FILES.map((f) => keep(cache, f)))).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((n) => n.startsWith("vindle4-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page itself under any query (?scale=none) is the kept index.
  const page = request.mode === "navigate" && url.pathname === scope.pathname;
  const key = page ? scope.href : url.origin + url.pathname;
  if (!kept.has(key)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key).then((hit) =>
      hit || fetch(request))));
});
