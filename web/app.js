// The page: the form, a run in a worker, and what the run left.
import { programs } from './programs.js';
import { zip } from './vendor/fflate/browser.js';

const $ = (id) => document.getElementById(id);
const form = $('run-form');
const programChoice = $('program');
// The three files that a user gives as a text or as a file (the input, the
// old output file, the contestant's own output file): a file's bytes (null
// for the text), its name, and whether it is being read or could not be.
const source = () => ({ bytes: null, name: '', size: 0, reading: null, failed: '' });
const sources = { input: source(), old: source(), mine: source() };
let lastRun = null; // the reference run: its program, input, status, output and standard error
let outputBytes = null;
let worker = null;
let timer = null;
let testData = null; // the zip of test data made, and its name
let stopMaking = null; // ends the making of test data under way, if one is
// The views of the output file show this much of it until asked for all.
const shownBytes = 64 * 1024;

for (const program of programs) {
  const option = document.createElement('option');
  option.value = program.name;
  option.textContent = `${program.name}: ${program.summary}`;
  programChoice.append(option);
}

const chosen = () => programs.find((p) => p.name === programChoice.value);

function showProgram() {
  const program = chosen();
  $('program-files').textContent = `reads ${program.input}, writes ${program.output}`;
  $('input-name').textContent = program.input;
}

// A live region's text, set only when it changes, so that it is announced
// once and not at every key.
function say(id, text) {
  if ($(id).textContent !== text) $(id).textContent = text;
}

// What a source holds, as a sentence: what of the file is known, or null
// for its text.
function sourceState(file) {
  if (file.reading) return `Reading ${file.name} (${sized(file.size)})...`;
  if (file.failed) {
    return `${file.name} could not be read (${sized(file.size)}: ${file.failed}); ` +
      'choose it again, or use the text.';
  }
  return file.bytes === null ? null : `the chosen file ${file.name}, ${sized(file.bytes.length)}`;
}

// Run waits for every file being read.
function showRunnable() {
  const reading = Object.values(sources).find((file) => file.reading);
  $('run').disabled = worker !== null || reading !== undefined;
  if (reading) {
    say('run-state', `Reading ${reading.name}: Run waits for it.`);
  } else if ($('run-state').textContent.startsWith('Reading ')) {
    say('run-state', 'Ready to run.');
  }
}

function showInputSource() {
  const state = sourceState(sources.input);
  say('input-source', state === null
    ? 'The input file is the text above.'
    : sources.input.bytes === null ? state : `The input file is ${state}.`);
  showRunnable();
  checkRulesSoon();
}

// The line under the input: whether it meets the chosen program's rules,
// in the words of contest-programs-check --validate, from a worker of its
// own (generate-inputs.wasm, off the main thread, however large the input),
// once the typing stops and once a file is read. An answer to an input that
// has changed since is dropped.
let rulesWorker = null;
let rulesAsked = 0;
let rulesTyping = null;
function rulesLine(program, { status, stdout, error }) {
  const said = error === undefined && status === 0 ? new TextDecoder().decode(stdout) : '';
  if (said === 'within\n') return `Within ${program.name}'s rules.`;
  const outside = /^outside (\d+) (\d+) (\d+)\n(.*)\n$/s.exec(said);
  if (outside === null) return `The input could not be checked against ${program.name}'s rules.`;
  const [, line, column, offset, rule] = outside;
  return `Outside ${program.name}'s rules at line ${line}, column ${column} (byte ${offset}): ${rule}.`;
}
function checkRules() {
  const asked = ++rulesAsked;
  const program = chosen();
  if ($('no-input').checked) {
    say('input-rules', 'No input file: there are no rules to check.');
    return;
  }
  if (sources.input.reading || sources.input.failed) {
    say('input-rules', '');
    return;
  }
  const input = sources.input.bytes ?? textBytes($('input-text').value, $('line-ends').value);
  rulesWorker ??= new Worker('worker.js', { type: 'module' });
  rulesWorker.onmessage = ({ data }) => {
    if (data.asked === rulesAsked) say('input-rules', rulesLine(program, data));
  };
  rulesWorker.postMessage({ validate: { task: program.name, input, asked } });
}
function checkRulesSoon() {
  clearTimeout(rulesTyping);
  rulesTyping = setTimeout(checkRules, 250);
}

