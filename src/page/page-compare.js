// The comparison panel: hashchain-compare's run in a worker, and what the
// panel shows of it. The worker is one object with a phase: idle (made,
// its module ready or being made), reading, measuring, or cancelled (ended
// by the page, a new one made for the next run). A long sweep it shares out
// among helpers, workers of their own, as many as the machine has cores at
// most and no more than the sweep is worth: the panel hands each helper its
// share and the worker the spreads they measured, and Cancel ends them all.
// Helpers are made for the first sweep that asks for them, and kept.
//
// Owns: the module's WebAssembly for each worker it makes, the worker and
// its helpers, the run's phase, progress and message, the last result, the
// files dropped, and which words the worker holds; on the page, the
// comparison section.
// Offers: measure, cancel, hashesChanged, filesPicked, filesDropped,
// wordsChanged and the downloads. It asks no other part.

// A run that takes longer than this shows its progress.
const quietRunMilliseconds = 1000;

// The report's width in characters: as many as the panel has room for, which
// the module takes as the program takes COLUMNS.
function reportColumns() {
  const pre = $("report");
  const probe = element("span", "", "0".repeat(100));
  pre.append(probe);
  const charWidth = probe.getBoundingClientRect().width / 100;
  probe.remove();
  const style = getComputedStyle(pre);
  const room = pre.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return Math.floor(room / charWidth);
}

// The page's rules for the picture's series, made once from the module's
// hashes: the lines, points and swatches the SVG draws in a hash's colour
// drawn in its page colour, of 3:1 or more against white, and its own
// dashes, so that no series is told apart by colour alone.
/** @param {Hash[]} hashes */
function pictureStyles(hashes) {
  const sheet = document.querySelector("style")?.sheet;
  if (!sheet) return;
  for (const hash of hashes) {
    sheet.insertRule(`#picture [stroke="${hash.colour}"] { stroke: ${hash.pageColour}; `
                     + `stroke-dasharray: ${hash.dashes === "" ? "none" : hash.dashes}; }`, sheet.cssRules.length);
    sheet.insertRule(`#picture [fill="${hash.colour}"] { fill: ${hash.pageColour}; }`, sheet.cssRules.length);
  }
}

/** @param {string} svg */
function drawPicture(svg) {
  const picture = $("picture");
  picture.replaceChildren();
  if (svg === "") return;
  const parsed = new DOMParser().parseFromString(svg, "image/svg+xml").documentElement;
  if (parsed.nodeName === "svg") picture.append(document.importNode(parsed, true));
}

// The hashes ticked, in the programs' order, as --hash takes them.
function chosenHashes() {
  return [...document.querySelectorAll("input[name=compare-hash]:checked")]
    .map((box) => (box instanceof HTMLInputElement ? box.value : "")).join(",");
}

class ComparisonPanel {
  #hashchain;
  #wasm;
  #worker;  // the worker of the next or current run
  /** @type {Worker[]} the helpers made so far, each with its module */
  #helpers = [];
  /** @type {{spreads: (Uint8Array | null)[], answered: boolean[], done: number[], memory: number} | null} */
  #shares = null;  // the current run's shares given out to helpers, as they answer
  /** @type {"idle" | "reading" | "measuring" | "cancelled"} */
  #phase = "idle";
  #started = 0;  // when the current run started
  /** @type {RunProgress | null} what the worker last said of the run */
  #progress = null;
  #message = "";  // the panel's message: the program's lines, or the page's own
  /** @type {(RunDone & {workers: number}) | null} the outputs of the last finished run, and the workers it took */
  #result = null;
  /** @type {File[] | null} files dropped on the panel, in place of those picked */
  #dropped = null;
  // The words the panel gives change with each file picked or dropped and
  // each edit of the paste; the worker holds those of wordsHeld, read by its
  // last run, and measures them again without reading them while they are
  // still the panel's. The run under way reads those of wordsRead.
  #wordsVersion = 0;
  #wordsHeld = -1;
  #wordsRead = -1;

