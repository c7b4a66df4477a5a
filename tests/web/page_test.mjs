// page_test.mjs ENGINE SITE CASES SCREENSHOT NODE_MODULES RUNNER REFERENCE:
// every case file
// through the web page in one browser engine (chromium, firefox or webkit:
// see browsers.mjs), as a user runs one: the program chosen, the input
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
// and Enter. Nothing may log to the console (where the engine's driver
// hears it: not in WebKit), and every request must find its file. Last,
// with the server gone, the page must load again and run an example from
// what its service worker keeps. Saves a screenshot of the page after the
// run of the first example in SCREENSHOT, and one at the phone's width
// beside it (NAME-phone.png). axe-core, like the drivers, is taken from
// NODE_MODULES, where npm ci put it. The test data that the page makes
// must unzip to the files that the native runner RUNNER writes with
// --generate for the same count and seed, with the programs in REFERENCE as
// its reference, and its entries must bear one fixed time. The line under
// the input must say whether it meets the program's rules, as RUNNER's
// --validate says it of the same file.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { launch } from './browsers.mjs';
import { serve } from './serve_page.mjs';

const [engine, site, cases, screenshot, modules, runner, reference] = process.argv.slice(2);
if (!reference) {
  console.error('usage: page_test.mjs ENGINE SITE CASES SCREENSHOT NODE_MODULES RUNNER REFERENCE');
  process.exit(2);
}
// The page's table of programs, a module whose file name does not say so:
// imported from its text, since Node.js before 20.19 takes a .js file
// outside a package of modules as CommonJS.
const table = readFileSync(join(site, 'programs.js'), 'utf8');
const { programs } = await import(`data:text/javascript,${encodeURIComponent(table)}`);

const server = await serve(site);
const { url } = server;
const downloads = mkdtempSync(join(tmpdir(), `page-test-${engine}-`));
const browser = await launch(engine, modules, downloads);
const problems = [];
// A page whose problems are kept, each with the step of the test it came in.
let step = 'the desktop page';
// The browser's own line about the example that the test makes a 404 is
// not the page's.
const lostExample = 'an example that cannot be fetched';
const newPage = (size = {}) => browser.newPage({
  ...size,
  onProblem: (problem) => {
    if (step !== lostExample || !/\b404\b/.test(problem)) problems.push(`${problem} (${step})`);
  },
});
let page = await newPage();
await page.goto(url);

