// The site served over HTTP on a free local port, for the page's test and
// its timing. Files of the site are served as they are, except the ones
// that replaced names (by their path in the site, as 'worker.js'), with
// the text given or, for null, as if they were not there; any request for
// a file that is not there is a 404 and is kept in missing. The files that
// slow names (by path, as replaced) are answered that many milliseconds late.
// With lastModified (a Date), every file is sent with that Last-Modified and
// no Cache-Control, as a server that has run a while sends its files. The
// server's replace(more) replaces more names from then on. /.frame?width=W&height=H
// is a page of the same origin that shows the site's page in a frame of W
// by H CSS px, for a browser whose window cannot be made that narrow.
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
};

export async function serve(site, replaced = {}, slow = {}, { lastModified } = {}) {
  const missing = [];
  const server = createServer((request, response) => {
    const address = new URL(request.url, 'http://x');
    if (address.pathname === '/.frame') {
      const size = (name) => Number(address.searchParams.get(name));
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><html lang="en"><title>frame</title>' +
        '<link rel="icon" href="favicon.svg"><body style="margin:0">' +
        `<iframe src="./" title="page" style="border:0;width:${size('width')}px;` +
        `height:${size('height')}px"></iframe></body></html>`);
      return;
    }
    const path = normalize(decodeURIComponent(address.pathname));
    const name = path.endsWith('/') ? `${path}index.html` : path;
    const file = join(site, name);
    const replacement = replaced[name.slice(1)];
    if (replacement === null ||
      (replacement === undefined && (!file.startsWith(site) || !existsSync(file)))) {
      missing.push(address.pathname);
      response.writeHead(404).end();
      return;
    }
    const answer = () => {
      response.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        ...(lastModified ? { 'Last-Modified': lastModified.toUTCString() } : {}),
      });
      response.end(replacement ?? readFileSync(file));
    };
    if (slow[name.slice(1)] === undefined) answer();
    else setTimeout(answer, slow[name.slice(1)]);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    missing,
    replace: (more) => Object.assign(replaced, more),
    // As a network gone: the port refuses, and open connections end.
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}
