// page_test.mjs SITE CASES SCREENSHOT NODE_MODULES: every case file through the web page
// in headless Chromium, as a user runs one: the program chosen, the input
// file (or none) and the old output file chosen in their fields, Run
// clicked, the output file downloaded with its button. The exit status,
// standard error, whether the output file is there, and its bytes must be
// what the case expects. Then a run too large to show whole, a run at a
// phone's width, the page opened as a file, and axe-core's checks of the
// page fresh, after a failed run, after the large run and at the phone's
// width and after comparing a contestant's output: no violation and
// nothing it cannot decide. The contestant's output compares as the same
// or shows its first difference. Tab reaches every control in order,
// Enter runs the program, and a run that does not end is stopped with Tab
// and Enter. Nothing may log to the
// console, and every request must find its file. Last, without a network,
// the page must load again and run an example from what its service
// worker keeps. Saves a screenshot of the page after the run of the first
// example in SCREENSHOT, and one at the phone's width beside it (NAME-phone.png). Chromium is the one on PATH, or the one that
// CHROMIUM names; nothing is downloaded. playwright-core and axe-core are
// taken from NODE_MODULES, where npm ci put them.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromiumFrom, serve } from './serve_page.mjs';

const [site, cases, screenshot, modules] = process.argv.slice(2);
if (!modules) {
  console.error('usage: page_test.mjs SITE CASES SCREENSHOT NODE_MODULES');
  process.exit(2);
}
const programs = (await import(join(site, 'programs.js'))).programs;

const server = await serve(site);
const { url } = server;
const browser = await chromiumFrom(modules);
const problems = [];
// A page that reports its errors, what it logs and the requests that find
// nothing.
async function newPage(options = {}, served = true) {
  const opened = await browser.newPage({ acceptDownloads: true, ...options });
  if (!served) return opened; // as a file: the browser says why it runs nothing
  opened.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  opened.on('console', (message) => problems.push(`logged: ${message.text().slice(0, 80)}`));
  opened.on('response', (response) => {
    if (response.status() >= 400) problems.push(`${response.status()} for ${response.url()}`);
  });
  return opened;
}
let page = await newPage();
await page.goto(url);

// axe-core's checks of the page as it stands: every violation, and every
// check that it cannot decide ("needs review"), is a problem.
const axeSource = join(modules, 'axe-core', 'axe.min.js');
async function accessible(when) {
  await page.addScriptTag({ path: axeSource });
  const found = await page.evaluate(async () => {
    const results = await window.axe.run(document);
    const named = (kind) => results[kind].map((rule) =>
      `${rule.id} (${rule.nodes.map((node) => node.target.join(' ')).join(', ')})`);
    return [...named('violations'), ...named('incomplete').map((rule) => `needs review: ${rule}`)];
  });
  for (const rule of found) problems.push(`axe, ${when}: ${rule}`);
}

// Whether the page scrolls sideways.
const sideways = () => page.evaluate(() =>
  document.documentElement.scrollWidth > document.documentElement.clientWidth);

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
await accessible('fresh');
const first = await run();
await page.screenshot({ path: screenshot, fullPage: true });
const expected = readFileSync(join(site, 'examples', programs[0].name,
  `${programs[0].output}.expected`));
if (first.bytes === null || !first.bytes.equals(expected))
  problems.push(`${programs[0].name} example: the output is not the expected one`);

// The contestant's own output file against the run's: the same bytes are
// "identical", others show their first difference.
await page.setChecked('#compare', true);
await page.fill('#mine-text', expected.toString('latin1').replace(/\r\n/g, '\n'));
const same = await page.locator('#comparison').textContent();
if (!same.includes('identical')) problems.push(`your output, the same bytes: "${same}"`);
const wrongFirst = expected[0] === 0x31 ? '2' : '1';
await page.fill('#mine-text', wrongFirst + expected.toString('latin1').slice(1));
const differs = await page.locator('#comparison').textContent();
const byte = String.fromCharCode(expected[0]);
if (!differs.includes(`at offset 0 (line 1, column 1): yours has ${wrongFirst}, this run's has ${byte}`))
  problems.push(`your output, a wrong first byte: "${differs}"`);
await accessible('after comparing your output');
await page.setChecked('#compare', false);

let passed = 0;
let checkedFailed = false;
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
    // Standard error is shown with its CR and LF made visible.
    const err = existsSync(file('err'))
      ? readFileSync(file('err'), 'latin1').replace(`module ${program.name} `, `module ${program.name}.wasm `)
        .replace(/\r/g, '\\r').replace(/\n/g, '\\n\n')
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
    if (err && !checkedFailed) {
      checkedFailed = true;
      await accessible(`after the failed run of ${program.name}/${name}`);
    }
  }
}

// By keyboard alone: Tab goes through every control in the page's order,
// and Enter in the time limit runs the program.
await page.focus('#program');
const order = [];
for (let step = 0; step < 40; step += 1) {
  order.push(await page.evaluate(() => document.activeElement?.id ?? ''));
  await page.keyboard.press('Tab');
}
const controls = ['program', 'input-text', 'line-ends', 'input-file', 'clear-input-file', 'no-input',
  'example', 'old-output', 'old-output-text', 'old-line-ends', 'old-output-file',
  'clear-old-output-file', 'compare', 'mine-text', 'mine-line-ends', 'mine-file',
  'clear-mine-file', 'time-limit', 'run'];
