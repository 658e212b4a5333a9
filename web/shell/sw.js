// The page's offline copy: every file of the game is kept in a cache named by the build, so a
// page once loaded starts again with no network; a new build brings a new cache and drops the
// old one. The page's own files are answered from the cache first (they change only with a new
// build, whose new name fetches them again); anything else goes to the network.
"use strict";
var BUILD = "@QUILL_WEB_BUILD@";
var CACHE = "quillstone77-" + BUILD;
var FILES = ["./", "index.html", "quillstone77.js", "quillstone77.wasm", "quillstone77.worker.js",
             "quillstone77.data", "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: "reload" }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("quillstone77-") === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The address with its options (?script=…) is the same page.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: request.mode === "navigate" }).then(function (kept) {
      return kept || fetch(request);
    });
  }));
});
