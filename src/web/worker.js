// The comparison's worker: it runs hashchain-compare's measures off the
// page's thread, so that the page answers at all times, and reports what it
// is doing as it goes. The page starts it from a blob of the module's script
// and this one, and ends it to cancel a run.
"use strict";

let module = null;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function withBytes(text, use) {
  const bytes = typeof text === "string" ? encoder.encode(text) : text;
  const pointer = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, pointer);
  try {
    return use(pointer, bytes.length);
  } finally {
    module._free(pointer);
  }
}

function answer(length) {
  const pointer = module._hc_result();
  return decoder.decode(module.HEAPU8.subarray(pointer, pointer + length));
}

// Reads a file a slice at a time, synchronously, as the module asks.
function fileReader(file) {
  const reader = new FileReaderSync();
  let at = 0;
  return (pointer, capacity) => {
    try {
      const slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(at, at + capacity)));
      module.HEAPU8.set(slice, pointer);
      at += slice.length;
      return slice.length;
    } catch (error) {
      return -1;
    }
  };
}

// A comparison of made-up words, run once the module is made and while
// nobody waits for it: the engine compiles a function for speed only after
// it has run a while, so that without it the first comparison asked for
// would run in slower code. Every hash, one size and a sweep, so that every
// path a run takes is warm.
function warmUp() {
  const words = [];
  for (let i = 0, x = 1; i < 60000; ++i) {
    x = (x * 48271) % 2147483647;  // the MINSTD generator (Park and Miller)
    words.push((x % 40000).toString(36));
  }
  module._cmp_begin();
  withBytes(words.join(" "), (pointer, length) => module._cmp_read_text(pointer, length));
  for (const sizes of ["", "1-300,1000003"]) {
    withBytes(sizes, (list, listLength) => withBytes("myHash,myHash2,poly31,fnv1a", (hashes, hashesLength) =>
      module._cmp_measure(list, listLength, hashes, hashesLength, 80)));
  }
  module._cmp_begin();  // lets the words go
}

// Starts a comparison of the words of files, then of text unless it is null.
function readWords(files, text) {
  module._cmp_begin();
  for (const file of files) {
    postMessage({ progress: { phase: 0, done: 0, total: 0, file: file.name } });
    module.readSlice = fileReader(file);
    withBytes(file.name, (pointer, length) => module._cmp_read_file(pointer, length));
  }
  if (text !== null) withBytes(text, (pointer, length) => module._cmp_read_text(pointer, length));
}

let ready = null;  // the module being made, from the first message's wasm

self.onmessage = async ({ data }) => {
  ready ??= createHashchain({ wasmBinary: data.wasm }).then((made) => {
    module = made;
    warmUp();
    module.progress = (phase, done, total) => postMessage({ progress: { phase, done, total } });
  });
  await ready;
  if (data.files === undefined) return;  // a start alone, so that the first run waits for nothing
  if (!data.reuse) readWords(data.files, data.text);
  const status = withBytes(data.sizes, (sizes, sizesLength) => withBytes(data.hashes, (hashes, hashesLength) =>
    module._cmp_measure(sizes, sizesLength, hashes, hashesLength, data.width)));
  const output = (which) => answer(module._cmp_output(which));
  if (status !== 0) {
    postMessage({ done: { problem: answer(module._hc_result_length()), messages: output(3) } });
    return;
  }
  // The module's memory, which only grows: what the run took at most.
  postMessage({ done: { report: output(0), csv: output(1), svg: output(2), messages: output(3),
                        memory: module.HEAPU8.length } });
};
