// page_test.mjs SITE CASES SCREENSHOT NODE_MODULES: every case file through the web page
// in headless Chromium, as a user runs one: the program chosen, the input
// file (or none) and the old output file chosen in their fields, Run
// clicked, the output file downloaded with its button. The exit status,
// standard error, whether the output file is there, and its bytes must be
// what the case expects. Last, without a network, the page must load again
// and run an example from what its service worker keeps. Saves a
// screenshot of the page after the run of the first example in SCREENSHOT. Chromium is the one on PATH, or the one
// that CHROMIUM names; nothing is downloaded. playwright-core is taken from
// NODE_MODULES, where npm ci put it.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const [site, cases, screenshot, modules] = process.argv.slice(2);
if (!modules) {
  console.error('usage: page_test.mjs SITE CASES SCREENSHOT NODE_MODULES');
  process.exit(2);
}
const { chromium } = createRequire(join(modules, 'package.json'))('playwright-core');
const programs = (await import(join(site, 'programs.js'))).programs;

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm',
};
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(site, path.endsWith('/') ? `${path}index.html` : path);
  if (!file.startsWith(site) || !existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const executablePath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
// Without these, Chromium keeps calling hosts that a closed network refuses.
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage({ acceptDownloads: true });
const problems = [];
page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
await page.goto(url);

// Runs the page with its fields as they are and returns what it shows.
async function run() {
  await page.click('#run');
  await page.waitForFunction(() => !document.getElementById('run').disabled);
  const shown = async (id) => page.locator(id).textContent();
  const result = {
    state: await shown('#run-state'),
    status: await shown('#exit-status'),
    stderr: await shown('#stderr'),
    output: await shown('#output-state'),
    bytes: null,
  };
  if (await page.locator('#download').isEnabled()) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    result.bytes = readFileSync(await download.path());
  }
  return result;
}

async function choose(program) {
  if ((await page.inputValue('#program')) !== program.name || !(await page.inputValue('#input-text'))) {
    await page.selectOption('#program', program.name);
    const example = readFileSync(join(site, 'examples', program.name, program.input), 'latin1');
    await page.waitForFunction((text) => document.getElementById('input-text').value === text,
      example.replace(/\r\n/g, '\n'));
  }
}

// The example of the first program, as a user first sees the page.
await choose(programs[0]);
const first = await run();
await page.screenshot({ path: screenshot, fullPage: true });
const expected = readFileSync(join(site, 'examples', programs[0].name,
  `${programs[0].output}.expected`));
if (first.bytes === null || !first.bytes.equals(expected))
  problems.push(`${programs[0].name} example: the output is not the expected one`);

let passed = 0;
for (const program of programs) {
  const folder = join(cases, program.name);
  const names = [...new Set(readdirSync(folder).map((file) => file.replace(/\.[^.]*$/, '')))].sort();
  for (const name of names) {
    const file = (suffix) => join(folder, `${name}.${suffix}`);
    await choose(program);
    if (existsSync(file('in'))) {
      await page.setChecked('#no-input', false);
      await page.setInputFiles('#input-file', file('in'));
      await page.waitForFunction(() =>
        document.getElementById('input-source').textContent.includes('chosen file'));
    } else {
      await page.setChecked('#no-input', true);
    }
    if (existsSync(file('old'))) {
      await page.setChecked('#old-output', true);
      await page.setInputFiles('#old-output-file', file('old'));
      await page.waitForFunction(() =>
        document.getElementById('old-output-source').textContent.includes('chosen file'));
    } else {
      await page.setChecked('#old-output', false);
    }
    const got = await run();
    const wrong = [];
    const err = existsSync(file('err'))
      ? readFileSync(file('err'), 'latin1').replace(`module ${program.name} `, `module ${program.name}.wasm `)
      : '';
    if (got.status !== (err ? '1' : '0')) wrong.push(`exit status ${got.status} (${got.state})`);
    if (got.stderr !== err) wrong.push(`standard error ${JSON.stringify(got.stderr)}`);
    if (existsSync(file('out'))) {
      if (got.bytes === null) wrong.push(`no output file (${got.output})`);
      else if (!got.bytes.equals(readFileSync(file('out')))) wrong.push('other output bytes');
    } else if (!got.output.includes('not there')) {
      wrong.push(`an output file (${got.output})`);
    }
    if (wrong.length > 0) problems.push(`${program.name}/${name}: ${wrong.join('; ')}`);
    else passed += 1;
  }
}
// Without a network, once loaded: the page and the programs come from the
// service worker's store.
try {
  await page.evaluate(() => Promise.race([navigator.serviceWorker.ready,
    new Promise((_, fail) => setTimeout(() => fail(new Error('no service worker')), 10000))]));
  await page.context().setOffline(true);
  await page.reload();
  await choose(programs[0]);
  const offline = await run();
  if (offline.bytes === null || !offline.bytes.equals(expected))
    problems.push(`offline: the example of ${programs[0].name} does not run (${offline.state})`);
} catch (error) {
  problems.push(`offline: ${error.message.split('\n')[0]}`);
}
await page.context().setOffline(false);

await browser.close();
server.close();
for (const problem of problems) console.log(`FAILED ${problem}`);
console.log(`${passed} passed, ${problems.length} failed`);
process.exit(problems.length > 0 ? 1 : 0);
