// What the page's scripts and its worker find beside them, made by no
// script the type check reads: the module's factory, which Emscripten's
// script defines, the code view's functions, which code.mjs writes when the
// page is built, and Node's module, which hashchain.js exports through; and
// the messages the page and the comparison's worker send each other
// (worker.js says what each means).

// Makes the module from its WebAssembly; hashchain.js alone calls it, and
// wraps what it makes.
declare function createHashchain(options: { wasmBinary: Uint8Array }): Promise<any>;

// The CommonJS module a script is required as under Node; undefined in a
// browser.
declare var module: { exports: object } | undefined;

// A function of the sources as the code view shows it: its lines, and its
// pseudo-code's, each with the name of the step it takes, if any.
interface ShownLine {
  text: string;
  step: string | null;
}
interface ShownFunction {
  name: string;
  file: string;
  lines: ShownLine[];
  pseudo: ShownLine[];
}
declare const shownCode: ShownFunction[];

// The page's messages to the worker: the module's WebAssembly, a run, a
// share of another worker's sweep, or the spreads of its own sweep's shares.
interface RunAsked {
  files: File[];
  text: string | null;
  sizes: string;
  hashes: string;
  width: number;
  reuse: boolean;
  workers: number;  // the most workers a sweep may be shared out among, this one too
}
interface ShareAsked {
  values: Uint8Array;
  share: Uint8Array;
}
// A question of the labs on the words the worker holds, answered with its id:
// the words that collide with a word, the cost of a lookup against the
// load, or the first most words, for a table of a size measured.
type LabAsked = { id: number } & (
  | { collisions: { text: string; hash: string; size: number }; cost?: undefined; words?: undefined }
  | { collisions?: undefined; cost: { hash: string }; words?: undefined }
  | { collisions?: undefined; cost?: undefined; words: { most: number } });
type ToWorker =
  | { wasm: Uint8Array; warm: boolean; run?: undefined; share?: undefined; taken?: undefined; ask?: undefined }
  | { wasm?: undefined; run: RunAsked; share?: undefined; taken?: undefined; ask?: undefined }
  | { wasm?: undefined; run?: undefined; share: ShareAsked; taken?: undefined; ask?: undefined }
  | { wasm?: undefined; run?: undefined; share?: undefined; taken: { spreads: (Uint8Array | null)[] }; ask?: undefined }
  | { wasm?: undefined; run?: undefined; share?: undefined; taken?: undefined; ask: LabAsked };

// The worker's messages to the page: a run's progress, or its outcome.
interface RunProgress {
  phase: "reading" | "measuring";
  file?: string;  // the file being read
  done: number;
  total: number;
}
type RunDone = Measured & { memory: number };  // and the module's memory the run took at most
type ShareDone = { spreads: Uint8Array | null; memory: number };
// The first words the worker holds, a line each, and how many it holds.
interface WordsHeld {
  bytes: Uint8Array;
  keys: number;
}
// A lab's answer, of the question of its id.
interface LabAnswer {
  id: number;
  collisions?: Collisions;
  cost?: CostPlot;
  words?: WordsHeld;
}
type FromWorker =
  | { progress: RunProgress; shared?: undefined; measured?: undefined; done?: undefined; answer?: undefined }
  | { progress?: undefined; shared: { shares: ShareAsked[] }; measured?: undefined; done?: undefined; answer?: undefined }
  | { progress?: undefined; shared?: undefined; measured: ShareDone; done?: undefined; answer?: undefined }
  | { progress?: undefined; shared?: undefined; measured?: undefined; done: RunDone; answer?: undefined }
  | { progress?: undefined; shared?: undefined; measured?: undefined; done?: undefined; answer: LabAnswer };