  /** @param {Hashchain} hashchain @param {Uint8Array} wasm  the module's WebAssembly, for each worker made */
  constructor(hashchain, wasm) {
    this.#hashchain = hashchain;
    this.#wasm = wasm;
    $("compare-hashes").append(...hashchain.hashes.map((hash) => {
      const label = element("label");
      const box = element("input");
      box.type = "checkbox";
      box.name = "compare-hash";
      box.value = hash.name;
      box.checked = hash.own;
      label.append(box, " " + hash.name);
      return label;
    }));
    pictureStyles(hashchain.hashes);
    this.#worker = this.#newWorker();  // and its module made now, so that the first run waits for neither
  }

  // A worker with its module made now, so that no run waits for it; warm,
  // the worker of the runs, or not, a helper.
  /** @param {boolean} warm @param {(data: FromWorker) => void} heard */
  #made(warm, heard) {
    const source = ["module-script", "interface-script", "worker-script"].map((id) => $(id).textContent).join("\n");
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    this.#tell(worker, { wasm: this.#wasm, warm });
    worker.onmessage = (/** @type {MessageEvent<FromWorker>} */ { data }) => heard(data);
    return worker;
  }

  #newWorker() {
    return this.#made(true, (data) => {
      if (data.progress !== undefined) this.#runProgressed(data.progress);
      else if (data.shared !== undefined) this.#shareOut(data.shared.shares);
      else if (data.done !== undefined) this.#runDone(data.done);
    });
  }

  /** @param {number} i */
  #helper(i) {
    const helper = this.#helpers[i] ?? this.#made(false, (data) => {
      if (data.progress !== undefined) this.#shareProgressed(i, data.progress.done);
      else if (data.measured !== undefined) this.#shareDone(i, data.measured);
    });
    // A helper that failed, its module not made or its share thrown, is
    // as one that could not measure it, and is made anew for the next run.
    helper.onerror = () => {
      helper.terminate();
      if (this.#helpers[i] === helper) delete this.#helpers[i];
      this.#shareDone(i, { spreads: null, memory: 0 });
    };
    return this.#helpers[i] = helper;
  }

  /** @param {Worker} worker @param {ToWorker} message @param {Transferable[]} [transfer] */
  #tell(worker, message, transfer = []) {
    worker.postMessage(message, transfer);
  }

  // Whether a run is under way.
  #running() {
    return this.#phase === "reading" || this.#phase === "measuring";
  }

  // ---- drawing --------------------------------------------------------------

  #drawRun() {
    const busy = this.#running();
    $("report").setAttribute("aria-busy", String(busy));
    $("measure").setAttribute("aria-disabled", String(busy));
    $("cancel").hidden = !busy;
    $("compare-message").textContent = this.#message;
    const progress = this.#progress;
    const bar = byId("progress", HTMLProgressElement);
    if (progress === null || !busy || performance.now() - this.#started < quietRunMilliseconds) {
      bar.hidden = true;
      $("progress-text").textContent = "";
      return;
    }
    bar.hidden = false;
    const done = progress.done + (this.#shares?.done.reduce((sum, share) => sum + share, 0) ?? 0);
    $("progress-text").textContent = progress.phase === "reading" ? "reading " + progress.file
      : "measuring: " + done + " of " + progress.total + " measures (each size for each hash)";
    bar.max = progress.total;
    bar.value = progress.phase === "reading" ? progress.done : done;
  }

  #drawResult() {
    const result = this.#result;
    const report = $("report");
    report.textContent = result?.report ?? "";
    report.dataset.columns = String(result?.columns ?? 80);
    if (result?.memory !== undefined) report.dataset.memory = String(result.memory);  // for the benchmark
    if (result?.workers !== undefined) report.dataset.workers = String(result.workers);
    drawPicture(result?.svg ?? "");
    byId("download-csv", HTMLButtonElement).disabled = result === null;
    byId("download-svg", HTMLButtonElement).disabled = result === null;
  }

  // ---- intents ------------------------------------------------------------------

  // The --hash option the command line shows for the hashes ticked: none for
  // the programs' own.
  hashesChanged() {
    const hashes = chosenHashes();
    const own = this.#hashchain.hashes.filter((hash) => hash.own).map((hash) => hash.name).join(",");
    $("compare-hash-list").textContent = hashes === own || hashes === "" ? "" : "--hash=" + hashes;
  }

  measure() {
    if (this.#running()) return;
    const hashes = chosenHashes();
    const sizes = byId("sizes", HTMLInputElement).value.trim();
    this.#message = hashes === "" ? "Choose at least one hash to measure." : this.#hashchain.sizesProblem(sizes);
    if (this.#message !== "") {
      this.#drawRun();
      return;
    }
    const files = this.#dropped ?? [...(byId("words-file", HTMLInputElement).files ?? [])];
    const pasted = byId("words-text", HTMLTextAreaElement).value;
    const text = pasted !== "" || files.length === 0 ? pasted : null;
    const reuse = this.#wordsHeld === this.#wordsVersion && this.#phase === "idle";
    this.#wordsRead = this.#wordsVersion;
    this.#phase = reuse ? "measuring" : "reading";
    this.#started = performance.now();
    this.#progress = null;
    this.#shares = null;
    const workers = Math.max(navigator.hardwareConcurrency || 1, 1);
    this.#tell(this.#worker, { run: { files, text, sizes, hashes, width: reportColumns(), reuse, workers } });
    this.#drawRun();
  }

  /** @param {RunProgress} progress */
  #runProgressed(progress) {
    this.#phase = progress.phase;
    this.#progress = progress;
    this.#drawRun();
  }

  // The worker's sweep shared out: each share to a helper of its own.
  /** @param {ShareAsked[]} shares */
  #shareOut(shares) {
    this.#shares = { spreads: shares.map(() => null), answered: shares.map(() => false), done: shares.map(() => 0),
                     memory: 0 };
    shares.forEach((share, i) => this.#tell(this.#helper(i), { share }, [share.values.buffer, share.share.buffer]));
  }

  /** @param {number} i @param {number} done */
  #shareProgressed(i, done) {
    if (this.#shares === null) return;
    this.#shares.done[i] = done;
    this.#drawRun();
  }

  // A helper's answer; once all have answered, the worker takes them.
  /** @param {number} i @param {ShareDone} measured */
  #shareDone(i, { spreads, memory }) {
    const shares = this.#shares;
    if (shares === null || shares.answered[i]) return;
    shares.answered[i] = true;
    shares.spreads[i] = spreads;
    shares.memory += memory;
    if (!shares.answered.every(Boolean)) return;
    const taken = shares.spreads.flatMap((share) => (share === null ? [] : [share.buffer]));
    this.#tell(this.#worker, { taken: { spreads: shares.spreads } }, taken);
  }

  /** @param {RunDone} done */
  #runDone(done) {
    this.#phase = "idle";
    this.#wordsHeld = this.#wordsRead;
    this.#message = (done.messages + done.problem).replace(/\n$/, "");
    if (done.problem === "") {
      const helpers = this.#shares?.spreads.length ?? 0;
      this.#result = { ...done, memory: done.memory + (this.#shares?.memory ?? 0), workers: 1 + helpers };
      this.#drawResult();
    }  // else the last result stays on the panel
    this.#shares = null;
    this.#drawRun();
  }

  cancel() {
    if (!this.#running()) return;
    this.#worker.terminate();
    for (const helper of this.#helpers) helper?.terminate();
    this.#helpers = [];
    this.#shares = null;
    this.#worker = this.#newWorker();
    this.#phase = "cancelled";
    this.#wordsHeld = -1;
    this.#message = "Cancelled: the last finished result stays.";
    this.#drawRun();
  }

  wordsChanged() {
    ++this.#wordsVersion;
  }

  /** @param {File[]} files */
  filesDropped(files) {
    this.#dropped = files;
    byId("words-file", HTMLInputElement).value = "";  // the picker names no file it no longer stands for
    $("dropped").textContent = files.length === 1 ? files[0].name + " dropped"
      : files.length + " files dropped: " + files.map((f) => f.name).join(", ");
    this.wordsChanged();
  }

  filesPicked() {
    this.#dropped = null;
    $("dropped").textContent = "or drop files here";
    this.wordsChanged();
  }

  downloadCsv() {
    if (this.#result !== null) download("hashchain-compare.csv", [this.#result.csv], "text/csv");
  }

  downloadSvg() {
    if (this.#result !== null) download("hashchain-compare.svg", [this.#result.svg], "image/svg+xml");
  }
}
