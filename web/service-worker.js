// Keeps the page and the programs for use without a network once the page
// has been loaded: every file of the site, listed when the site is built,
// is stored on install and served from the store from then on.
const store = 'contest-programs-@PROJECT_VERSION@';
const files = [@site_files@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(store).then((opened) => opened.addAll(files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => name !== store).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  event.respondWith(caches.match(event.request).then((found) => found ?? fetch(event.request)));
});
