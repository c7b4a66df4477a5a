// page_timing.mjs ENGINE SITE NODE_MODULES WASI_RUN [RUNS]: the time from
// Run to the result in the web page, for divchain on 10000 values, against
// the same program run by wasi-run as a whole process (Node's start, the
// module's compilation, the run). The page is served over HTTP and driven
// in the browser engine named (chromium, firefox or webkit, as the page's
// test drives them; webkit on a display); the time is taken in the page,
// from the click on Run to the status that says it finished. Prints the median, the least
// and the most of RUNS runs (default 15) after one warm-up, and the ratio
// of the medians. Run by bench/run where the web page is built; never by
// the tests.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from '../tests/web/browsers.mjs';
import { serve } from '../tests/web/serve_page.mjs';

const [engine, site, modules, wasiRun, runsWord] = process.argv.slice(2);
if (!wasiRun) {
  console.error('usage: page_timing.mjs ENGINE SITE NODE_MODULES WASI_RUN [RUNS]');
  process.exit(2);
}
const runs = Number(runsWord ?? 15);

// 10000 values of every sign and size, the same on every run.
let seed = 7;
const next = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed;
};
const values = Array.from({ length: 10000 }, () =>
  (next() % 2 === 0 ? 1 : -1) * (next() % 3 === 0 ? next() % 2000000000 : 1 + (next() % 50)));
const input = `10000\r\n${values.join(' ')}\r\n`;

const summary = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], least: sorted[0], most: sorted.at(-1) };
};

// The page: divchain chosen, the input put in its text.
const server = await serve(site);
const downloads = mkdtempSync(join(tmpdir(), 'page-timing-downloads-'));
const browser = await launch(engine, modules, downloads);
const page = await browser.newPage();
await page.goto(server.url);
const example = readFileSync(join(site, 'examples', 'divchain', 'Chain.in'), 'latin1');
const set = (id, to) => page.evaluate(([name, value]) => {
  const element = document.getElementById(name);
  if (typeof value === 'boolean') element.checked = value;
  else element.value = value;
  element.dispatchEvent(new Event('change', { bubbles: true }));
  element.dispatchEvent(new Event('input', { bubbles: true }));
}, [id, to]);
// Its example loads first, and is then replaced. The wait is made here, a
// look at a time: WebKit's driver now and then never ends a script that
// waits in the page.
const [shown, text] = [example, input].map((bytes) => bytes.replace(/\r\n/g, '\n'));
await set('program', 'divchain');
for (const end = Date.now() + 60000;
  (await page.evaluate(() => document.getElementById('input-text').value)) !== shown;) {
  if (Date.now() > end) throw new Error('the example of divchain never loaded');
  await new Promise((resolve) => setTimeout(resolve, 20));
}
await set('no-input', false);
await set('input-text', text);
const pageTimes = [];
for (let run = 0; run <= runs; run += 1) {
  const ms = await page.evaluate(() => new Promise((resolve) => {
    const state = document.getElementById('run-state');
    const observer = new MutationObserver(() => {
      if (!state.textContent.startsWith('Finished')) return;
      observer.disconnect();
      resolve(performance.now() - start);
    });
    observer.observe(state, { childList: true, characterData: true, subtree: true });
    const start = performance.now();
    document.getElementById('run').click();
  }));
  if (run > 0) pageTimes.push(ms);
}
const pageOutput = await page.evaluate(() => document.getElementById('output-text').textContent);
await browser.close();
server.close();
rmSync(downloads, { recursive: true });

// wasi-run in a folder of its own, as a whole process.
const folder = mkdtempSync(join(tmpdir(), 'page-timing-'));
writeFileSync(join(folder, 'Chain.in'), input);
const processTimes = [];
for (let run = 0; run <= runs; run += 1) {
  const start = process.hrtime.bigint();
  const result = spawnSync(wasiRun, [join(site, 'divchain.wasm')], { cwd: folder, stdio: 'ignore' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`wasi-run exited with ${result.status}`);
  if (run > 0) processTimes.push(ms);
}
const processOutput = readFileSync(join(folder, 'Chain.out'), 'latin1');
rmSync(folder, { recursive: true });

const inPage = summary(pageTimes);
const whole = summary(processTimes);
console.log(`divchain on 10000 values, ${runs} runs after one warm-up: the web page in ${engine}, ` +
  'from Run to the result, against wasi-run as a whole process.\n');
console.log('| | median ms | least ms | most ms |\n|---|---:|---:|---:|');
console.log(`| the page, Run to the result | ${inPage.median.toFixed(1)} | ` +
  `${inPage.least.toFixed(1)} | ${inPage.most.toFixed(1)} |`);
console.log(`| wasi-run, whole process | ${whole.median.toFixed(1)} | ${whole.least.toFixed(1)} | ` +
  `${whole.most.toFixed(1)} |`);
// The page's text view shows CR as \r and LF as \n before its line break.
const shownOutput = processOutput.replace(/\r/g, '\\r').replace(/\n/g, '\\n\n');
const same = pageOutput.startsWith(shownOutput.slice(0, 64));
console.log(`\nratio of the medians: ${(inPage.median / whole.median).toFixed(2)}; ` +
  `the page shows the same answer: ${same ? 'yes' : 'NO'}`);
