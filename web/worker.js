// One run of a program: its folder holds only its files, in memory, and it
// sees it as "."; its only argument is its file name, its environment is
// empty, and standard input holds nothing. Posts the exit status, the
// output file's bytes (null when there is none) and standard error's.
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

onmessage = async ({ data: { program, input, oldOutput } }) => {
  try {
    const folder = new Map();
    if (input !== null) folder.set(program.input, new File(input));
    if (oldOutput !== null) folder.set(program.output, new File(oldOutput));
    const stdout = [];
    const stderr = [];
    const fds = [
      new OpenFile(new File([])),
      new ConsoleStdout((bytes) => stdout.push(bytes.slice())),
      new ConsoleStdout((bytes) => stderr.push(bytes.slice())),
      new PreopenDirectory('.', folder),
    ];
    const file = `${program.name}.wasm`;
    const wasi = new WASI([file], [], fds, { debug: false }); // no log of every call
    const module = await WebAssembly.compileStreaming(fetch(file));
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
    const status = wasi.start(instance);
    const output = folder.get(program.output);
    postMessage({
      status,
      output: output === undefined ? null : output.data.slice(),
      stdout: joined(stdout),
      stderr: joined(stderr),
    });
  } catch (error) {
    postMessage({ error: String(error) });
  }
};
