// The comparison's worker: hashchain-compare's run, off the page's thread, so
// that the page answers at all times. It is made from a blob of the
// module's script, hashchain.js and this file, and speaks this protocol:
//
//   page -> worker
//     {wasm}                      the module's WebAssembly: make the module
//     {run: {files, text, sizes, hashes, width, reuse}}
//                                 read the files, then the text unless it is
//                                 null, unless reuse says the words held are
//                                 the same; then measure
//     {ask: {id, collisions: {text, hash, size}}}   a lab's question on the
//     {ask: {id, cost: {hash}}}                     words held by the last
//     {ask: {id, words: {most}}}                    run (tutor/labs.h)
//   worker -> page
//     {progress: {phase: "reading", file, done, total}}      bytes of a file
//     {progress: {phase: "measuring", done, total}}         sizes measured
//     {done: {problem, report, csv, svg, messages, memory}}  the outcome
//     {answer: {id, collisions | cost | words: {bytes, keys}}}  the lab's answer,
//                                   none when no run has read a word
//
// The page ends the worker to cancel a run. The messages' types are in
// globals.d.ts, for the type check of both sides.
"use strict";

/** @type {Hashchain | null} the module's interface, once made */
let hashchain = null;
/** @type {Comparison | null} the words read for the last run */
let comparison = null;

/** @param {FromWorker} message */
function tell(message) {
  postMessage(message);
}

// Reads a file a slice at a time, synchronously, as the module asks.
/** @param {File} file */
function fileReader(file) {
  const reader = new FileReaderSync();
  let at = 0;
  return (/** @type {Uint8Array} */ view) => {
    try {
      // A file removed since it was picked has the size 0, and its slices
      // read as empty: read whole, it says it is not found.
      if (file.size === 0) reader.readAsArrayBuffer(file);
      const slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(at, at + view.length)));
      // A file removed or changed since it was picked may read short, or as
      // empty, with no error said.
      if (slice.length < Math.min(view.length, file.size - at)) return "NotReadableError";
      view.set(slice);
      at += slice.length;
      tell({ progress: { phase: "reading", file: file.name, done: at, total: file.size } });
      return slice.length;
    } catch (error) {
      // The module names the reason from the exception's name.
      return error instanceof DOMException || error instanceof Error ? error.name : "";
    }
  };
}

// A run of made-up words at once, while nobody waits: the engine compiles
// a function for speed only after it has run a while, so that without it
// the first run asked for would run in slower code. Every hash, one size
// and a sweep, so that every path a run takes is warm.
/** @param {Hashchain} hashchain */
function warmUp(hashchain) {
  const words = [];
  for (let i = 0, x = 1; i < 60000; ++i) {
    x = (x * 48271) % 2147483647;  // the MINSTD generator (Park and Miller)
    words.push((x % 40000).toString(36));
  }
  const warming = new hashchain.Comparison();
  warming.readText(words.join(" "));
  const everyHash = hashchain.hashes.map((hash) => hash.name).join(",");
  for (const sizes of ["", "1-300,1000003"]) warming.measure(sizes, everyHash, 80);
  warming.dispose();
}

/** @param {Hashchain} hashchain @param {File[]} files @param {string | null} text */
function read(hashchain, files, text) {
  comparison?.dispose();
  const read = new hashchain.Comparison();
  for (const file of files) read.readFile(file.name, fileReader(file));
  if (text !== null) read.readText(text);
  return comparison = read;
}

/** @param {Hashchain} hashchain @param {RunAsked} run */
function run(hashchain, { files, text, sizes, hashes, width, reuse }) {
  const words = reuse && comparison !== null ? comparison : read(hashchain, files, text);
  /** @param {number} done @param {number} total */
  const progress = (done, total) => tell({ progress: { phase: "measuring", done, total } });
  const outcome = words.measure(sizes, hashes, width, progress);
  // The module's memory, which only grows: what the run took at most.
  tell({ done: { ...outcome, memory: hashchain.memoryBytes() } });
}

// Answers a lab's question on the words of the last run.
/** @param {LabAsked} ask */
function answer(ask) {
  /** @type {LabAnswer} */
  const answered = { id: ask.id };
  if (comparison !== null && comparison.keys() > 0) {
    if (ask.collisions !== undefined) {
      answered.collisions = comparison.collisions(ask.collisions.text, ask.collisions.hash, ask.collisions.size);
    } else if (ask.cost !== undefined) {
      answered.cost = comparison.costPlot(ask.cost.hash);
    } else if (ask.words !== undefined) {
      answered.words = { bytes: comparison.firstKeys(ask.words.most), keys: comparison.keys() };
    }
  }
  tell({ answer: answered });
}

/** @type {Promise<void> | null} the module being made, from the first message */
let ready = null;

self.onmessage = async (/** @type {MessageEvent<ToWorker>} */ { data }) => {
  if (data.wasm !== undefined) {
    ready ??= loadHashchain(createHashchain, data.wasm).then((made) => {
      hashchain = made;
      warmUp(made);
    });
  }
  await ready;
  if (data.run !== undefined && hashchain !== null) run(hashchain, data.run);
  if (data.ask !== undefined) answer(data.ask);
};
