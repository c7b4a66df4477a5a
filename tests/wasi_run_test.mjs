// wasi-run's own paths, which no case file reaches: a wrong command line is
// its usage and status 2; a program that cannot be read or loaded, or that
// traps, is status 1 with one line that says why; a program's own status
// and report come through as they are.
//   node wasi_run_test.mjs WASI-RUN PROGRAM.wasm
// PROGRAM is digitsum (it reads sum.in and writes sum.out).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

const [launcher, program] = process.argv.slice(2);
if (!launcher || !program) {
  console.error('usage: node wasi_run_test.mjs WASI-RUN PROGRAM.wasm');
  process.exit(2);
}
const folder = mkdtempSync(join(tmpdir(), 'wasi-run test '));
process.on('exit', () => rmSync(folder, { recursive: true, force: true }));

// The smallest module that traps: memory, and a _start that is unreachable.
const trapping = Uint8Array.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version 1
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00, // one type: () -> ()
  0x03, 0x02, 0x01, 0x00, // one function of it
  0x05, 0x03, 0x01, 0x00, 0x01, // one memory of one page
  0x07, 0x13, 0x02, // two exports:
  0x06, ...Buffer.from('memory'), 0x02, 0x00, // the memory
  0x06, ...Buffer.from('_start'), 0x00, 0x00, // and the function
  0x0a, 0x05, 0x01, 0x03, 0x00, 0x00, 0x0b, // its body: unreachable
]);
writeFileSync(join(folder, 'traps.wasm'), trapping);
writeFileSync(join(folder, 'text.wasm'), 'not a module\n');

const usage = 'usage: wasi-run [--argv0 NAME] PROGRAM.wasm\n';
const cases = [
  { name: 'no program', words: [], status: 2, stderr: usage },
  { name: 'a word after the program', words: [program, 'extra'], status: 2, stderr: usage },
  { name: 'two words after the program', words: [program, 'a', 'b'], status: 2, stderr: usage },
  { name: '--argv0 without a program', words: ['--argv0', 'x'], status: 2, stderr: usage },
  { name: '--argv0 and a word too many', words: ['--argv0', 'x', program, 'y'], status: 2, stderr: usage },
  {
    name: 'a file that is not a module', words: ['text.wasm'], status: 1,
    line: /^wasi-run: text\.wasm: CompileError: .+\n$/,
  },
  {
    name: 'a module that traps', words: ['traps.wasm'], status: 1,
    line: /^wasi-run: traps\.wasm: RuntimeError: unreachable.*\n$/,
  },
  {
    name: 'a program that is not there', words: ['missing.wasm'], status: 1,
    line: /^wasi-run: missing\.wasm: Error: ENOENT: .+\n$/,
  },
  {
    name: "the program's own report, with its name", words: [program], status: 1,
    stderr: `Exception EInOutError in module ${basename(program)} at 00402010.\r\nFile not found.\r\n\r\n`,
  },
  {
    name: 'the name that --argv0 gives', words: ['--argv0', 'judge/Summe é', program], status: 1,
    stderr: 'Exception EInOutError in module Summe é at 00402010.\r\nFile not found.\r\n\r\n',
  },
];

const run = (words) => {
  const result = spawnSync(launcher, words, { cwd: folder, encoding: 'utf8', env: {} });
  if (result.error) throw result.error;
  return result;
};

let failed = 0;
const fail = (name, what) => {
  console.log(`FAILED ${name}: ${what}`);
  failed += 1;
};
for (const c of cases) {
  const { status, stdout, stderr } = run(c.words);
  if (status !== c.status) fail(c.name, `exit status ${status}, expected ${c.status}`);
  if (stdout !== '') fail(c.name, `standard output ${JSON.stringify(stdout)}, expected none`);
  if (c.stderr !== undefined && stderr !== c.stderr)
    fail(c.name, `standard error ${JSON.stringify(stderr)}, expected ${JSON.stringify(c.stderr)}`);
  if (c.line !== undefined && !c.line.test(stderr))
    fail(c.name, `standard error ${JSON.stringify(stderr)}, expected one line matching ${c.line}`);
}

// A normal run: status 0, nothing on either stream, the answer in sum.out.
writeFileSync(join(folder, 'sum.in'), '-2 -3 4\r\n');
const normal = run([program]);
const answer = readFileSync(join(folder, 'sum.out'), 'utf8');
if (normal.status !== 0 || normal.stdout !== '' || normal.stderr !== '' || answer !== '6')
  fail('a normal run', `status ${normal.status}, stderr ${JSON.stringify(normal.stderr)}, sum.out ${JSON.stringify(answer)}`);

console.log(failed === 0 ? `wasi-run: ${cases.length + 1} cases passed` : `${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
