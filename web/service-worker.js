// Keeps the files of the build being served, so that the game starts with no network after one
// visit. The build's files are named by their content: kept, they never change. The entry page
// is asked of the network first (so a new build is found as soon as it is served) and taken from
// the cache when there is no network. A new build's worker keeps its own files, takes over, and
// lets the older builds' files go.
const build = KELPIRA_BUILD;
const kept = KELPIRA_KEPT;
const cacheName = `kelpira-${build}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(kept)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kelpira-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function entryPage(request) {
  try {
    return await fetch(request);
  } catch (offline) {
    const cached = await caches.match('./', { cacheName });
    if (cached) return cached;
    throw offline;
  }
}

async function keptFile(request) {
  return (await caches.match(request, { cacheName })) ?? fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // The score service and other origins are the network's.
  if (request.method !== 'GET' || url.origin !== location.origin || url.pathname.startsWith('/v1/')) return;
  event.respondWith(request.mode === 'navigate' ? entryPage(request) : keptFile(request));
});
