// The comparison panel: hashchain-compare's run in a worker, and what the
// panel shows of it. The worker is one object with a phase: idle (made,
// its module ready or being made), reading, measuring, or cancelled (ended
// by the page, a new one made for the next run). A long sweep it shares out
// among helpers, workers of their own, as many as the machine has cores at
// most and no more than the sweep is worth: the panel hands each helper its
// share and the worker the spreads they measured, and Cancel ends them all.
// Helpers are made for the first sweep that asks for them, and kept.
//
// Each size measured can be opened as the stage's table: in the report, a
// sweep's figure of a hash at a size (or, for one size, the hash's name
// over its column) is a control with data-open-size and data-open-hash, in
// the picture, each point the module marks with them, and for any size
// measured, the open form, whose button carries them too. In a sweep's
// picture a pointer opens the size drawn nearest it, of the points the
// module gives each series's line (data-open-points): the picture then
// carries that size and hash, for the click to open, and rings it; the table opens
// with the distinct words the worker holds, in the order they came, the
// first maxOpenedWords of them, which the worker gives, so that a list of
// 100 MB never comes to the page whole.
//
// Owns: the module's WebAssembly for each worker it makes, the worker and
// its helpers, the run's phase, progress and message, the last result, the
// files dropped, which words the worker holds, and the labs' questions it
// has asked it; on the page, the comparison section. Offers: measure,
// cancel, hashesChanged, filesPicked, filesDropped, wordsChanged, the
// downloads, openSize, openChosen, openFieldsChanged, holdsWords and ask (a
// lab's question of the words held). It asks the table's part to open a
// table of a size with the words held.

// A run that takes longer than this shows its progress.
const quietRunMilliseconds = 1000;
// The most words a table opened from a size is filed with.
const maxOpenedWords = 100000;
// A sweep of more sizes than this has no control in its report, whose rows
// would be too many elements (100,000 rows of two hashes took 4.6 s more to
// draw than their text): the open form opens any size.
const mostOpenedRows = 10000;

// The sizes and hashes a result measured, in the order of its CSV's rows.
/** @param {string} csv */
function measuredOf(csv) {
  const rows = csv.split("\n").slice(1).filter((row) => row !== "").map((row) => row.split(","));
  return { sizes: new Set(rows.map((row) => Number(row[0]))), hashes: [...new Set(rows.map((row) => row[1]))] };
}

// A control that opens size under hash, showing text, in the report.
/** @param {string} text @param {number} size @param {string} hash */
function openControl(text, size, hash) {
  const button = element("button", "open-size", text);
  button.type = "button";
  Object.assign(button.dataset, { openSize: String(size), openHash: hash });
  button.setAttribute("aria-label", `${text}: open ${numberFormat.format(size)} buckets under ${hash}`);
  return button;
}

// The report as the program wrote it, its text unchanged, with a control on
// each figure of a sweep's rows (the i-th figure of a row under the i-th
// hash its band's header names), or, for one size, on each hash's name in
// the header of the figures' table.
/** @param {string} report @param {string} csv @returns {(Node | string)[]} */
function reportWithControls(report, csv) {
  const { sizes, hashes } = measuredOf(csv);
  if (sizes.size > mostOpenedRows) return [report];
  /** @type {(Node | string)[]} */
  const nodes = [];
  /** @type {string[] | null} the hashes of the band of rows under way */
  let band = null;
  let headed = false;  // for one size: whether its hashes' header has its controls
  for (const line of report.split(/(?<=\n)/)) {
    const header = line.match(/^\s*size((?:\s+\S+)+)\s*$/);
    const row = line.match(/^(\s*)(\d+)(\s.*\n?)$/s);
    if (header !== null) {
      band = header[1].trim().split(/\s+/).filter((token) => hashes.includes(token));
      nodes.push(line);
    } else if (band !== null && row !== null && sizes.has(Number(row[2]))) {
      const [size, rowHashes] = [Number(row[2]), band];
      let i = 0;
      nodes.push(row[1] + row[2], ...splitInto(row[3], /(?<=\s)(-|\d+\.\d+[~<*]?)(?=\s)/g, (figure) =>
        (i < rowHashes.length ? openControl(figure, size, rowHashes[i++]) : figure)));
    } else if (sizes.size === 1 && !headed && /uniform random\s*$/.test(line)) {
      headed = true;
      const size = [...sizes][0];
      nodes.push(...splitInto(line, new RegExp(`(?<=\\s)(${hashes.join("|")})(?=\\s)`, "g"),
                              (name) => openControl(name, size, name)));
    } else {
      if (line.trim() === "") band = null;
      nodes.push(line);
    }
  }
  return nodes;
}