// The bytes of the text, with the chosen line ends.
function textBytes(text, lineEnds) {
  const normal = text.replace(/\r\n/g, '\n');
  return new TextEncoder().encode(lineEnds === 'crlf' ? normal.replace(/\n/g, '\r\n') : normal);
}

// Reads a file chosen or dropped into a source, as bytes, and shows it by
// show; one that cannot be read is said so, and nothing takes its place.
// A file chosen while another is read replaces it.
async function readInto(file, into, show) {
  const reading = {};
  Object.assign(into, { bytes: null, name: file.name, size: file.size, reading, failed: '' });
  show();
  let bytes = null;
  let failed = '';
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    failed = error.message || error.name;
  }
  if (into.reading !== reading) return;
  Object.assign(into, { bytes, failed, reading: false });
  show();
}

// The chosen program's example in the input's text; where it cannot be
// fetched (no network, and no service worker yet), the text is emptied and
// says why, so that no other program's input stays under its name. An
// example that arrives after another program was chosen is dropped.
async function loadExample() {
  const program = chosen();
  Object.assign(sources.input, source());
  $('input-file').value = '';
  $('line-ends').value = 'crlf';
  $('no-input').checked = false;
  try {
    const response = await fetch(`examples/${program.name}/${program.input}`);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const text = new TextDecoder().decode(new Uint8Array(await response.arrayBuffer()));
    if (chosen() !== program) return;
    $('input-text').value = text;
    showInputSource();
  } catch (error) {
    if (chosen() !== program) return;
    $('input-text').value = '';
    $('input-source').textContent = `The example of ${program.name} could not be loaded ` +
      `(${error.message}); the input file is the text above, empty.`;
    checkRulesSoon();
  }
}

// Text with CR and LF made visible, every LF also ending its line.
function visibleText(bytes) {
  let text = '';
  for (const byte of bytes) {
    if (byte === 13) text += '\\r';
    else if (byte === 10) text += '\\n\n';
    else if (byte < 32 || byte === 127) text += `\\x${byte.toString(16).padStart(2, '0')}`;
    else text += String.fromCharCode(byte);
  }
  return text;
}

// How od -c shows one byte.
function odByte(byte) {
  const names = { 0: '\\0', 7: '\\a', 8: '\\b', 9: '\\t', 10: '\\n', 11: '\\v', 12: '\\f', 13: '\\r' };
  return names[byte] ??
    (byte >= 32 && byte < 127 ? String.fromCharCode(byte) : byte.toString(8).padStart(3, '0'));
}

// Sixteen bytes a row after the octal offset, as od -c shows them.
function odBytes(bytes) {
  const rows = [];
  for (let at = 0; at < bytes.length; at += 16) {
    let row = at.toString(8).padStart(7, '0');
    for (const byte of bytes.subarray(at, at + 16)) row += odByte(byte).padStart(4, ' ');
    rows.push(row);
  }
  rows.push(bytes.length.toString(8).padStart(7, '0'));
  return rows.join('\n');
}

function showOldSource() {
  const state = sourceState(sources.old);
  say('old-output-source', !$('old-output').checked
    ? 'No old output file is placed.'
    : state === null
      ? 'The old output file is the text above.'
      : sources.old.bytes === null ? state : `The old output file is ${state}.`);
  showRunnable();
}

// The text and byte views of the output file: its first shownBytes, or all
// of it.
function showOutput(all) {
  const bytes = outputBytes ?? new Uint8Array();
  const part = all ? bytes : bytes.subarray(0, shownBytes);
  view('output-text', outputBytes === null ? '' : visibleText(part));
  view('output-bytes', outputBytes === null ? '' : odBytes(part));
  $('output-shown').textContent = part.length < bytes.length
    ? `Showing the first ${part.length} of its ${bytes.length} bytes.`
    : '';
  $('show-all').hidden = part.length === bytes.length;
}

