// The comparison's worker: hashchain-compare's run, off the page's thread, so
// that the page answers at all times. It is made from a blob of the
// module's script, hashchain.js and this file, and speaks this protocol:
//
//   page -> worker
//     {wasm, warm}                the module's WebAssembly: make the module,
//                                 and run it a while first when warm
//     {run: {files, text, sizes, hashes, width, reuse, workers}}
//                                 read the files, then the text unless it is
//                                 null, unless reuse says the words held are
//                                 the same; then measure, a sweep shared out
//                                 among up to workers workers, this one too
//     {share: {values, share}}    measure a share of another worker's sweep
//     {taken: {spreads}}          the spreads of this one's sweep that the
//                                 other workers measured, a share's each, in
//                                 the order of shared; null for one that
//                                 could not be measured
//     {ask: {id, collisions: {text, hash, size}}}   a lab's question on the
//     {ask: {id, cost: {hash}}}                     words held by the last
//     {ask: {id, words: {most}}}                    run (tutor/labs.h)
//   worker -> page
//     {progress: {phase: "reading", file, done, total}}      bytes of a file
//     {progress: {phase: "measuring", done, total}}         sizes measured
//                                 here, of the run's (of the share's, for
//                                 a share)
//     {shared: {shares}}          the sweep's other shares, one for each
//                                 other worker, then taken
//     {measured: {spreads, memory}}                          a share's outcome
//     {done: {problem, report, csv, svg, messages, memory}}  the outcome
//     {answer: {id, collisions | cost | words: {bytes, keys}}}  the lab's answer,
//                                   none when no run has read a word
//
// The page ends the workers to cancel a run. The messages' types are in
// globals.d.ts, for the type check of both sides.
"use strict";

/** @type {Hashchain | null} the module's interface, once made */
let hashchain = null;
/** @type {Comparison | null} the words read for the last run */
let comparison = null;

/** @type {{words: Comparison, width: number} | null} the sweep shared out, until its shares are taken */
let sharing = null;

/** @param {FromWorker} message @param {Transferable[]} [transfer] */
function tell(message, transfer = []) {
  postMessage(message, transfer);
}

/** @param {number} done @param {number} total */
function measuring(done, total) {
  tell({ progress: { phase: "measuring", done, total } });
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

// The module's memory, which only grows: what the run took at most.
/** @param {Hashchain} hashchain @param {Measured} outcome */
function done(hashchain, outcome) {
  tell({ done: { ...outcome, memory: hashchain.memoryBytes() } });
}

/** @param {Hashchain} hashchain @param {RunAsked} run */
function run(hashchain, { files, text, sizes, hashes, width, reuse, workers }) {
  const words = reuse && comparison !== null ? comparison : read(hashchain, files, text);
  const shares = words.shareOut(sizes, hashes, workers);
  if (shares === 0) {
    done(hashchain, words.measure(sizes, hashes, width, measuring));
    return;
  }
  const others = [];
  for (let k = 1; k < shares; ++k) others.push({ values: words.sharedValues(), share: words.share(k) });
  tell({ shared: { shares: others } }, others.flatMap((share) => [share.values.buffer, share.share.buffer]));
  words.measureOwnShare(measuring);
  sharing = { words, width };
  if (shares === 1) putTogether(hashchain, []);
}

/** @param {Hashchain} hashchain @param {(Uint8Array | null)[]} spreads */
function putTogether(hashchain, spreads) {
  if (sharing === null) return;
  const { words, width } = sharing;
  sharing = null;
  for (const share of spreads) if (share !== null) words.takeShare(share);
  done(hashchain, words.putTogether(width, measuring));
}

/** @param {Hashchain} hashchain @param {ShareAsked} asked */
function measureShare(hashchain, { values, share }) {
  const spreads = hashchain.measureShare(values, share, measuring);
  tell({ measured: { spreads, memory: hashchain.memoryBytes() } }, spreads === null ? [] : [spreads.buffer]);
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
    const warm = data.warm;
    ready ??= loadHashchain(createHashchain, data.wasm).then((made) => {
      hashchain = made;
      if (warm) warmUp(made);
    });
  }
  await ready;
  if (hashchain === null) return;
  if (data.run !== undefined) run(hashchain, data.run);
  else if (data.share !== undefined) measureShare(hashchain, data.share);
  else if (data.taken !== undefined) putTogether(hashchain, data.taken.spreads);
  else if (data.ask !== undefined) answer(data.ask);
};
