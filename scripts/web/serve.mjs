// Serves build/web on 127.0.0.1 (or --host ADDR) at a free port (or --port N), with each file's content type and
// brotli or gzip compression as the browser accepts; prints the address. Only files inside the folder are served.
// Usage: node serve.mjs FOLDER [--host ADDR] [--port N] [--count]   (--count: one "sent BYTES PATH" line a response)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

import { COMPRESSIBLE, compress } from './compress.mjs';

const argv = process.argv.slice(2);
const folder = normalize(argv[0] ?? '.');
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 && argv[at + 1] !== undefined ? argv[at + 1] : fallback;
};
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '0'));
const count = argv.includes('--count');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// Compressed once per file version (its size and time), so a rebuild while serving is picked up; the build's own
// compressed copies (scripts/web/compress.mjs) are taken when they are as new as the file.
const packed = new Map();
async function body(path, encoding) {
  const info = await stat(path);
  if (!info.isFile()) return null;
  const key = `${path}\n${encoding}`;
  const version = `${info.size}:${info.mtimeMs}`;
  const hit = packed.get(key);
  if (hit && hit.version === version) return hit.bytes;
  let bytes = null;
  if (encoding) {
    const ready = `${path}.${encoding === 'gzip' ? 'gz' : 'br'}`;
    try {
      if ((await stat(ready)).mtimeMs >= info.mtimeMs) bytes = await readFile(ready);
    } catch {}
  }
  if (!bytes) bytes = encoding ? compress(await readFile(path), encoding) : await readFile(path);
  packed.set(key, { version, bytes });
  return bytes;
}

const server = createServer(async (request, response) => {
  try {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(folder, path));
    if (file !== folder && !file.startsWith(folder.endsWith(sep) ? folder : folder + sep)) {
      response.writeHead(403).end();
      return;
    }
    const type = TYPES[extname(file)] ?? 'application/octet-stream';
    const accepts = String(request.headers['accept-encoding'] ?? '');
    const encoding = !COMPRESSIBLE.has(extname(file)) ? '' : /\bbr\b/.test(accepts) ? 'br'
      : /\bgzip\b/.test(accepts) ? 'gzip' : '';
    const bytes = await body(file, encoding);
    if (!bytes) {
      response.writeHead(404).end();
      return;
    }
    // The service worker's copy of a file the page has just loaded costs a question, not the file again.
    const tag = `"${(await stat(file)).mtimeMs.toString(36)}-${bytes.length.toString(36)}-${encoding || 'raw'}"`;
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' }).end();
      if (count) console.log(`sent 0 ${path}`);
      return;
    }
    const headers = {
      'Content-Type': type,
      'Content-Length': bytes.length,
      // Always asked again: the service worker keeps the offline copy, not the browser's HTTP cache.
      'Cache-Control': 'no-cache',
      ETag: tag,
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : bytes);
    if (count) console.log(`sent ${request.method === 'HEAD' ? 0 : bytes.length} ${path}`);
  } catch (error) {
    response.writeHead(error.code === 'ENOENT' || error.code === 'ENOTDIR' ? 404 : 500).end();
  }
});

server.listen(port, host, () => {
  const { address, port: bound } = server.address();
  const shown = address.includes(':') ? `[${address}]` : address;
  console.log(`Pebbleton 3D is served at http://${shown}:${bound}/ (Ctrl-C stops it)`);
});
