// Writes FILE.br and FILE.gz beside each file of the page that compresses, when missing or older than the file, so
// the server sends them without compressing on request (the asset pack takes seconds at brotli's quality 9).
// Usage: node compress.mjs FOLDER
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg',
  '.txt']);

export function compress(raw, encoding) {
  if (encoding === 'br') {
    return brotliCompressSync(raw, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 9, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
    });
  }
  return gzipSync(raw, { level: 9 });
}

function walk(folder) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) walk(path);
    else if (COMPRESSIBLE.has(extname(path))) {
      const time = statSync(path).mtimeMs;
      for (const encoding of ['br', 'gz']) {
        const packed = `${path}.${encoding}`;
        let fresh = false;
        try {
          fresh = statSync(packed).mtimeMs >= time;
        } catch {}
        if (!fresh) writeFileSync(packed, compress(readFileSync(path), encoding === 'gz' ? 'gzip' : 'br'));
      }
    }
  }
}

if (import.meta.url === `file://${process.argv[1]}`) walk(process.argv[2]);