// The first byte where a and b differ, with its line and column (from 1), or
// null where they are the same bytes.
function firstDifference(a, b) {
  let line = 1;
  let column = 1;
  for (let at = 0; at < Math.max(a.length, b.length); at += 1) {
    if (at >= a.length || at >= b.length || a[at] !== b[at]) return { at, line, column };
    if (a[at] === 10) {
      line += 1;
      column = 1;
    } else {
      column += 1;
    }
  }
  return null;
}

// One byte as a comparison names it: a printable one as itself in quotes,
// a space, a control byte or one above 126 by its number too.
function byteName(byte) {
  if (byte === 32) return 'a space (byte 32)';
  if (byte === 13) return 'a CR (byte 13)';
  if (byte === 10) return 'an LF (byte 10)';
  if (byte === 9) return 'a tab (byte 9)';
  if (byte < 32 || byte === 127) return `byte ${byte}`;
  if (byte > 127) return `byte ${byte} (octal ${byte.toString(8)})`;
  return `"${String.fromCharCode(byte)}"`;
}

const sized = (n) => (n === 1 ? '1 byte' : `${n} bytes`);

// The contestant's output file against the reference run's, as a judge
// compares them: the output file byte for byte, then the exit status and
// standard error that the reference gives.
function compareMine() {
  $('comparison').textContent = '';
  $('difference').hidden = true;
  if (!$('compare').checked || lastRun === null) return;
  const state = sourceState(sources.mine);
  if (sources.mine.reading || sources.mine.failed) {
    $('comparison').textContent = `Your output file: ${state}`;
    return;
  }
  const mine = sources.mine.bytes ?? textBytes($('mine-text').value, $('mine-line-ends').value);
  const reference = lastRun.output;
  const judge = ` A judge also compares the exit status, ${lastRun.status} here, and standard error, ` +
    (lastRun.stderr.length === 0 ? 'empty here.' : `${lastRun.stderr.length} bytes here (above).`);
  const of = lastRun.program.name === chosen().name ? '' : ` (a run of ${lastRun.program.name})`;
  if (reference === null) {
    $('comparison').textContent =
      `This run${of} writes no output file; yours has ${sized(mine.length)}.${judge}`;
    return;
  }
  const difference = firstDifference(mine, reference);
  if (difference === null) {
    $('comparison').textContent =
      `Your output file is identical to this run's${of} (${sized(mine.length)}).${judge}`;
    return;
  }
  const { at, line, column } = difference;
  const shown = (bytes) => (at < bytes.length ? byteName(bytes[at]) : 'its end');
  const lengths = at >= mine.length || at >= reference.length
    ? ` Yours has ${sized(mine.length)}, this run's ${sized(reference.length)}.`
    : '';
  $('comparison').textContent = `Your output file differs from this run's${of} at offset ${at} ` +
    `(line ${line}, column ${column}): yours has ${shown(mine)}, this run's has ` +
    `${shown(reference)}.${lengths}${judge}`;
  const from = Math.max(0, at - 16);
  $('difference').textContent =
    `yours:      ${visibleText(mine.subarray(from, at + 16)).replace(/\n/g, '')}\n` +
    `this run's: ${visibleText(reference.subarray(from, at + 16)).replace(/\n/g, '')}`;
  $('difference').hidden = false;
}

// A view of bytes: its text, and a Tab stop only when it holds any.
function view(id, text) {
  $(id).textContent = text;
  if (text === '') $(id).removeAttribute('tabindex');
  else $(id).tabIndex = 0;
}

// The end of a run: its state said, and focus where the user goes on: to
// Run after a stop, else to the result's heading, in view.
function finish(state, stopped = false) {
  clearTimeout(timer);
  worker?.terminate();
  worker = null;
  $('run-state').textContent = state;
  $('stop').disabled = true;
  showRunnable();
  if (stopped) {
    $('run').focus();
  } else {
    $('result-heading').focus();
    $('result-heading').scrollIntoView({ block: 'start' });
  }
}