// What the page shows, and the fields set as a user sets them: a box is
// clicked if it is not as wanted; a text or a list is given its value and
// told so, as by typing or choosing.
const text = (selector) => page.evaluate((id) => document.querySelector(id).textContent, selector);
const value = (selector) => page.evaluate((id) => document.querySelector(id).value, selector);
const ticked = (selector) => page.evaluate((id) => document.querySelector(id).checked, selector);
const enabled = (selector) => page.evaluate((id) => !document.querySelector(id).disabled, selector);
const visible = (selector) => page.evaluate((id) => {
  const element = document.querySelector(id);
  return element !== null && !element.closest('[hidden]') && element.getClientRects().length > 0;
}, selector);
const focus = (selector) => page.evaluate((id) => document.querySelector(id).focus(), selector);
async function tick(selector, on) {
  if ((await ticked(selector)) !== on) await page.click(selector);
}
const fill = (selector, wanted) => page.evaluate(([id, to]) => {
  const element = document.querySelector(id);
  element.value = to;
  element.dispatchEvent(new Event('input', { bubbles: true }));
  element.dispatchEvent(new Event('change', { bubbles: true }));
}, [selector, wanted]);
// Waits until fn(arg) in the page is true, for a minute at most.
async function until(fn, arg) {
  for (const end = Date.now() + 60000; Date.now() < end;) {
    if (await page.evaluate(fn, arg)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${fn}`);
}

// axe-core's checks of the page as it stands: every violation, and every
// check that it cannot decide ("needs review"), is a problem.
const axeSource = readFileSync(join(modules, 'axe-core', 'axe.min.js'), 'utf8');
async function accessible(when) {
  const found = await page.evaluate(async (source) => {
    if (!window.axe) {
      const script = document.createElement('script');
      script.textContent = source;
      document.head.append(script);
    }
    const results = await window.axe.run(document);
    const named = (kind) => results[kind].map((rule) =>
      `${rule.id} (${rule.nodes.map((node) => node.target.join(' ')).join(', ')})`);
    return [...named('violations'), ...named('incomplete').map((rule) => `needs review: ${rule}`)];
  }, axeSource);
  for (const rule of found) problems.push(`axe, ${when}: ${rule}`);
}

// Whether the page scrolls sideways.
const sideways = () => page.evaluate(() =>
  document.documentElement.scrollWidth > document.documentElement.clientWidth);

// Runs the page with its fields as they are and returns what it shows.
async function run() {
  await page.click('#run');
  await until(() => !document.getElementById('run').disabled);
  // Focus goes to the result, not to the page's body.
  const focused = await page.evaluate(() => document.activeElement?.id ?? '');
  if (focused !== 'result-heading') problems.push(`after a run, focus is on "${focused}"`);
  const result = {
    state: await text('#run-state'),
    status: await text('#exit-status'),
    stderr: await text('#stderr'),
    output: await text('#output-state'),
    bytes: null,
  };
  if (await enabled('#download')) {
    const saved = await page.download('#download');
    result.bytes = saved.bytes;
    const program = await value('#program');
    const name = programs.find((listed) => listed.name === program).output;
    if (saved.name !== name)
      problems.push(`${program}: the download is named ${saved.name}, not ${name}`);
  }
  return result;
}

const sized = (n) => (n === 1 ? '1 byte' : `${n} bytes`);
// The comparison with your output file once it has settled after typing.
async function comparison() {
  await until(() => document.getElementById('comparison').textContent !== '');
  return text('#comparison');
}

async function choose(program) {
  await until(() => document.getElementById('program').options.length > 0);
  if ((await value('#program')) !== program.name || !(await value('#input-text'))) {
    await fill('#program', program.name);
    const example = readFileSync(join(site, 'examples', program.name, program.input), 'latin1');
    await until((wanted) => document.getElementById('input-text').value === wanted,
      example.replace(/\r\n/g, '\n'));
  }
}

// The example of the first program, as a user first sees the page: no
// empty box of the result is a Tab stop, and no two controls have one name.
await choose(programs[0]);
await accessible('fresh');
const emptyStops = await page.evaluate(() => [...document.querySelectorAll('[tabindex="0"]')]
  .filter((element) => element.textContent === '' && !element.closest('[hidden]'))
  .map((element) => element.id));
if (emptyStops.length > 0) problems.push(`empty Tab stops before a run: ${emptyStops.join(', ')}`);
const names = await page.evaluate(() => [...document.querySelectorAll('input, select, textarea, button')]
  .map((control) => (control.labels?.[0] ?? control).textContent.trim()));
const twice = names.filter((name, i) => names.indexOf(name) !== i);
if (twice.length > 0) problems.push(`controls with one name: ${[...new Set(twice)].join('; ')}`);
const first = await run();
await page.screenshot(screenshot);
const expected = readFileSync(join(site, 'examples', programs[0].name,
  `${programs[0].output}.expected`));
if (first.bytes === null || !first.bytes.equals(expected))
  problems.push(`${programs[0].name} example: the output is not the expected one`);

// The contestant's own output file against the run's: the same bytes are
// "identical", others show their first difference.
// Typed text is compared as typed (its line ends LF) unless CR LF is asked
// for; an output that is a prefix of the run's, or longer, differs where
// one ends, with both lengths; a difference on line 2 has its line and
// column. With the example of a program whose output has two lines.
const lined = programs.find((program) => readFileSync(join(site, 'examples', program.name,
  `${program.output}.expected`)).includes('\r\n')) ?? programs[0];
await choose(lined);
await run();
const linedOutput = readFileSync(join(site, 'examples', lined.name, `${lined.output}.expected`));
await tick('#compare', true);
const typed = linedOutput.toString('latin1').replace(/\r\n/g, '\n');
await fill('#mine-line-ends', 'crlf');
await fill('#mine-text', typed);
const same = await comparison();
if (!same.includes('identical')) problems.push(`your output, the same bytes: "${same}"`);
await fill('#mine-line-ends', 'lf');
const lineEnds = await comparison();
if (!/ at offset \d+ \(line 1, column \d+\): yours has an LF \(byte 10\), this run's has a CR \(byte 13\)/.test(lineEnds))
  problems.push(`your output as typed, with LF line ends: "${lineEnds}"`);
await fill('#mine-line-ends', 'crlf');
const wrongFirst = linedOutput[0] === 0x31 ? '2' : '1';
await fill('#mine-text', wrongFirst + typed.slice(1));
const differs = await comparison();
const byte = String.fromCharCode(linedOutput[0]);
if (!differs.includes(`at offset 0 (line 1, column 1): yours has "${wrongFirst}", this run's has "${byte}"`))
  problems.push(`your output, a wrong first byte: "${differs}"`);
const excerpt = await text('#difference');
if (!excerpt.startsWith(`yours:      ${wrongFirst}`))
  problems.push(`your output, a wrong first byte, shown as "${excerpt.split('\n')[0]}"`);
const lines = linedOutput.toString('latin1');
const secondLine = lines.indexOf('\n') + 1;
if (secondLine > 0 && secondLine < lines.length) {
  const other = lines[secondLine] === '9' ? '8' : '9';
  await fill('#mine-text', (lines.slice(0, secondLine) + other + lines.slice(secondLine + 1)).replace(/\r\n/g, '\n'));
  const second = await comparison();
  if (!second.includes(`at offset ${secondLine} (line 2, column 1): yours has "${other}"`))
    problems.push(`your output, a wrong byte on line 2: "${second}"`);
}
for (const [mine, at] of [[`${typed}x`, linedOutput.length], [typed.slice(0, -1), linedOutput.length - 1]]) {
  await fill('#mine-text', mine);
  const ends = await comparison();
  const mineSize = linedOutput.length + (mine.length - typed.length);
  if (!ends.includes(`at offset ${at} `) ||
    !ends.includes(`Yours has ${sized(mineSize)}, this run's ${sized(linedOutput.length)}.`))
    problems.push(`your output, ${mineSize} bytes against ${linedOutput.length}: "${ends}"`);
}
await accessible('after comparing your output');
await tick('#compare', false);

let passed = 0;
let checkedFailed = false;
for (const program of programs) {
  const folder = join(cases, program.name);
  const names = [...new Set(readdirSync(folder).map((file) => file.replace(/\.[^.]*$/, '')))].sort();
  for (const name of names) {
    const file = (suffix) => join(folder, `${name}.${suffix}`);
    await choose(program);
    // A file is chosen after the last one is let go, and the run waits
    // until the page has read it: its source then says so.
    const chosen = async (field, clear, source, path) => {
      await page.click(clear);
      await page.setFile(field, path);
      await until(([id, said]) => document.getElementById(id).textContent.endsWith(said),
        [source, `the chosen file ${basename(path)}, ${sized(statSync(path).size)}.`]);
    };
    if (existsSync(file('in'))) {
      await tick('#no-input', false);
      await chosen('#input-file', '#clear-input-file', 'input-source', file('in'));
    } else {
      await tick('#no-input', true);
    }
    if (existsSync(file('old'))) {
      await tick('#old-output', true);
      await chosen('#old-output-file', '#clear-old-output-file', 'old-output-source', file('old'));
    } else {
      await tick('#old-output', false);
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
await focus('#program');
const order = [];
for (let tab = 0; tab < 40; tab += 1) {
  order.push(await page.evaluate(() => document.activeElement?.id ?? ''));
  await page.press('Tab');
}
const controls = ['program', 'input-text', 'line-ends', 'input-file', 'clear-input-file', 'no-input',
  'example', 'old-output', 'old-output-text', 'old-line-ends', 'old-output-file',
  'clear-old-output-file', 'compare', 'mine-text', 'mine-line-ends', 'mine-file',
  'clear-mine-file', 'time-limit', 'run', 'data-count', 'data-seed', 'data-valid', 'make-data'];
const reached = controls.map((id) => order.indexOf(id));
if (reached.some((at, i) => at < 0 || (i > 0 && at < reached[i - 1])))
  problems.push(`by keyboard: Tab goes ${order.filter((id) => id).join(', ')}`);
await choose(programs[0]);
await tick('#no-input', false);
await page.evaluate(() => { document.getElementById('run-state').textContent = ''; });
await focus('#time-limit');
await page.press('Enter');
await until(() => document.getElementById('run-state').textContent.startsWith('Finished'));

// An old output file chosen is placed, with its box ticked for it; the
// text is used again once asked for.
await tick('#old-output', false);
await page.setFile('#old-output-file', join(site, 'LICENSE'));
await until(() =>
  document.getElementById('old-output-source').textContent.includes('chosen file'));
if (!(await ticked('#old-output'))) problems.push('a chosen old output file is not placed');
await page.click('#clear-old-output-file');
if (!(await text('#old-output-source')).includes('the text above'))
  problems.push('the old output file does not go back to the text');
await tick('#old-output', false);

// Time limits in tenths of a second.
if (!(await page.evaluate(() => {
  const limit = document.getElementById('time-limit');
  limit.value = '0.5';
  const valid = limit.checkValidity();
  limit.value = '20';
  return valid;
}))) problems.push('a time limit of 0.5 s is refused');

// The line under the input says whether it meets the chosen program's rules,
// once the typing stops, and that there are none without an input file.
const pickcheap = programs.find((program) => program.name === 'pickcheap');
// Waits for the line under the input to say wanted.
async function rulesSay(wanted, what) {
  try {
    await until((w) => document.getElementById('input-rules').textContent === w, wanted);
  } catch {
    problems.push(`${what}: the line under the input says "${await text('#input-rules')}", not "${wanted}"`);
  }
}
step = 'the rules of the input';
if (pickcheap) {
  await choose(pickcheap);
  await rulesSay("Within pickcheap's rules.", 'the example');
  await fill('#input-text', '3 9\n4 10001 5\n');
  await rulesSay("Outside pickcheap's rules at line 2, column 3 (byte 7): cost 2, 10001, is above 10000.",
    'a cost past 10000');
  await tick('#no-input', true);
  await rulesSay('No input file: there are no rules to check.', 'no input file');
  await tick('#no-input', false);
}

// The largest pickcheap input, every item taken: the views show their
// first part, the download is whole, and the rest shows when asked for.
if (pickcheap) {
  await choose(pickcheap);
  const count = 32767;
  const costs = Array.from({ length: count }, (_, i) => String(i % 4)).join(' ');
  await fill('#input-text', `${count} ${count}\n${costs}\n`);
  const large = await run();
  const shown = await text('#output-text');
  if (large.bytes === null || large.bytes.length < 150000)
    problems.push(`large run: the download holds ${large.bytes?.length} bytes`);
  else if (shown.length > 70 * 1024 || !(await visible('#show-all')))
    problems.push(`large run: the view shows ${shown.length} characters and no control to show all`);
  await accessible('after the large run');
  await page.click('#show-all');
  const all = await text('#output-text');
  if (large.bytes !== null && all.length < large.bytes.length)
    problems.push('large run: showing all shows less than the output file');
}

// The result belongs to its run: another program chosen clears it, so that
// nothing of one program's run is downloaded under another's name. An old
// output file that is a prefix of what the run writes was written by it.
step = 'the result of a run';
{
  const one = lined;
  const other = programs.find((program) => program !== lined);
  await choose(one);
  await tick('#no-input', false);
  await tick('#old-output', true);
  await fill('#old-line-ends', 'crlf');
  const written = linedOutput.subarray(0, linedOutput.length - 2).toString('latin1');
  await page.click('#clear-old-output-file');
  await fill('#old-output-text', written.replace(/\r\n/g, '\n'));
  const prefix = await run();
  if (!prefix.output.includes('written by this run'))
    problems.push(`an old output file that is a prefix of the run's: "${prefix.output}"`);
  await tick('#old-output', false);
  await choose(other);
  if ((await enabled('#download')) || (await text('#exit-status')) !== '-')
    problems.push(`another program chosen after a run of ${one.name}: its result stays`);
}

// Files are read as bytes, never put whole into a text box: a dropped file
// of 100 MB leaves the input's text as it was and is answered within a
// second; a file chosen again after it changed is read again; Run waits
// for a file being read (300 MB), and a run names the input it ran.
step = 'files as bytes';
{
  await choose(programs.find((program) => program.name === 'pickcheap') ?? programs[0]);
  await tick('#no-input', false);
  const program = await value('#program');
  const listed = programs.find((p) => p.name === program);
  const example = readFileSync(join(site, 'examples', program, listed.input));
  const answer = readFileSync(join(site, 'examples', program, `${listed.output}.expected`));
  const before = await value('#input-text');
  const took = await page.evaluate(async (head) => {
    const bytes = new Uint8Array(100 * 1000 * 1000).fill(32);
    bytes.set(new TextEncoder().encode(head));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'dropped.in'));
    const start = performance.now();
    document.getElementById('input-text').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    while (!document.getElementById('input-source').textContent.includes('dropped.in, 100000000 bytes'))
      await new Promise((resolve) => setTimeout(resolve, 20));
    return performance.now() - start;
  }, example.toString('latin1'));
  console.log(`${engine}: a dropped file of 100 MB taken in ${Math.round(took)} ms`);
  if (took > 1000) problems.push(`a dropped file of 100 MB took ${Math.round(took)} ms to be taken`);
  if ((await value('#input-text')) !== before) problems.push('a dropped file changed the input\'s text');
  const dropped = await run();
  if (dropped.bytes === null || !dropped.bytes.equals(answer) ||
    !(await text('#input-used')).includes('the chosen file dropped.in, 100000000 bytes'))
    problems.push(`the run of a dropped file: ${dropped.state}; input "${await text('#input-used')}"`);

  const work = mkdtempSync(join(tmpdir(), 'page-test-files-'));
  const again = join(work, listed.input);
  writeFileSync(again, example);
  await page.setFile('#input-file', again);
  await until((name) => document.getElementById('input-source').textContent.includes(name),
    `${listed.input}, ${sized(example.length)}`);
  writeFileSync(again, Buffer.concat([example, Buffer.from('\r\n\r\n')]));
  await page.setFile('#input-file', again);
  try {
    await until((name) => document.getElementById('input-source').textContent.includes(name),
      `${listed.input}, ${sized(example.length + 4)}`);
  } catch {
    problems.push(`a file chosen again after it changed: "${await text('#input-source')}"`);
  }

  const large = join(work, 'large.in');
  writeFileSync(large, example);
  execFileSync('truncate', ['-s', String(300 * 1000 * 1000), large]);
  await page.evaluate(() => { document.getElementById('input-used').textContent = '-'; });
  await page.setFile('#input-file', large);
  await page.click('#run');
  await until(() => !document.getElementById('input-source').textContent.startsWith('Reading') &&
    !document.getElementById('run').disabled);
  const ran = await text('#input-used');
  if (ran !== '-' && !ran.includes('the chosen file large.in'))
    problems.push(`Run pressed while a file was read ran "${ran}"`);
  // A file that cannot be read (Chromium reads no file of 3 GB as one
  // buffer): said so, with nothing run in its place.
  if (engine === 'chromium') {
    const huge = join(work, 'huge.in');
    writeFileSync(huge, '');
    execFileSync('truncate', ['-s', String(3 * 1024 * 1024 * 1024), huge]);
    await page.setFile('#input-file', huge);
    try {
      await until(() => document.getElementById('input-source').textContent.includes('could not be read'));
      await page.evaluate(() => { document.getElementById('input-used').textContent = '-'; });
      await page.click('#run');
      if ((await text('#input-used')) !== '-' || !(await text('#run-state')).startsWith('Not run'))
        problems.push(`a file that cannot be read: Run gives "${await text('#run-state')}"`);
    } catch {
      problems.push(`a file that cannot be read: "${await text('#input-source')}"`);
    }
  }
  rmSync(work, { recursive: true, force: true });
  await page.click('#clear-input-file');
}

// Test data: for each program, a few inputs (within the rules for the
// second) made by the page and by the native runner, file for file the
// same, in a zip whose every entry has the same fixed time (1980-01-01
// 00:00, as zipinfo shows it), so that the same data gives the same zip.
step = 'making test data';
// Every file under folder, by its path there, with its bytes.
const tree = (folder, under = '') => readdirSync(join(folder, under), { withFileTypes: true })
  .flatMap((entry) => (entry.isDirectory()
    ? tree(folder, join(under, entry.name))
    : [[join(under, entry.name), readFileSync(join(folder, under, entry.name))]]));
const dataSeed = '20261221';
const dataCount = 12;
async function madeData(program, valid) {
  await choose(program);
  await fill('#data-count', String(dataCount));
  await fill('#data-seed', dataSeed);
  await tick('#data-valid', valid);
  await page.click('#make-data');
  await until(() => !document.getElementById('make-data').disabled &&
    !document.getElementById('data-state').textContent.startsWith('Drawing'));
  const state = await text('#data-state');
  if (!state.startsWith('Made') || !(await enabled('#download-data'))) {
    problems.push(`${program.name}: making test data says "${state}"`);
    return null;
  }
  const focused = await page.evaluate(() => document.activeElement?.id ?? '');
  if (focused !== 'download-data') problems.push(`after making test data, focus is on "${focused}"`);
  const saved = await page.download('#download-data');
  const name = `${program.name}-seed-${dataSeed}-${dataCount}.zip`;
  if (saved.name !== name) problems.push(`${program.name}: the test data is named ${saved.name}, not ${name}`);
  return saved.bytes;
}
for (const [index, program] of programs.entries()) {
  const valid = index === 1;
  const zip = await madeData(program, valid);
  if (zip === null) continue;
  const work = mkdtempSync(join(tmpdir(), 'page-test-data-'));
  writeFileSync(join(work, 'made.zip'), zip);
  execFileSync('unzip', ['-q', join(work, 'made.zip'), '-d', join(work, 'page')]);
  execFileSync(runner, ['--generate', String(dataCount), join(work, 'native'), '--seed', dataSeed,
    '--only', program.name, '--reference', reference, ...(valid ? ['--valid'] : [])],
  { stdio: 'ignore' });
  const made = new Map(tree(join(work, 'page')));
  const native = new Map(tree(join(work, 'native')));
  const differing = [...new Set([...made.keys(), ...native.keys()])].sort()
    .filter((path) => !made.has(path) || !native.has(path) || !made.get(path).equals(native.get(path)));
  if (differing.length > 0 || native.size === 0)
    problems.push(`${program.name}: the test data differs from --generate's in ` +
      `${differing.slice(0, 5).join(', ') || 'nothing: both are empty'}` +
      `${differing.length > 5 ? ` and ${differing.length - 5} more` : ''}`);
  // The first inputs of the data, each chosen as the input file: the line
  // under the input says of it what --validate says.
  const validated = spawnSync(runner, ['--validate', join(work, 'page', 'tests')], { encoding: 'utf8' })
    .stdout.split('\n').filter((line) => line.includes("'s rules"));
  for (const line of validated.slice(0, 4)) {
    const [, file, verdict] = /^(.*?): ((?:within|outside) .*)$/.exec(line);
    await page.setFile('#input-file', file);
    await rulesSay(`${verdict[0].toUpperCase()}${verdict.slice(1)}.`, `${program.name}'s ${basename(file)}`);
  }
  if (validated.length === 0) problems.push(`${program.name}: --validate says nothing of its test data`);
  await page.click('#clear-input-file');
  const times = execFileSync('zipinfo', ['-T', join(work, 'made.zip')], { encoding: 'utf8' })
    .split('\n').filter((line) => /^[-d]/.test(line) && !line.includes(' 19800101.000000 '));
  if (times.length > 0) problems.push(`${program.name}: the test data's zip has times: ${times[0]}`);
  if (index === 0) await accessible('after making test data');
  rmSync(work, { recursive: true, force: true });
}

// Test data of 10 inputs is numbered 01 to 10; a count of 0 and the seed
// 2^64 are refused, and a refusal takes away what was made before; making
// can be stopped.
{
  await choose(programs[0]);
  await fill('#data-count', '10');
  await fill('#data-seed', '5');
  await tick('#data-valid', false);
  await page.click('#make-data');
  await until(() => !document.getElementById('make-data').disabled);
  const work = mkdtempSync(join(tmpdir(), 'page-test-ten-'));
  writeFileSync(join(work, 'ten.zip'), (await page.download('#download-data')).bytes);
  const listing = execFileSync('unzip', ['-Z1', join(work, 'ten.zip')], { encoding: 'utf8' });
  rmSync(work, { recursive: true, force: true });
  for (const folder of ['01', '10'])
    if (!listing.includes(`tests/${programs[0].name}/${folder}/expected/status`))
      problems.push(`test data of 10 inputs has no test folder ${folder}`);
  for (const [count, seed] of [['0', '5'], ['10', '18446744073709551616']]) {
    await fill('#data-count', count);
    await fill('#data-seed', seed);
    await page.click('#make-data');
    const refused = await text('#data-state');
    if (!refused.includes('is a whole number from') || (await enabled('#download-data')))
      problems.push(`test data of ${count} inputs for the seed ${seed}: "${refused}"`);
  }
  await fill('#data-count', '1000');
  await fill('#data-seed', '5');
  await page.click('#make-data');
  await until(() => document.getElementById('data-state').textContent.startsWith('Running'));
  await page.click('#stop-data');
  await until(() => !document.getElementById('make-data').disabled);
  const stopped = await text('#data-state');
  if (stopped !== 'Stopped making the test data.' || (await enabled('#download-data')))
    problems.push(`making test data stopped: "${stopped}"`);
  await fill('#data-count', String(dataCount));
}

await page.close();

// Stop by keyboard: a run that does not end is stopped from the time limit
// with Tab, which passes over the disabled Run, and Enter. Its worker,
// served on a server of its own in place of the page's, answers nothing, as
// a program that loops would not. That server has no example of the second
// program: choosing it empties the input's text and says why. It gives the
// third program's example two seconds late: the fourth program, chosen
// meanwhile, keeps its own.
{
  step = 'a run that does not end';
  const example = (program) => `examples/${program.name}/${program.input}`;
  const looping = await serve(site,
    { 'worker.js': 'self.onmessage = () => {};', [example(programs[1])]: null },
    { [example(programs[2])]: 2000 });
  page = await newPage();
  await page.goto(looping.url);
  await until(() => document.getElementById('program').options.length > 0);
  await focus('#time-limit');
  await page.press('Enter');
  await until(() => document.getElementById('run-state').textContent.startsWith('Running'));
  const focused = await page.evaluate(() => document.activeElement?.id ?? '');
  await page.press('Enter');
  const state = await text('#run-state');
  const after = await page.evaluate(() => document.activeElement?.id ?? '');
  if (focused !== 'stop' || state !== 'Stopped.' || after !== 'run')
    problems.push(`by keyboard during a run: focus goes to "${focused}", Enter there gives ` +
      `"${state}", and focus then goes to "${after}"`);
  step = lostExample;
  await fill('#program', programs[1].name);
  try {
    await until(() => document.getElementById('input-source').textContent.includes('could not'));
  } catch {
    problems.push(`an example that cannot be fetched: the page says "${await text('#input-source')}"`);
  }
  if ((await value('#input-text')) !== '')
    problems.push(`an example that cannot be fetched leaves the text "${await value('#input-text')}"`);
  step = 'a late example';
  await fill('#program', programs[2].name);
  await choose(programs[3]);
  await new Promise((resolve) => setTimeout(resolve, 2500));
  const last = readFileSync(join(site, example(programs[3])), 'latin1').replace(/\r\n/g, '\n');
  if ((await value('#input-text')) !== last)
    problems.push(`${programs[2].name}'s example, late, replaced ${programs[3].name}'s in the text`);
  await page.close();
  looping.close();
}

// In a dark scheme, where the engine's driver can ask for one: dark, and
// clean under axe.
step = 'the dark scheme';
page = await newPage();
await page.goto(url);
if (await page.dark()) {
  await choose(programs[0]);
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  if (background !== 'rgb(22, 22, 22)') problems.push(`in the dark scheme the page's background is ${background}`);
  await accessible('in the dark scheme');
  console.log(`${engine}: the dark scheme checked`);
}
await page.close();

// At a phone's width: no sideways scroll, before and after a run.
step = '390 px wide';
page = await newPage({ width: 390, height: 844 });
await page.goto(url);
await choose(programs[0]);
if (await sideways()) problems.push('390 px wide: the page scrolls sideways');
const phone = await run();
if (phone.bytes === null || !phone.bytes.equals(expected))
  problems.push(`390 px wide: the example of ${programs[0].name} does not run (${phone.state})`);
if (await sideways()) problems.push('390 px wide: the page scrolls sideways after a run');
await page.screenshot(screenshot.replace(/\.png$/, '-phone.png'));
await accessible('at 390 px wide');
await page.close();
step = '320 px wide';
page = await newPage({ width: 320, height: 640 });
await page.goto(url);
await choose(programs[0]);
if (await sideways()) problems.push('320 px wide: the page scrolls sideways');
await page.close();

// Opened as a file, the page says how to serve it. What the browser logs
// about it (that it runs no module from a file) is its own.
page = await browser.newPage();
await page.goto(`file://${join(site, 'index.html')}`);
if (!(await visible('#serve-note')) || !(await text('#serve-note')).includes('python3 -m http.server'))
  problems.push('opened as a file, the page does not say to serve it');
if (!(await page.evaluate(() => document.getElementById('run-form').inert &&
  document.getElementById('data-form').inert)))
  problems.push('opened as a file, the page can still be run');
await page.close();

// A returning user gets a new release after one reload, however old the
// files on the server: it sends them with a Last-Modified of weeks ago and
// no Cache-Control, from which a browser may reuse its own copy of a file
// for days. The next release's page and script replace the first's at the
// first reload, and the page says that a new release has arrived.
{
  step = 'a new release';
  const updating = await serve(site, {}, {}, { lastModified: new Date(Date.now() - 60 * 86400000) });
  page = await newPage();
  try {
    await page.goto(updating.url);
    await until(() => navigator.serviceWorker.controller !== null);
    const next = (file, from, to) => readFileSync(join(site, file), 'utf8').replace(from, to);
    updating.replace({
      'index.html': next('index.html', '<h1>', '<h1 data-release="next">'),
      'app.js': next('app.js', 'const $ = ', "window.release = 'next';\nconst $ = "),
      'service-worker.js': next('service-worker.js', "'contest-programs-", "'contest-programs-next-"),
    });
    await page.reload();
    await until(() => document.getElementById('program').options.length > 0);
    const got = await page.evaluate(() =>
      [document.querySelector('h1').dataset.release ?? 'the old one', window.release ?? 'the old one']);
    if (got.join() !== 'next,next')
      problems.push(`a new release: after one reload the page is ${got[0]}, its script ${got[1]}`);
    await until(() => !document.getElementById('update').hidden);
  } catch (error) {
    problems.push(`a new release: ${error.message.split('\n')[0]}`);
  }
  await page.close();
  updating.close();
}

// With the server gone, once loaded: the page and the programs come from
// the service worker's store.
step = 'offline';
page = await newPage();
await page.goto(url);
try {
  await page.evaluate(() => Promise.race([navigator.serviceWorker.ready,
    new Promise((_, fail) => setTimeout(() => fail(new Error('no service worker')), 10000))])
    .then(() => true));
  // Its example loaded first: a reload stops what is still loading.
  await choose(programs[0]);
  server.close();
  await page.reload();
  await choose(programs[0]);
  const offline = await run();
  if (offline.bytes === null || !offline.bytes.equals(expected))
    problems.push(`offline: the example of ${programs[0].name} does not run (${offline.state})`);
  // An address with a query is the same page.
  await page.goto(`${url}index.html?from=bookmark`);
  await choose(programs[0]);
} catch (error) {
  problems.push(`offline: ${error.message.split('\n')[0]}`);
}
await page.close();

await browser.close();
server.close();
rmSync(downloads, { recursive: true, force: true });
for (const path of server.missing) problems.push(`404 for ${path}`);
for (const problem of problems) console.log(`FAILED ${engine}: ${problem}`);
console.log(`${engine}: ${passed} passed, ${problems.length} failed`);
process.exit(problems.length > 0 ? 1 : 0);
