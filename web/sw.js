// The offline copy: the page, the program and the asset pack are kept after the first visit, and served from here
// first, so the game starts without a network. The build names the cache after the files' bytes.
const CACHE = 'pebbleton-__PEBBLETON_VERSION__';
const FILES = ['./', 'index.html', 'app.js', 'pack.js', 'pebbleton.js', 'pebbleton.wasm', 'pebbleton.data',
  'manifest.webmanifest', 'icons/icon.svg', 'icons/icon-192.png', 'icons/icon-512.png'];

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
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