// Clears what the last run showed (before a run, or when another program is
// chosen).
function clearResult() {
  for (const id of ['exit-status', 'output-state', 'input-used']) $(id).textContent = '-';
  for (const id of ['output-text', 'output-bytes', 'stderr']) view(id, '');
  $('output-shown').textContent = '';
  $('show-all').hidden = true;
  lastRun = null;
  outputBytes = null;
  compareMine();
  $('download').disabled = true;
}

function showResult(result) {
  const { program, oldBytes } = result;
  $('exit-status').textContent = String(result.status);
  $('input-used').textContent = result.inputName;
  outputBytes = result.output;
  if (outputBytes === null) {
    $('output-state').textContent = `${program.output}: not there (not created)`;
  } else {
    let state = `${program.output}: there, ${sized(outputBytes.length)}`;
    if (oldBytes !== null) {
      const same = oldBytes.length === outputBytes.length &&
        oldBytes.every((byte, i) => byte === outputBytes[i]);
      state += same ? '; the old file, unchanged' : '; written by this run';
    } else {
      state += '; created by this run';
    }
    $('output-state').textContent = state;
  }
  showOutput(false);
  lastRun = result;
  compareMine();
  $('download').disabled = outputBytes === null;
  // The report as the program wrote it, its CR LF made visible.
  view('stderr', visibleText(result.stderr));
}

async function run(event) {
  event.preventDefault();
  if (worker !== null || $('run').disabled) return;
  const program = chosen();
  const used = [sources.input, ...($('old-output').checked ? [sources.old] : [])];
  const unread = used.find((file) => file.failed);
  if (unread) {
    $('run-state').textContent = `Not run: ${sourceState(unread)}`;
    return;
  }
  const text = textBytes($('input-text').value, $('line-ends').value);
  const input = $('no-input').checked ? null : sources.input.bytes ?? text;
  const inputName = $('no-input').checked
    ? 'none'
    : sources.input.bytes !== null
      ? `${program.input}: the chosen file ${sources.input.name}, ${sized(input.length)}`
      : `${program.input}: the text above, ${sized(input.length)}`;
  let oldBytes = null;
  if ($('old-output').checked) {
    oldBytes = sources.old.bytes ?? textBytes($('old-output-text').value, $('old-line-ends').value);
  }
  clearResult();
  $('stop').disabled = false;
  $('run-state').textContent = `Running ${program.name} on ${inputName}...`;
  worker = new Worker('worker.js', { type: 'module' });
  showRunnable();
  $('stop').focus();
  const limit = Number($('time-limit').value);
  const seconds = limit >= 0.1 ? limit : 20;
  worker.onmessage = ({ data }) => {
    // The limit counts the program's own run, from the start of its module.
    if (data.started) {
      timer = setTimeout(() => finish(`Stopped: ${program.name} ran longer than ${seconds} s.`),
        seconds * 1000);
      return;
    }
    if (data.error) {
      finish(`The run failed: ${data.error}`);
      return;
    }
    showResult({ ...data, program, oldBytes, inputName });
    finish(`Finished: ${program.name} exited with status ${data.status}.`);
  };
  worker.onerror = (error) => finish(`The run failed: ${error.message}`);
  worker.postMessage({ program, input, oldOutput: oldBytes });
}

// What a worker answers to one message; stopMaking ends the worker and
// the wait with "stopped".
function asked(to, message) {
  return new Promise((resolve, reject) => {
    stopMaking = () => {
      to.terminate();
      reject(new Error('stopped'));
    };
    to.onmessage = ({ data }) => {
      if (!data.started) resolve(data);
    };
    to.onerror = (error) => resolve({ error: error.message });
    to.postMessage(message);
  });
}

// The inputs that generate-inputs.wasm writes: for each, "input N\n" and N
// bytes or "input none\n", then the same for "old".
function drawnInputs(bytes) {
  const inputs = [];
  let at = 0;
  const part = () => {
    const end = bytes.indexOf(10, at);
    const size = new TextDecoder().decode(bytes.subarray(at, end)).split(' ')[1];
    at = end + 1;
    if (size === 'none') return null;
    at += Number(size);
    return bytes.slice(at - Number(size), at);
  };
  while (at < bytes.length) inputs.push({ input: part(), old: part() });
  return inputs;
}

