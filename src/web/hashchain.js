// The module's interface, for the page, its worker and the tests alike: the
// project's own C++ (bindings.cpp) wrapped in documented objects. Nothing
// else reaches the module. Words and text go in as UTF-8 bytes; every
// answer comes back as plain JavaScript (arrays for vectors, text for
// strings), so that no caller holds a handle of the module but the objects
// below, each with a dispose() that frees it.
"use strict";

(function (exports) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // Text, or bytes as they are, as the module takes a string: its bytes.
  function bytesOf(text) {
    return typeof text === "string" ? encoder.encode(text) : text;
  }

  // A string of the module, a character a byte, as text: its bytes read as
  // UTF-8, each byte that is not UTF-8 read as U+FFFD.
  function textOf(binary) {
    if (!/[\x80-\xff]/.test(binary)) return binary;  // ASCII reads the same either way
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return decoder.decode(bytes);
  }

  // An answer of the module as plain JavaScript: each vector an array, each
  // string text, every other value as it is. Vectors are freed once read.
  function plain(value) {
    if (typeof value === "string") return textOf(value);
    if (value === null || typeof value !== "object" || ArrayBuffer.isView(value)) return value;
    if (typeof value.size === "function" && typeof value.get === "function") {
      const items = [];
      for (let i = 0, n = value.size(); i < n; ++i) items.push(plain(value.get(i)));
      value.delete();
      return items;
    }
    const object = {};
    for (const [key, field] of Object.entries(value)) object[key] = plain(field);
    return object;
  }

  // A table of the dialogue, filed a word at a time as hashchain files it.
  class Table {
    constructor(hc, size, hash) {
      this.module = new hc.Table(size, hash);
      this.hc = hc;
    }

    // Frees the table; nothing else may be called after.
    dispose() {
      this.module.delete();
    }

    // Whether the table could be made; if not, why, as hashchain says it.
    allocated() { return this.module.allocated(); }
    allocationProblem() { return textOf(this.module.allocationProblem()); }

    size() { return this.module.size(); }
    hash() { return this.module.hash(); }
    // The words filed into a bucket, and those that had none.
    filed() { return this.module.filed(); }
    notFiled() { return this.module.notFiled(); }

    // Adds the words of text, by hashchain's word rule, behind those
    // waiting; returns how many wait.
    queue(text) { return this.module.queue(bytesOf(text)); }
    // Adds the words a link's fragment carries, byte for byte; how many.
    queueCarried(fragment) { return this.module.queueCarried(bytesOf(fragment)); }
    // Adds count made-up words of the seed, given as its text, the same for
    // the same seed; false, and none added, when the text is no seed.
    queuePractice(seed, count) { return this.module.queuePractice(bytesOf(seed), count); }
    // The next word waiting, as text, or "" when none waits.
    nextWaiting() { return textOf(this.module.nextWaiting()); }
    // Judges a prediction, as typed, of the bucket the next word waiting
    // lands in, or of how many keys looking up text compares: {problem,
    // right, bucket, slip, slips, sentence}; problem says why a prediction
    // that is no number cannot be judged, slip names the likely slip of a
    // wrong one ("ambiguous" or "unexplained" when it cannot be told).
    judgeNext(typed) { return plain(this.module.judgeNext(bytesOf(typed))); }
    judgeLookup(text, typed) { return plain(this.module.judgeLookup(bytesOf(text), bytesOf(typed))); }
    // The table's own figures against chance: {figures: [{name, label,
    // value, shown, random}], chains: [{length, buckets, expected}]}, name a
    // column of hashchain-compare's CSV and value in its form.
    figures() { return plain(this.module.figures()); }
    // A link to base, the page's address, carrying the table and whether
    // the page asks before each word: {href, problem}, href empty when the
    // link would be too long.
    link(base, predict) { return plain(this.module.link(bytesOf(base), predict)); }
    waiting() { return this.module.waiting(); }
    dropQueue() { this.module.dropQueue(); }
    // The next word waiting, filed: {word, outcome, bucket, lines, said,
    // filed, notFiled}, outcome one of newChain, duplicate, collision and
    // noBucket (bucket is then the negative index), lines the turn's lines
    // as the page shows them, a word of more than 64 bytes cut, said where
    // the word went and what became of it, in a sentence; null when none
    // waits. When memory runs out, outcome is outOfMemory and lines
    // the line that says so; the words waiting are then dropped.
    fileNext() {
      const filed = plain(this.module.fileNext());
      return filed.outcome === "" ? null : filed;
    }
    file(word) { return plain(this.module.file(bytesOf(word))); }
    // Takes the last word back, as though it had never been typed; false
    // when there is none.
    undo() { return this.module.undo(); }
    // The last word's filing, or null.
    last() {
      const filed = plain(this.module.last());
      return filed.outcome === "" ? null : filed;
    }

    // A bucket as drawn: {bucket, reachable, entries: [{key, count}]}, head first.
    bucket(b) { return plain(this.module.bucket(b)); }
    buckets(list) {
      const which = new this.hc.IntList();
      for (const b of list) which.push_back(b);
      const buckets = plain(this.module.buckets(which));
      which.delete();
      return buckets;
    }
    // Whether every bucket is a row; the rows, {gap, first, last}, in order:
    // a bucket, or a run of empty ones drawn as one.
    drawnFully() { return this.module.drawnFully(); }
    drawing() { return plain(this.module.drawing()); }

    // Looks up the one word of text: {outcome, word, bucket, compared,
    // found, line}, outcome one of none, notOneWord, noBucket and walked.
    find(text) { return plain(this.module.find(bytesOf(text))); }

    // The steps of the last filing, or of a lookup: {word, steps, bucket,
    // before, after, transcriptBefore, filedBefore, filedAfter,
    // notFiledBefore, notFiledAfter}, each step {sentence, code, bucket,
    // compared, matched, filed, linked, lane, transcriptEnd}: before and
    // after the bucket's chain, and each step what it leaves drawn.
    stepsOfLast() { return plain(this.module.stepsOfLast()); }
    stepsOfLookup(text) { return plain(this.module.stepsOfLookup(bytesOf(text))); }

    // The last word explained, as hashchain-explain explains it: parts
    // {kind, text, indent, tableKind, columns, rows}, kind one of title,
    // prose, table, result and blank; the command that writes it.
    explanation() { return plain(this.module.explanation()); }
    // The same of the word typed before the last; [] when the last is the first.
    explanationBeforeLast() { return plain(this.module.explanationBeforeLast()); }
    explainCommand() { return textOf(this.module.explainCommand()); }
    // hashchain-explain's line on the buckets the hash can reach, or "".
    reachLine() { return textOf(this.module.reachLine()); }

    // The transcript: whether it is kept, its size kept or not, and its
    // bytes from from to to, a copy; the whole of it by default.
    transcriptKept() { return this.module.transcriptKept(); }
    transcriptBytes() { return this.module.transcriptBytes(); }
    transcript(from = 0, to = Infinity) {
      const chunks = this.module.transcript();  // views of the module's memory, read before any other call
      const size = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
      const [start, end] = [Math.min(from, size), Math.min(to, size)];
      const bytes = new Uint8Array(Math.max(0, end - start));
      let at = 0;
      for (const chunk of chunks) {
        const [first, last] = [Math.max(start - at, 0), Math.min(end - at, chunk.length)];
        if (first < last) bytes.set(chunk.subarray(first, last), at + first - start);
        at += chunk.length;
      }
      return bytes;
    }
    // What hashchain reads to write the whole transcript, as bytes, and the
    // command that has it read them from inputFile.
    input() {
      const binary = this.module.input();
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      return bytes;
    }
    commandLine(inputFile) { return textOf(this.module.commandLine(inputFile)); }
    // "hashchain", with --hash= when the table's hash is not the default.
    program() { return this.module.program(); }
  }

  // hashchain-compare's run over words read from files and text.
  class Comparison {
    constructor(hc) {
      this.module = new hc.Comparison();
    }

    dispose() {
      this.module.delete();
    }

    // Reads a file through read(view), which fills the Uint8Array view with
    // the file's next bytes and returns their count, 0 at its end, or, when
    // it cannot be read, the name of the DOMException that says why
    // ("NotFoundError", "NotReadableError", ...); false when it could not
    // be read, its line then among the messages.
    readFile(name, read) { return this.module.readFile(bytesOf(name), read); }
    readText(text) { this.module.readText(bytesOf(text)); }
    words() { return this.module.words(); }
    keys() { return this.module.keys(); }

    // {problem, report, csv, svg, messages, columns}: the outputs for the
    // sizes (a -n list) and hashes (a --hash list) at a report width of
    // width columns, taken as hashchain-compare takes COLUMNS, columns the
    // width used; or in problem the program's line that says why there are
    // none; messages, a line for each file that could not be read.
    // progress(done, total), when given, is told as sizes are measured.
    measure(sizes, hashes, width, progress) {
      return plain(this.module.measure(bytesOf(sizes), bytesOf(hashes), width, progress ?? null));
    }
  }

  // Makes the module from its WebAssembly, given as bytes, with the factory
  // its script defines; resolves to the interface.
  async function load(createHashchain, wasmBinary) {
    const hc = await createHashchain({ wasmBinary });
    return {
      // The hashes, in the programs' order: {name, summary, own,
      // reducesSigned, reachesOnlySquares}.
      hashes: plain(hc.hashes()),
      // Why the text of a size field is no table size, or "".
      sizeProblem: (text) => textOf(hc.sizeProblem(bytesOf(text))),
      // What a seed is, when the text of a seed field is none, or "".
      seedProblem: (text) => textOf(hc.seedProblem(bytesOf(text))),
      // Why a -n list is bad, as hashchain-compare says it, or "".
      sizesProblem: (list) => textOf(hc.Comparison.sizesProblem(bytesOf(list))),
      // What a link's fragment carries: {problem, size, hash, predict, words},
      // problem the sentence that says why it carries no table, or "".
      carried: (fragment) => plain(hc.carried(bytesOf(fragment))),
      // The prepared tables, each {name, lesson, fragment, collisions}, the
      // collisions hashchain writes of its words, [{word, head}] in order.
      samples: plain(hc.samples()),
      // The slips a wrong prediction may come from: {name, said}.
      slips: plain(hc.slips()),
      // The bytes of the module's memory, which only grows: what it took at most.
      memoryBytes: () => hc.HEAPU8.length,
      // The bytes of it the tables and comparisons alive hold now; memory
      // freed is kept for the next to reuse, as the memory cannot shrink.
      memoryInUse: () => hc.memoryInUse(),
      Table: class extends Table {
        constructor(size, hash) { super(hc, size, hash); }
      },
      Comparison: class extends Comparison {
        constructor() { super(hc); }
      },
    };
  }

  exports.loadHashchain = load;
})(typeof module === "object" ? module.exports : globalThis);
