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

self.addEventListener("install", (event) => {
  // Asked of the server again, so a new build's worker never keeps an old
  // build's file; what the visit has just loaded costs only a 304.
  event.waitUntil(caches.open(CACHE).then((cache) =>
      cache.addAll(FILES.map((f) => new Request(new URL(f, scope), {cache: "no-cache"}))))
      .then(() => self.skipWaiting()));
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
