// Runs of WebAssembly modules, one a message: a run's folder holds only its
// files, in memory, and it sees it as "."; its first argument is its file
// name, its environment is empty, and standard input holds nothing.
//
// { program, input, oldOutput }: one run of a program, with its input file
// and old output file (null for none). Posts { started: true } as the
// program's module starts, then the exit status, the output file's bytes
// (null when there is none), standard output's and standard error's.
// { generate: { task, seed, count, valid } }: the kit's inputs of a task for
// a seed (generate-inputs.wasm). Posts the exit status and standard output's
// and standard error's bytes.
// { validate: { task, input, asked } }: whether input meets the task's rules
// (generate-inputs.wasm validate). Posts the same, with asked.
// A failure to run posts { error }. Each module is compiled once a worker.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from './vendor/browser_wasi_shim/index.js';

function joined(pieces) {
  const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

const modules = new Map();

// Runs file with the words after its name and the files of folder (a Map
// of names to File), which it may change.
async function run(file, words, folder, started = () => {}) {
  const stdout = [];
  const stderr = [];
  const fds = [
    new OpenFile(new File([])),
    new ConsoleStdout((bytes) => stdout.push(bytes.slice())),
    new ConsoleStdout((bytes) => stderr.push(bytes.slice())),
    new PreopenDirectory('.', folder),
  ];
  const wasi = new WASI([file, ...words], [], fds, { debug: false }); // no log of every call
  if (!modules.has(file)) modules.set(file, await WebAssembly.compileStreaming(fetch(file)));
  const instance = await WebAssembly.instantiate(modules.get(file),
    { wasi_snapshot_preview1: wasi.wasiImport });
  started();
  const status = wasi.start(instance);
  return { status, stdout: joined(stdout), stderr: joined(stderr) };
}

onmessage = async ({ data: { program, input, oldOutput, generate, validate } }) => {
  try {
    if (validate) {
      const folder = new Map([['input', new File(validate.input)]]);
      const result = await run('generate-inputs.wasm', ['validate', validate.task, 'input'], folder);
      postMessage({ ...result, asked: validate.asked });
      return;
    }
    if (generate) {
      const { task, seed, count, valid } = generate;
      postMessage(await run('generate-inputs.wasm',
        [task, seed, String(count), ...(valid ? ['valid'] : [])], new Map()));
      return;
    }
    const folder = new Map();
    if (input !== null) folder.set(program.input, new File(input));
    if (oldOutput !== null) folder.set(program.output, new File(oldOutput));
    const result = await run(`${program.name}.wasm`, [], folder,
      () => postMessage({ started: true }));
    const output = folder.get(program.output);
    postMessage({ ...result, output: output === undefined ? null : output.data.slice() });
  } catch (error) {
    postMessage({ error: String(error), asked: validate?.asked });
  }
};