const reached = controls.map((id) => order.indexOf(id));
if (reached.some((at, i) => at < 0 || (i > 0 && at < reached[i - 1])))
  problems.push(`by keyboard: Tab goes ${order.filter((id) => id).join(', ')}`);
await choose(programs[0]);
await page.setChecked('#no-input', false);
await page.evaluate(() => { document.getElementById('run-state').textContent = ''; });
await page.focus('#time-limit');
await page.keyboard.press('Enter');
await page.waitForFunction(() => document.getElementById('run-state').textContent.startsWith('Finished'));

// Stop by keyboard: a run that does not end (its worker, served in place of
// the page's, answers nothing, as a program that loops would not) is
// stopped from the time limit with Tab, which passes over the disabled
// Run, and Enter.
{
  // Not newPage: with its service worker blocked, the browser itself logs so.
  const looping = await browser.newPage({ serviceWorkers: 'block' });
  looping.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await looping.route('**/worker.js', (route) =>
    route.fulfill({ contentType: 'text/javascript', body: 'self.onmessage = () => {};' }));
  await looping.goto(url);
  await looping.waitForFunction(() => document.getElementById('program').options.length > 0);
  await looping.focus('#time-limit');
  await looping.keyboard.press('Enter');
  await looping.waitForFunction(() =>
    document.getElementById('run-state').textContent.startsWith('Running'));
  await looping.keyboard.press('Tab');
  const focused = await looping.evaluate(() => document.activeElement?.id ?? '');
  await looping.keyboard.press('Enter');
  const state = await looping.locator('#run-state').textContent();
  if (focused !== 'stop' || state !== 'Stopped.')
    problems.push(`by keyboard during a run: Tab from the time limit reaches "${focused}", ` +
      `and Enter there gives "${state}"`);
  await looping.close();
}

// An old output file chosen is placed, with its box ticked for it; the
// text is used again once asked for.
await page.setChecked('#old-output', false);
await page.setInputFiles('#old-output-file', join(site, 'LICENSE'));
await page.waitForFunction(() =>
  document.getElementById('old-output-source').textContent.includes('chosen file'));
if (!(await page.isChecked('#old-output'))) problems.push('a chosen old output file is not placed');
await page.click('#clear-old-output-file');
if (!(await page.locator('#old-output-source').textContent()).includes('the text above'))
  problems.push('the old output file does not go back to the text');
await page.setChecked('#old-output', false);

// Time limits in tenths of a second.
if (!(await page.evaluate(() => {
  const limit = document.getElementById('time-limit');
  limit.value = '0.5';
  const valid = limit.checkValidity();
  limit.value = '20';
  return valid;
}))) problems.push('a time limit of 0.5 s is refused');

// The largest pickcheap input, every item taken: the views show their
// first part, the download is whole, and the rest shows when asked for.
const pickcheap = programs.find((program) => program.name === 'pickcheap');
if (pickcheap) {
  await choose(pickcheap);
  const count = 32767;
  const costs = Array.from({ length: count }, (_, i) => String(i % 4)).join(' ');
  await page.fill('#input-text', `${count} ${count}\n${costs}\n`);
  const large = await run();
  const text = await page.locator('#output-text').textContent();
  if (large.bytes === null || large.bytes.length < 150000)
    problems.push(`large run: the download holds ${large.bytes?.length} bytes`);
  else if (text.length > 70 * 1024 || !(await page.locator('#show-all').isVisible()))
    problems.push(`large run: the view shows ${text.length} characters and no control to show all`);
  await accessible('after the large run');
  await page.click('#show-all');
  const all = await page.locator('#output-text').textContent();
  if (large.bytes !== null && all.length < large.bytes.length)
    problems.push('large run: showing all shows less than the output file');
}

// At a phone's width: no sideways scroll, before and after a run.
const desktop = page;
page = await newPage({ viewport: { width: 390, height: 844 } });
await page.goto(url);
await choose(programs[0]);
if (await sideways()) problems.push('390 px wide: the page scrolls sideways');
const phone = await run();
if (phone.bytes === null || !phone.bytes.equals(expected))
  problems.push(`390 px wide: the example of ${programs[0].name} does not run (${phone.state})`);
if (await sideways()) problems.push('390 px wide: the page scrolls sideways after a run');
await page.screenshot({ path: screenshot.replace(/\.png$/, '-phone.png'), fullPage: true });
await accessible('at 390 px wide');
await page.setViewportSize({ width: 320, height: 640 });
if (await sideways()) problems.push('320 px wide: the page scrolls sideways');
await page.close();

// Opened as a file, the page says how to serve it.
page = await newPage({}, false);
await page.goto(`file://${join(site, 'index.html')}`);
const note = page.locator('#serve-note');
if (!(await note.isVisible()) || !(await note.textContent()).includes('python3 -m http.server'))
  problems.push('opened as a file, the page does not say to serve it');
await page.close();
page = desktop;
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
