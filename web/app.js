// The page: the form, a run in a worker, and what the run left.
import { programs } from './programs.js';
import { zipSync } from './vendor/fflate/browser.js';

const $ = (id) => document.getElementById(id);
const form = $('run-form');
const programChoice = $('program');
let inputFileBytes = null; // the bytes of a chosen input file, or null for the text
let oldFileBytes = null;
let mineFileBytes = null; // the contestant's output file chosen, or null for the text
let lastRun = null; // the reference run's status, output and standard error
let outputBytes = null;
let worker = null;
let timer = null;
let testData = null; // the zip of test data made, and its name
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

function showInputSource() {
  $('input-source').textContent = inputFileBytes === null
    ? 'The input file is the text above.'
    : `The input file is the chosen file, ${inputFileBytes.length} bytes.`;
}

// The bytes of the text, with the chosen line ends.
function textBytes(text, lineEnds) {
  const normal = text.replace(/\r\n/g, '\n');
  return new TextEncoder().encode(lineEnds === 'crlf' ? normal.replace(/\n/g, '\r\n') : normal);
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// The chosen program's example in the input's text; where it cannot be
// fetched (no network, and no service worker yet), the text is emptied and
// says why, so that no other program's input stays under its name. An
// example that arrives after another program was chosen is dropped.
async function loadExample() {
  const program = chosen();
  inputFileBytes = null;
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
  $('old-output-source').textContent = !$('old-output').checked
    ? 'No old output file is placed.'
    : oldFileBytes === null
      ? 'The old output file is the text above.'
      : `The old output file is the chosen file, ${oldFileBytes.length} bytes.`;
}

// The text and byte views of the output file: its first shownBytes, or all
// of it.
function showOutput(all) {
  const bytes = outputBytes ?? new Uint8Array();
  const part = all ? bytes : bytes.subarray(0, shownBytes);
  $('output-text').textContent = outputBytes === null ? '' : visibleText(part);
  $('output-bytes').textContent = outputBytes === null ? '' : odBytes(part);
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

// The contestant's output file against the reference run's, as a judge
// compares them: the output file byte for byte, then the exit status and
// standard error that the reference gives.
function compareMine() {
  $('comparison').textContent = '';
  $('difference').hidden = true;
  if (!$('compare').checked || lastRun === null) return;
  const mine = mineFileBytes ?? textBytes($('mine-text').value, $('mine-line-ends').value);
  const reference = lastRun.output;
  const judge = ` A judge also compares the exit status, ${lastRun.status} here, and standard error, ` +
    (lastRun.stderr.length === 0 ? 'empty here.' : `${lastRun.stderr.length} bytes here (above).`);
  if (reference === null) {
    $('comparison').textContent = `This run writes no output file; yours has ${mine.length} bytes.${judge}`;
    return;
  }
  const difference = firstDifference(mine, reference);
  if (difference === null) {
    $('comparison').textContent = `Your output file is identical to this run's (${mine.length} bytes).${judge}`;
    return;
  }
  const { at, line, column } = difference;
  const shown = (bytes) => (at < bytes.length ? odByte(bytes[at]) : 'its end');
  $('comparison').textContent = `Your output file differs from this run's at offset ${at} ` +
    `(line ${line}, column ${column}): yours has ${shown(mine)}, this run's has ${shown(reference)}.${judge}`;
  const from = Math.max(0, at - 16);
  $('difference').textContent =
    `yours:      ${visibleText(mine.subarray(from, at + 16)).replace(/\n/g, '')}\n` +
    `this run's: ${visibleText(reference.subarray(from, at + 16)).replace(/\n/g, '')}`;
  $('difference').hidden = false;
}

function finish(state) {
  clearTimeout(timer);
  worker?.terminate();
  worker = null;
  $('run-state').textContent = state;
  $('run').disabled = false;
  $('stop').disabled = true;
}

function showResult(result, oldBytes) {
  const program = chosen();
  $('exit-status').textContent = String(result.status);
  outputBytes = result.output;
  if (outputBytes === null) {
    $('output-state').textContent = `${program.output}: not there (not created)`;
  } else {
    const size = outputBytes.length === 1 ? '1 byte' : `${outputBytes.length} bytes`;
    let state = `${program.output}: there, ${size}`;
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
  $('stderr').textContent = visibleText(result.stderr);
}

async function run(event) {
  event.preventDefault();
  const program = chosen();
  const input = $('no-input').checked
    ? null
    : inputFileBytes ?? textBytes($('input-text').value, $('line-ends').value);
  let oldBytes = null;
  if ($('old-output').checked) {
    oldBytes = oldFileBytes ?? textBytes($('old-output-text').value, $('old-line-ends').value);
  }
  for (const id of ['exit-status', 'output-state']) $(id).textContent = '-';
  for (const id of ['output-text', 'output-bytes', 'output-shown', 'stderr']) $(id).textContent = '';
  $('show-all').hidden = true;
  lastRun = null;
  compareMine();
  $('download').disabled = true;
  $('run').disabled = true;
  $('stop').disabled = false;
  $('run-state').textContent = `Running ${program.name}...`;

  worker = new Worker('worker.js', { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (data.error) {
      finish(`The run failed: ${data.error}`);
      return;
    }
    showResult(data, oldBytes);
    finish(`Finished: ${program.name} exited with status ${data.status}.`);
  };
  worker.onerror = (error) => finish(`The run failed: ${error.message}`);
  const limit = Number($('time-limit').value);
  const seconds = limit >= 0.1 ? limit : 20;
  timer = setTimeout(() => finish(`Stopped: the run took longer than ${seconds} s.`), seconds * 1000);
  worker.postMessage({ program, input, oldOutput: oldBytes });
}

// What a worker answers to one message.
function asked(to, message) {
  return new Promise((resolve) => {
    to.onmessage = ({ data }) => resolve(data);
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
  if (!Number.isInteger(count) || count < 1 || count > 1000) {
    state('The number of inputs is a whole number from 1 to 1000.');
    return;
  }
  if (!/^[0-9]{1,20}$/.test(seedText) || BigInt(seedText) >= 2n ** 64n) {
    state('The seed is a whole number from 0 to 18446744073709551615.');
    return;
  }
  const seed = BigInt(seedText).toString();
  testData = null;
  $('download-data').disabled = true;
  $('make-data').disabled = true;
  state(`Drawing ${count} inputs of ${program.name}...`);
  const maker = new Worker('worker.js', { type: 'module' });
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
      if (index % 10 === 0) state(`Running the inputs of ${program.name}: ${index} of ${count} done...`);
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
    testData = { name, bytes: zipSync(files, { mtime: new Date(1980, 0, 1) }) };
    state(`Made ${count} inputs of ${program.name} for seed ${seed}: ${name}, ` +
      `${testData.bytes.length} bytes.`);
    $('download-data').disabled = false;
  } catch (error) {
    state(`Making the test data failed: ${error.message}`);
  } finally {
    maker.terminate();
    $('make-data').disabled = false;
  }
}

function download(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
}

programChoice.addEventListener('change', () => {
  showProgram();
  loadExample();
});
$('example').addEventListener('click', loadExample);
// A file field that stands in for a text: the bytes of a chosen file are
// kept by keep (and its box, if it has one, is ticked: choosing a file says
// to use it); "Use the text instead" forgets them.
function fileField(fileId, clearId, boxId, keep, show) {
  $(fileId).addEventListener('change', async () => {
    const file = $(fileId).files[0];
    const bytes = file ? await fileBytes(file) : null;
    keep(bytes);
    if (bytes !== null && boxId !== null) $(boxId).checked = true;
    show();
  });
  $(clearId).addEventListener('click', () => {
    keep(null);
    $(fileId).value = '';
    show();
  });
}
fileField('input-file', 'clear-input-file', null, (bytes) => { inputFileBytes = bytes; },
  showInputSource);
fileField('old-output-file', 'clear-old-output-file', 'old-output',
  (bytes) => { oldFileBytes = bytes; }, showOldSource);
fileField('mine-file', 'clear-mine-file', 'compare', (bytes) => { mineFileBytes = bytes; },
  compareMine);
$('old-output').addEventListener('change', showOldSource);
$('show-all').addEventListener('click', () => showOutput(true));
for (const id of ['compare', 'mine-line-ends']) $(id).addEventListener('change', compareMine);
$('mine-text').addEventListener('input', () => {
  mineFileBytes = null;
  $('mine-file').value = '';
  compareMine();
});
$('input-text').addEventListener('input', () => {
  inputFileBytes = null;
  $('input-file').value = '';
  showInputSource();
});
$('input-text').addEventListener('dragover', (event) => event.preventDefault());
$('input-text').addEventListener('drop', async (event) => {
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (file) {
    inputFileBytes = await fileBytes(file);
    $('input-text').value = new TextDecoder().decode(inputFileBytes);
    showInputSource();
  }
});
$('stop').addEventListener('click', () => finish('Stopped.'));
$('download').addEventListener('click', () => download(outputBytes, chosen().output));
form.addEventListener('submit', run);
$('data-form').addEventListener('submit', makeTestData);
$('download-data').addEventListener('click', () => download(testData.bytes, testData.name));

// Opened as a file, the page cannot fetch its programs: its note says how
// to serve it, and it goes no further.
if (location.protocol === 'http:' || location.protocol === 'https:') {
  $('serve-note').hidden = true;
  showProgram();
  showOldSource();
  loadExample();
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }
}
