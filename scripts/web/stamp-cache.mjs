// Names the service worker's cache after the bytes of the page's files, so a new build replaces the offline copy
// and an unchanged one keeps it. Usage: node stamp-cache.mjs BUILD_WEB_FOLDER
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const folder = process.argv[2];
const files = ['index.html', 'app.js', 'pack.js', 'pebbleton.js', 'pebbleton.wasm', 'pebbleton.data',
  'manifest.webmanifest'];
const hash = createHash('sha256');
for (const name of files) hash.update(readFileSync(join(folder, name)));
const worker = join(folder, 'sw.js');
const source = readFileSync(new URL('../../web/sw.js', import.meta.url), 'utf8');
const stamped = source.replace('__PEBBLETON_VERSION__', hash.digest('hex').slice(0, 16));
let current = '';
try {
  current = readFileSync(worker, 'utf8');
} catch {}
if (current !== stamped) writeFileSync(worker, stamped);
