// Keeps the page and the programs for use without a network once the page
// has been loaded: every file of the site, listed when the site is built,
// is stored on install, each fetched from the server itself (never from the
// browser's HTTP cache, which may hold an older release), and a new release
// takes over at once, its store named for it. While the server answers, each
// file is asked of it first (revalidated, so that a file changed within a
// release is seen too) and the store keeps the answer; without a network
// the store answers, whatever query the page's address has.
const store = 'contest-programs-@PROJECT_VERSION@';
const files = [@site_files@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(store)
    .then((opened) => opened.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== store)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function answer(request) {
  try {
    const fresh = await fetch(request, { cache: 'no-cache' });
    if (fresh.ok) {
      const kept = fresh.clone();
      // A store that cannot take it (no room) still lets the answer through.
      await caches.open(store).then((opened) => opened.put(request, kept)).catch(() => {});
    }
    return fresh;
  } catch (error) {
    const kept = await caches.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method === 'GET' && new URL(request.url).origin === self.location.origin) {
    event.respondWith(answer(request));
  }
});