// bytes with the first place that holds the text from holding the text to
// instead (both ASCII).
function replaced(bytes, from, to) {
  const pattern = new TextEncoder().encode(from);
  for (let at = 0; at + pattern.length <= bytes.length; at += 1) {
    if (pattern.every((byte, i) => bytes[at + i] === byte)) {
      const by = new TextEncoder().encode(to);
      const result = new Uint8Array(bytes.length - pattern.length + by.length);
      result.set(bytes.subarray(0, at));
      result.set(by, at);
      result.set(bytes.subarray(at + pattern.length), at + by.length);
      return result;
    }
  }
  return bytes;
}

// The test data of the program chosen: the kit's inputs for the count and
// seed, each run here, in the layout of contest-programs-check --generate
// (case files in cases/, a judge's test folders in tests/), as one zip with
// fixed times. Reports name the module as the Linux programs do.
async function makeTestData(event) {
  event.preventDefault();
  const program = chosen();
  const state = (text) => { $('data-state').textContent = text; };
  const count = Number($('data-count').value);
  const seedText = $('data-seed').value.trim();
  // What was made before is no longer offered: it is not what the fields say.
  testData = null;
  $('download-data').disabled = true;
  $('data-state').focus();
  if (!Number.isInteger(count) || count < 1 || count > 1000) {
    state('The number of inputs is a whole number from 1 to 1000.');
    return;
  }
  if (!/^[0-9]{1,20}$/.test(seedText) || BigInt(seedText) >= 2n ** 64n) {
    state('The seed is a whole number from 0 to 18446744073709551615.');
    return;
  }
  const seed = BigInt(seedText).toString();
  $('make-data').disabled = true;
  $('stop-data').disabled = false;
  state(`Drawing ${count} inputs of ${program.name}...`);
  const maker = new Worker('worker.js', { type: 'module' });
  let said = 0; // when progress was last said: at most once a second
  try {
    const drawn = await asked(maker,
      { generate: { task: program.name, seed, count, valid: $('data-valid').checked } });
    if (drawn.error || drawn.status !== 0) {
      throw new Error(drawn.error ?? new TextDecoder().decode(drawn.stderr));
    }
    const width = String(count).length;
    const files = {};
    const wasm = `in module ${program.name}.wasm at `;
    for (const [index, { input, old }] of drawnInputs(drawn.stdout).entries()) {
      if (Date.now() - said >= 1000) {
        said = Date.now();
        state(`Running the inputs of ${program.name}: ${index} of ${count} done...`);
      }
      const result = await asked(maker, { program, input, oldOutput: old });
      if (result.error) throw new Error(result.error);
      const stderr = replaced(result.stderr, wasm, `in module ${program.name} at `);
      const number = String(index + 1).padStart(width, '0');
      const stem = `cases/${program.name}/seed_${seed}_${number}`;
      const test = `tests/${program.name}/${number}`;
      if (input !== null) {
        files[`${stem}.in`] = input;
        files[`${test}/${program.input}`] = input;
      }
      if (old !== null) {
        files[`${stem}.old`] = old;
        files[`${test}/${program.output}`] = old;
      }
      if (result.output !== null) {
        files[`${stem}.out`] = result.output;
        files[`${test}/expected/${program.output}`] = result.output;
      }
      if (result.status !== 0) files[`${stem}.err`] = stderr;
      files[`${test}/expected/status`] = new TextEncoder().encode(`${result.status}\n`);
      files[`${test}/expected/stderr`] = stderr;
    }
    const name = `${program.name}-seed-${seed}-${count}.zip`;
    state(`Zipping ${count} inputs of ${program.name}...`);
    // Zipped off the page's thread, which stays free meanwhile.
    const bytes = await new Promise((resolve, reject) => {
      stopMaking = () => reject(new Error('stopped'));
      zip(files, { mtime: new Date(1980, 0, 1) }, (error, made) => (error ? reject(error) : resolve(made)));
    });
    testData = { name, bytes };
    state(`Made ${count} inputs of ${program.name} for seed ${seed}: ${name}, ` +
      `${testData.bytes.length} bytes.`);
    $('download-data').disabled = false;
    $('download-data').focus();
  } catch (error) {
    state(error.message === 'stopped'
      ? 'Stopped making the test data.'
      : `Making the test data failed: ${error.message}`);
  } finally {
    maker.terminate();
    stopMaking = null;
    $('make-data').disabled = false;
    $('stop-data').disabled = true;
  }
}

