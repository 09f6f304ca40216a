// The offline copy: the page, the program and the asset pack are kept after the first visit, and served from here
// first, so the game starts without a network. The build names the cache after the files' bytes.
//
// The page is kept at install; the program and the pack as the page first loads them through here (the page waits
// for this worker before it loads them), so a first visit downloads each once.
const CACHE = 'pebbleton-__PEBBLETON_VERSION__';
const FILES = ['./', 'index.html', 'app.js', 'manifest.webmanifest', 'icons/icon.svg', 'icons/icon-192.png',
  'icons/icon-512.png'];
const LATER = ['pack.js', 'pebbleton.js', 'pebbleton.wasm', 'pebbleton.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('pebbleton-') && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The address's options do not change the files: ?autoplay finds the cached page.
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    const name = new URL(request.url).pathname.split('/').pop();
    if (response.ok && response.status === 200 && LATER.includes(name)) await cache.put(request, response.clone());
    return response;
  }));
});