// text split at each match of pattern, the matches made into what make makes of them.
/** @param {string} text @param {RegExp} pattern @param {(match: string) => Node | string} make */
function splitInto(text, pattern, make) {
  /** @type {(Node | string)[]} */
  const parts = [];
  let at = 0;
  for (const match of text.matchAll(pattern)) {
    const index = match.index ?? 0;
    parts.push(text.slice(at, index), make(match[0]));
    at = index + match[0].length;
  }
  parts.push(text.slice(at));
  return parts.filter((part) => part !== "");
}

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

// The radius, in the screen's pixels, within which a pointer on the picture
// points at a size drawn.
const pointedRadius = 12;

/** @typedef {{x: number, y: number, size: number, hash: string}} DrawnSize  a size drawn, where */

// The sizes a sweep's picture draws each series's line through, in order of x.
/** @param {Element} drawn @returns {DrawnSize[]} */
function drawnSizesOf(drawn) {
  /** @type {DrawnSize[]} */
  const sizes = [];
  for (const line of drawn.querySelectorAll("[data-open-points]")) {
    const hash = line.getAttribute("data-open-hash") ?? "";
    for (const point of (line.getAttribute("data-open-points") ?? "").split(" ")) {
      const [x, y, size] = point.split(",").map(Number);
      if (size > 0) sizes.push({ x, y, size, hash });
    }
  }
  return sizes.sort((a, b) => a.x - b.x);
}

// The size drawn nearest (x, y) within radius, of sizes in order of x; null for none.
/** @param {DrawnSize[]} sizes @param {number} x @param {number} y @param {number} radius */
function nearestDrawn(sizes, x, y, radius) {
  let low = 0, high = sizes.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (sizes[middle].x < x - radius) low = middle + 1; else high = middle;
  }
  /** @type {DrawnSize | null} */
  let nearest = null;
  for (let i = low, least = radius * radius; i < sizes.length && sizes[i].x <= x + radius; ++i) {
    const distance = (sizes[i].x - x) ** 2 + (sizes[i].y - y) ** 2;
    if (distance <= least) [nearest, least] = [sizes[i], distance];
  }
  return nearest;
}

