// Makes the served page from the linker's output: `node publish.mjs FROM TO [ICONS]`.
// The .js, .wasm and .data (and the icons and manifest) take names of their content, so that a
// browser may keep them for good; the entry page learns those names and sizes, and the service
// worker the list of files to keep for playing offline. Every file but the PNGs gets a brotli and
// a gzip copy beside it, which the web server sends as they are. TO is replaced whole.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [from, to, icons] = process.argv.slice(2);
if (!from || !to) {
  console.error('usage: node publish.mjs FROM TO [ICONS]');
  process.exit(2);
}
const here = dirname(new URL(import.meta.url).pathname);
const staging = `${to}.new`;
rmSync(staging, { recursive: true, force: true });
mkdirSync(staging, { recursive: true });

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// Writes bytes under a name of their content (stem.HASH.ext); that name.
function publish(bytes, stem, extension) {
  const name = `${stem}.${digest(bytes)}${extension}`;
  writeFileSync(join(staging, name), bytes);
  return name;
}

// The linker's files, by the names index.js asks for.
const files = {};
for (const name of ['index.wasm', 'index.data']) {
  const bytes = readFileSync(join(from, name));
  files[name] = { name: publish(bytes, 'index', extname(name)), size: bytes.length };
}
const script = readFileSync(join(from, 'index.js'));
files['index.js'] = { name: publish(script, 'index', '.js'), size: script.length };

// The icons (drawn by the game, when given) and the manifest that names them. Each fills its square
// and keeps its picture inside the circle that a round mask leaves, so it serves as either kind.
const iconFiles = icons && existsSync(icons) ? readdirSync(icons).filter((name) => name.endsWith('.png')).sort() : [];
const manifest = JSON.parse(readFileSync(join(here, 'manifest.json'), 'utf8'));
manifest.icons = iconFiles.map((icon) => {
  const size = /(\d+)\.png$/.exec(icon)?.[1];
  return { src: publish(readFileSync(join(icons, icon)), basename(icon, '.png'), '.png'), sizes: `${size}x${size}`,
           type: 'image/png', purpose: 'any maskable' };
});
const manifestName = publish(Buffer.from(JSON.stringify(manifest, null, 2)), 'manifest', '.webmanifest');

const kept = [...Object.values(files).map((file) => file.name), manifestName, ...manifest.icons.map((icon) => icon.src)];
const build = digest(Buffer.from(kept.join('\n')));

// The entry page: the shell as the linker wrote it, with the files' names and sizes.
let page = readFileSync(join(from, 'index.html'), 'utf8');
const fill = (marker, value) => {
  if (!page.includes(marker)) throw new Error(`the page has no ${marker}`);
  page = page.replaceAll(marker, value);
};
fill('KELPIRA_FILES', JSON.stringify(files));
fill('KELPIRA_MANIFEST', manifestName);
// The linker's own script tag: the page starts index.js itself once its data is in.
page = page.replace(/<script[^>]*src="index\.js"[^>]*><\/script>/, '');
writeFileSync(join(staging, 'index.html'), page);

// The service worker: this build's files, kept under this build's name.
const worker = readFileSync(join(here, 'service-worker.js'), 'utf8')
  .replace('KELPIRA_BUILD', JSON.stringify(build))
  .replace('KELPIRA_KEPT', JSON.stringify(['./', ...kept]));
writeFileSync(join(staging, 'service-worker.js'), worker);

// Compressed twins of everything that compresses, with the same time as their original.
for (const name of readdirSync(staging)) {
  if (name.endsWith('.png')) continue;
  const bytes = readFileSync(join(staging, name));
  writeFileSync(join(staging, `${name}.br`), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 24,
              [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }));
  writeFileSync(join(staging, `${name}.gz`), gzipSync(bytes, { level: 9 }));
}

rmSync(to, { recursive: true, force: true });
renameSync(staging, to);
console.log(`publish: ${to} (build ${build}): ${kept.join(', ')}`);
