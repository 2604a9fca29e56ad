// The page's service worker: keeps the page's files so that it loads with no network once it has
// loaded, and takes the new files when they change (this file changes with them: the build writes a
// digest of them all into it).
'use strict';
var VERSION = '@TORVANE_SITE_VERSION@';
var FILES = [@TORVANE_SITE_FILES@];
var CACHE = 'torvane-' + VERSION;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

// The new files replace the old at once: the next load of any tab uses them.
self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('torvane-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's files from the cache (the page itself whatever its ?keys=), anything else from the network.
self.addEventListener('fetch', function (e) {
  var url = new URL(e.request.url);
  var scope = new URL(self.registration.scope).pathname;
  if (e.request.method !== 'GET' || url.origin !== location.origin || url.pathname.indexOf(scope) !== 0) return;
  var name = url.pathname.slice(scope.length) || 'index.html';
  if (FILES.indexOf(name) < 0) return;
  e.respondWith(caches.open(CACHE).then(function (cache) { return cache.match(name); }).then(function (hit) {
    return hit || fetch(e.request);
  }));
});