/** @param {string} tag @param {Record<string, string>} attributes */
function svgElement(tag, attributes) {
  const made = document.createElementNS("http://www.w3.org/2000/svg", tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// A pointer over the picture points at the size drawn nearest it, which the
// picture then carries (data-open-size and data-open-hash) for a click to
// open, ringed and named beside the ring.
/** @param {SVGSVGElement} picture @param {DrawnSize[]} sizes */
function pointAtSizes(picture, sizes) {
  const shown = { "pointer-events": "none", "aria-hidden": "true", visibility: "hidden" };
  const ring = svgElement("circle", { ...shown, r: "5", fill: "none", stroke: "#1a1a1a", "stroke-width": "2" });
  const name = svgElement("text", { ...shown, "font-size": "13", "font-family": "sans-serif", fill: "#1a1a1a",
                                    stroke: "#fff", "stroke-width": "3", "paint-order": "stroke" });
  picture.append(ring, name);
  /** @param {DrawnSize | null} size */
  const point = (size) => {
    for (const mark of [ring, name]) mark.setAttribute("visibility", size === null ? "hidden" : "visible");
    if (size === null) {
      picture.removeAttribute("data-open-size");
      picture.removeAttribute("data-open-hash");
      return;
    }
    picture.setAttribute("data-open-size", String(size.size));
    picture.setAttribute("data-open-hash", size.hash);
    ring.setAttribute("cx", String(size.x));
    ring.setAttribute("cy", String(size.y));
    const left = size.x > 0.7 * picture.viewBox.baseVal.width;  // the name beside the ring, on the side with room
    Object.entries({ x: String(size.x + (left ? -9 : 9)), y: String(size.y - 9), "text-anchor": left ? "end" : "start" })
      .forEach(([attribute, value]) => name.setAttribute(attribute, value));
    name.textContent = `${numberFormat.format(size.size)} under ${size.hash}`;
  };
  /** @param {MouseEvent} event */
  const pointed = (event) => {
    const matrix = picture.getScreenCTM();
    const at = matrix === null ? null : new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    point(matrix === null || at === null ? null : nearestDrawn(sizes, at.x, at.y, pointedRadius / matrix.a));
  };
  picture.addEventListener("pointermove", pointed);
  picture.addEventListener("click", pointed, { capture: true });  // before the panel's listener opens what it carries
  picture.addEventListener("pointerleave", () => point(null));
}

// The picture, its title its name; each point marked with a size a control
// that opens it, the picture then a group of them rather than an image;
// and, for a sweep, every size drawn opened by a pointer.
/** @param {string} svg */
function drawPicture(svg) {
  const picture = $("picture");
  picture.replaceChildren();
  if (svg === "") return;
  const parsed = new DOMParser().parseFromString(svg, "image/svg+xml").documentElement;
  if (parsed.nodeName !== "svg") return;
  const drawn = /** @type {Element} */ (document.importNode(parsed, true));
  const title = drawn.querySelector("title");
  if (title !== null) title.id = "picture-title";
  const points = drawn.querySelectorAll("[data-open-size]");
  drawn.setAttribute("role", points.length > 0 ? "group" : "img");
  drawn.setAttribute("aria-labelledby", "picture-title");
  for (const point of points) {
    const size = Number(point.getAttribute("data-open-size"));
    point.setAttribute("role", "button");
    point.setAttribute("tabindex", "0");
    point.setAttribute("aria-label", `open ${numberFormat.format(size)} buckets under ${point.getAttribute("data-open-hash")}`);
  }
  const sizes = drawnSizesOf(drawn);
  if (drawn instanceof SVGSVGElement && sizes.length > 0) pointAtSizes(drawn, sizes);
  picture.append(drawn);
}

// The hashes ticked, in the programs' order, as --hash takes them.
function chosenHashes() {
  return [...document.querySelectorAll("input[name=compare-hash]:checked")]
    .map((box) => (box instanceof HTMLInputElement ? box.value : "")).join(",");
}

class ComparisonPanel {
  #hashchain;
  #parts;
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
  // The labs' questions asked of the worker, each answered by its id; a
  // worker ended answers none of them, each then answered with nothing.
  #asked = 0;
  /** @type {Map<number, (answer: LabAnswer | null) => void>} */
  #answers = new Map();

  /**
   * @param {Hashchain} hashchain @param {Uint8Array} wasm  the module's WebAssembly, for each worker made
   * @param {Parts} parts
   */
  constructor(hashchain, wasm, parts) {
    this.#hashchain = hashchain;
    this.#parts = parts;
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
      else if (data.answer !== undefined) this.#answered(data.answer);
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
    this.#drawOpenForm();
    const report = $("report");
    // A node at a time: a long sweep's report has more nodes than a call takes arguments.
    const shown = document.createDocumentFragment();
    for (const node of result === null ? [] : reportWithControls(result.report, result.csv)) shown.append(node);
    report.replaceChildren(shown);
    report.dataset.columns = String(result?.columns ?? 80);
    if (result?.memory !== undefined) report.dataset.memory = String(result.memory);  // for the benchmark
    if (result?.workers !== undefined) report.dataset.workers = String(result.workers);
    drawPicture(result?.pagePicture ?? "");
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
    for (const answer of this.#answers.values()) answer(null);
    this.#answers.clear();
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

  // ---- the words held, for the labs and for a size opened ------------------------

  // Whether the worker holds the words of a finished run.
  holdsWords() {
    return this.#wordsHeld !== -1;
  }

  // A lab's question of the words the worker holds; its answer, or null
  // when the worker was ended before it answered.
  /** @param {Omit<LabAsked, "id">} question @returns {Promise<LabAnswer | null>} */
  ask(question) {
    const id = ++this.#asked;
    return new Promise((resolve) => {
      this.#answers.set(id, resolve);
      this.#tell(this.#worker, { ask: /** @type {LabAsked} */ ({ ...question, id }) });
    });
  }

  /** @param {LabAnswer} answer */
  #answered(answer) {
    this.#answers.get(answer.id)?.(answer);
    this.#answers.delete(answer.id);
  }

  // The open form: the hashes measured, and its button the size and hash its fields name.
  #drawOpenForm() {
    const result = this.#result;
    const select = byId("open-hash", HTMLSelectElement);
    const chosen = select.value;
    const { sizes, hashes } = measuredOf(result?.csv ?? "");
    select.replaceChildren(...hashes.map((hash) => {
      const option = element("option", "", hash);
      option.value = hash;
      return option;
    }));
    if (hashes.includes(chosen)) select.value = chosen;
    const field = byId("open-size", HTMLInputElement);
    if (!sizes.has(Number(field.value)) && sizes.size > 0) field.value = String([...sizes][0]);
    for (const control of [field, select, byId("open-table", HTMLButtonElement)]) control.disabled = result === null;
    this.openFieldsChanged();
  }

  openFieldsChanged() {
    Object.assign($("open-table").dataset, {
      openSize: byId("open-size", HTMLInputElement).value.trim(), openHash: byId("open-hash", HTMLSelectElement).value,
    });
    $("open-message").textContent = "";
  }

  // Opens the size and hash the open form names, when that size was measured.
  openChosen() {
    const { sizes } = measuredOf(this.#result?.csv ?? "");
    const { openSize, openHash } = $("open-table").dataset;
    const size = Number(openSize);
    if (!sizes.has(size)) {
      $("open-message").textContent = `${openSize} is no size measured: open one of the sizes the report lists.`;
      return;
    }
    this.openSize(size, openHash ?? "");
  }

  // Opens size under hash as the stage's table, filed at instant with the
  // words the worker holds, the first maxOpenedWords of them, by hashchain's rule.
  /** @param {number} size @param {string} hash */
  async openSize(size, hash) {
    if (!this.holdsWords()) return;
    const answer = await this.ask({ words: { most: maxOpenedWords } });
    const words = answer?.words;
    // Filed by hashchain's rule, the first, as hashchain files the same words.
    const rule = this.#hashchain.filingRules[0].name;
    const table = this.#parts.table;
    if (words === undefined || !table.newTableOf(size, hash, rule)) return;
    const filed = Math.min(words.keys, maxOpenedWords);
    $("open-note").textContent = `Opened ${numberFormat.format(size)} buckets under ${hash} as the stage's table, `
      + (filed < words.keys ? `filed with the first ${numberFormat.format(filed)} of the list's `
                              + `${numberFormat.format(words.keys)} distinct words.`
        : `filed with the list's ${numberFormat.format(filed)} distinct words.`);
    // The stage once the words are filed; while they are, the filing's
    // progress and Stop above it, then the stage unless the page was
    // scrolled meanwhile.
    /** @type {number | null} */
    let scrolledTo = null;
    table.fileAtInstant(words.bytes, () => {
      if (scrolledTo === null || window.scrollY === scrolledTo) $("stage").scrollIntoView({ block: "start" });
    });
    if (table.isFiling()) {
      $("word-form").scrollIntoView({ block: "start" });
      scrolledTo = window.scrollY;
    }
  }

  downloadCsv() {
    if (this.#result !== null) download("hashchain-compare.csv", [this.#result.csv], "text/csv");
  }

  downloadSvg() {
    if (this.#result !== null) download("hashchain-compare.svg", [this.#result.svg], "image/svg+xml");
  }
}