function download(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
}

// Another program: the last run's result goes, and its example comes.
programChoice.addEventListener('change', () => {
  showProgram();
  clearResult();
  $('run-state').textContent = `Not run yet with ${chosen().name}.`;
  loadExample();
});
$('example').addEventListener('click', loadExample);
// A file field and a text box that stand for one file: a file chosen in the
// field or dropped on the box is read as bytes into the source (its box, if
// it has one, ticked: choosing a file says to use it); typing in the box or
// "use the text instead" goes back to the text. The field is emptied once a
// file is read, so that choosing the same file again reads it again.
function fileField(into, fileId, clearId, textId, boxId, show) {
  const take = async (file) => {
    if (boxId !== null) $(boxId).checked = true;
    await readInto(file, into, show);
    $(fileId).value = '';
  };
  $(fileId).addEventListener('change', () => {
    if ($(fileId).files[0]) take($(fileId).files[0]);
  });
  $(textId).addEventListener('dragover', (event) => event.preventDefault());
  $(textId).addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files[0]) take(event.dataTransfer.files[0]);
  });
  const back = (how) => {
    Object.assign(into, source());
    $(fileId).value = '';
    show(how);
  };
  $(clearId).addEventListener('click', () => back('cleared'));
  $(textId).addEventListener('input', () => back('typed'));
}
fileField(sources.input, 'input-file', 'clear-input-file', 'input-text', null, showInputSource);
fileField(sources.old, 'old-output-file', 'clear-old-output-file', 'old-output-text', 'old-output',
  showOldSource);
// Typing in your output's text compares it once the typing stops, so that
// the comparison's live region speaks once and not at every key.
let typing = null;
function compareSoon() {
  clearTimeout(typing);
  $('comparison').textContent = '';
  $('difference').hidden = true;
  typing = setTimeout(compareMine, 400);
}
fileField(sources.mine, 'mine-file', 'clear-mine-file', 'mine-text', 'compare',
  (event) => (event === 'typed' ? compareSoon() : compareMine()));
$('old-output').addEventListener('change', showOldSource);
$('show-all').addEventListener('click', () => showOutput(true));
for (const id of ['compare', 'mine-line-ends']) $(id).addEventListener('change', compareMine);
for (const id of ['line-ends', 'no-input']) $(id).addEventListener('change', checkRulesSoon);
$('stop').addEventListener('click', () => finish('Stopped.', true));
$('reload').addEventListener('click', () => location.reload());
// The output file of the run shown, by its own name, whatever is chosen since.
$('download').addEventListener('click', () => download(outputBytes, lastRun.program.output));
form.addEventListener('submit', run);
$('data-form').addEventListener('submit', makeTestData);
$('download-data').addEventListener('click', () => download(testData.bytes, testData.name));
// Test data made is offered only while the fields and the program are
// what it was made for.
for (const id of ['data-count', 'data-seed', 'data-valid', 'program']) {
  $(id).addEventListener('input', () => {
    testData = null;
    $('download-data').disabled = true;
  });
}
$('stop-data').addEventListener('click', () => {
  stopMaking?.();
  $('make-data').focus();
});

// Opened as a file, the page cannot fetch its programs (nor, in most
// browsers, run this script): its note says how to serve it, and its forms
// stay inert, as the page comes.
if (location.protocol === 'http:' || location.protocol === 'https:') {
  form.inert = false;
  $('data-form').inert = false;
  $('serve-note').hidden = true;
  showProgram();
  showOldSource();
  loadExample();
  if ('serviceWorker' in navigator) {
    // A new release's worker takes over at once: a page that another
    // release's worker served says so, and offers to reload into it.
    const served = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (served) $('update').hidden = false;
    });
    navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
      .catch(() => {});
  }
}
