// The labs: the words that collide with a word and why, a flood of words
// chosen to share a bucket beside as many made up at random, and the cost
// of a lookup against the load as a table grows, each under the table's
// hash and size, each worked out by the module (tutor/labs.h). A flood is
// found and filed a slice a frame, so that the page answers while it runs,
// and the time it took to file each side is the page's own, the time of
// the module's filings alone.
//
// Owns: the collisions shown and the table they were found for, the flood
// under way and its timings, the last flood's words, the cost of a lookup
// drawn; on the page, the labs' section. Offers: findCollisions,
// fileCollisions, flood, stopFlood, downloadFlood and drawCost. It asks the
// table's part for the table in use and to file the words listed, and the
// comparison for the words its worker holds: the collisions' candidates
// and the cost's words are a word list's once one is measured, else the
// module's made-up words and the table's words.

// Work done in one frame, while a flood runs.
const floodSliceMilliseconds = 12;

/**
 * @typedef {object} FloodRun  A flood under way.
 * @property {Flooding} flooding
 * @property {"searching" | "chosen" | "random"} phase
 * @property {number} batch  tries or words a call, grown or shrunk to fit a slice
 * @property {number} asked  the words chosen asked for
 * @property {{chosen: number, random: number}} filed  the words of each side filed
 * @property {{chosen: number, random: number}} milliseconds  the time its filings of each side took
 */

class Labs {
  #hashchain;
  #parts;
  #comparison;
  #asked = 0;  // the collisions or cost last asked for, that an answer late for another is dropped
  /** @type {{collisions: Collisions, size: number, hash: string} | null} the collisions shown, and of which table */
  #found = null;
  /** @type {FloodRun | null} */
  #run = null;
  /** @type {{flooding: Flooding, state: Flood} | null} the last flood, and how it ended, for its words filed to be downloaded */
  #flooded = null;

  /** @param {Hashchain} hashchain @param {Parts} parts @param {ComparisonPanel} comparison */
  constructor(hashchain, parts, comparison) {
    this.#hashchain = hashchain;
    this.#parts = parts;
    this.#comparison = comparison;
  }

  // What the table answers, or, once a word list is measured, the worker of
  // its words; null for an answer no longer wanted.
  /**
   * @template T
   * @param {() => T} ofTable @param {Omit<LabAsked, "id">} question @param {(answer: LabAnswer) => T | undefined} ofList
   * @returns {Promise<T | null>}
   */
  async #answerOf(ofTable, question, ofList) {
    const asked = ++this.#asked;
    const answer = this.#comparison.holdsWords() ? await this.#comparison.ask(question) : null;
    const list = answer === null ? undefined : ofList(answer);
    return asked !== this.#asked ? null : list ?? ofTable();
  }

  // ---- collisions ---------------------------------------------------------------

  // The words that land in the bucket of the one word of text, at the
  // table's size under its hash, with why.
  /** @param {string} text */
  async findCollisions(text) {
    const table = this.#parts.table.inUse();
    if (table === null) return;
    const [size, hash] = [table.size(), table.hash()];
    const collisions = await this.#answerOf(() => table.collisions(text), { collisions: { text, hash, size } },
                                            (answer) => answer.collisions);
    if (collisions === null) return;
    this.#found = { collisions, size, hash };
    this.#drawCollisions(collisions);
  }

  /** @param {Collisions} found */
  #drawCollisions(found) {
    $("collide-said").textContent = found.problem !== "" ? found.problem : found.said;
    $("collisions").replaceChildren(...found.words.map((word) => {
      const item = element("li");
      Object.assign(item.dataset, { word: word.word, cause: word.cause });
      item.append(element("code", "word", shownKey(word.word)), " ", element("span", "cause", word.cause));
      return item;
    }));
    $("collide-why").replaceChildren(...found.causes.map((cause) => {
      const item = element("li");
      item.dataset.cause = cause.name;
      item.append(element("strong", "", cause.name), " (" + cause.listed + " listed): " + cause.why);
      return item;
    }));
    const searched = $("collide-search");
    searched.textContent = found.searched;
    searched.dataset.tried = String(found.tried);
    byId("collide-file", HTMLButtonElement).disabled = found.words.length === 0;
  }

  // Files the words listed into the table, a filing each, as words typed
  // are filed; while the table is the one they were found for.
  fileCollisions() {
    const table = this.#parts.table.inUse(), found = this.#found;
    if (table === null || found === null || found.collisions.words.length === 0) return;
    if (table.size() !== found.size || table.hash() !== found.hash) {
      $("collide-said").textContent = "The table is another since: find the words that collide again.";
      byId("collide-file", HTMLButtonElement).disabled = true;
      return;
    }
    const words = found.collisions.words.map((word) => word.bytes);
    const line = new Uint8Array(words.reduce((sum, bytes) => sum + bytes.length + 1, 0));
    let at = 0;
    for (const bytes of words) {
      line.set(bytes, at);
      line[at + bytes.length] = 0x20;  // a space between words
      at += bytes.length + 1;
    }
    this.#parts.table.fileText(line);
  }

  // ---- the flood ----------------------------------------------------------------

  // Floods the table's size and hash with the count of the flood field:
  // its words found, then filed, then as many at random, a slice a frame.
  flood() {
    const table = this.#parts.table.inUse();
    const count = Number(byId("flood", HTMLInputElement).value.trim());
    if (table === null || this.#run !== null) return;
    const problem = Number.isInteger(count) && count >= 1 && count <= 100000 ? ""
      : "The count of words is a whole number from 1 to 100,000.";
    $("flood-message").textContent = problem;
    if (problem !== "") return;
    this.#flooded?.flooding.dispose();  // before the next is made, for it to reuse the memory
    this.#flooded = null;
    const flooding = new this.#hashchain.Flooding(table.hash(), table.size(), count);
    this.#run = { flooding, phase: "searching", batch: 1024, asked: count, filed: { chosen: 0, random: 0 },
                  milliseconds: { chosen: 0, random: 0 } };
    this.#drawFloodControls();
    requestAnimationFrame(() => this.#floodOn());
  }

  stopFlood() {
    const run = this.#run;
    if (run === null) return;
    this.#endFlood(run, "Stopped: the words filed so far are measured.");
  }

  // One slice of the flood's work: calls grown until one would pass the slice.
  #floodOn() {
    const run = this.#run;
    if (run === null) return;
    const sliceEnd = performance.now() + floodSliceMilliseconds;
    while (performance.now() < sliceEnd) {
      const started = performance.now();
      const more = this.#floodStep(run);
      const took = performance.now() - started;
      if (run.phase !== "searching") run.milliseconds[run.phase] += took;
      run.batch = took < floodSliceMilliseconds / 8 ? run.batch * 2 : Math.max(1, Math.floor(run.batch / 2));
      if (!more && !this.#nextPhase(run)) {
        this.#endFlood(run, "");
        return;
      }
    }
    this.#drawFloodProgress(run);
    requestAnimationFrame(() => this.#floodOn());
  }

  // Does a batch of the phase's work; whether the phase has more.
  /** @param {FloodRun} run */
  #floodStep(run) {
    const { flooding } = run;
    if (run.phase === "searching") return flooding.search(run.batch);
    run.filed[run.phase] = flooding.file(run.phase, run.batch);
    return run.filed[run.phase] < flooding.found();
  }

  // Goes on to the next phase; false when the last is done.
  /** @param {FloodRun} run */
  #nextPhase(run) {
    if (run.phase === "random") return false;
    run.phase = run.phase === "searching" ? "chosen" : "random";
    run.batch = 1;
    return true;
  }

  /** @param {FloodRun} run @param {string} note */
  #endFlood(run, note) {
    this.#run = null;
    this.#flooded = { flooding: run.flooding, state: run.flooding.state() };
    this.#drawFloodResult(this.#flooded.state, run.milliseconds, note);
    this.#drawFloodControls();
  }

  // The last flood's words of side filed, chosen or made up at random, as a word list for the programs.
  /** @param {"chosen" | "random"} side */
  downloadFlood(side) {
    const words = this.#flooded?.flooding.words(side);
    if (words !== undefined) download(side === "chosen" ? "hashchain-flood.txt" : "hashchain-flood-random.txt", [words], "text/plain");
  }

  #drawFloodControls() {
    const running = this.#run !== null;
    // A side with no word filed has no word list.
    const state = this.#flooded?.state;
    byId("flood-download-chosen", HTMLButtonElement).disabled = !state?.filedChosen;
    byId("flood-download-random", HTMLButtonElement).disabled = !state?.filedRandom;
    if (!running) handFocusOn($("flood-stop"), byId("flood", HTMLInputElement));
    byId("flood-start", HTMLButtonElement).disabled = running;
    $("flood-stop").hidden = !running;
    $("flood-progress").hidden = !running;
    if (!running) $("flood-progress-text").textContent = "";
  }

  /** @param {FloodRun} run */
  #drawFloodProgress(run) {
    const found = run.flooding.found();
    const [done, total, text] = run.phase === "searching" ? [found, run.asked, "finding words"]
      : run.phase === "chosen" ? [run.filed.chosen, found, "filing the words chosen"]
        : [run.filed.random, found, "filing the made-up words"];
    const bar = byId("flood-progress", HTMLProgressElement);
    bar.max = total;
    bar.value = done;
    $("flood-progress-text").textContent = text + ": " + numberFormat.format(done) + " of " + numberFormat.format(total);
  }

  /** @param {Flood} state @param {{chosen: number, random: number}} milliseconds @param {string} note */
  #drawFloodResult(state, milliseconds, note) {
    const result = $("flood-result");
    Object.assign(result.dataset, {
      flood: state.chosenCost, random: state.randomCost, found: String(state.found), bucket: String(state.bucket),
      floodMs: milliseconds.chosen.toFixed(1), randomMs: milliseconds.random.toFixed(1),
    });
    /** @param {string} side @param {number} filed @param {string} cost @param {number} ms */
    const row = (side, filed, cost, ms) => {
      const tr = element("tr");
      const th = element("th", "", side);
      th.scope = "row";
      tr.append(th, element("td", "", numberFormat.format(filed)), element("td", "", cost),
                element("td", "", numberFormat.format(Number(ms.toFixed(1))) + " ms"));
      return tr;
    };
    const head = element("tr");
    for (const label of [state.tableHeading, "words filed",
                         "keys compared per lookup", "time to file"]) {
      const th = element("th", "", label);
      th.scope = "col";
      head.append(th);
    }
    const table = element("table", "flood-table");
    table.append(element("thead"), element("tbody"));
    table.tHead?.append(head);
    table.tBodies[0].append(row("the words chosen", state.filedChosen, state.chosenShown, milliseconds.chosen),
                            row("as many made up at random", state.filedRandom, state.randomShown, milliseconds.random));
    const first = state.firstWords.map((word) => shownKey(word)).join(", ");
    result.replaceChildren(element("p", "", state.said), table,
                           ...(first === "" ? [] : [element("p", "note", "The first words chosen: " + first + ".")]),
                           element("p", "note", "Each table files each word by a map's rule. " + state.filing),
                           ...(note === "" ? [] : [element("p", "note", note)]));
  }

  // ---- the cost of a lookup against the load --------------------------------------

  // The cost of a lookup against the load as the table's words are filed
  // into tables that grow by each rule.
  async drawCost() {
    const table = this.#parts.table.inUse();
    if (table === null) return;
    const plot = await this.#answerOf(() => table.costPlot(), { cost: { hash: table.hash() } }, (answer) => answer.cost);
    if (plot !== null) this.#drawCostPlot(plot);
  }

  /** @param {CostPlot} plot */
  #drawCostPlot(plot) {
    $("cost-said").textContent = plot.said;
    const box = $("cost-plot");
    box.replaceChildren();
    const parsed = plot.svg === "" ? null : new DOMParser().parseFromString(plot.svg, "image/svg+xml").documentElement;
    if (parsed !== null && parsed.nodeName === "svg") {
      const svg = /** @type {Element} */ (document.importNode(parsed, true));
      const [title, description] = [svg.querySelector("title"), svg.querySelector("desc")];
      if (title !== null) title.id = "cost-plot-title";
      if (description !== null) description.id = "cost-plot-desc";
      svg.setAttribute("role", "img");
      svg.setAttribute("aria-labelledby", "cost-plot-title");
      svg.setAttribute("aria-describedby", "cost-plot-desc");
      box.append(svg);
    }
    $("cost-body").replaceChildren(...plot.points.map((point) => {
      const tr = element("tr");
      Object.assign(tr.dataset, { rule: point.rule, size: String(point.size), keys: String(point.keys),
                                  hit: point.hit, miss: point.miss });
      const th = element("th", "", point.rule);
      th.scope = "row";
      tr.append(th, ...[numberFormat.format(point.size), numberFormat.format(point.keys), point.load,
                        point.beforeGrowth ? "before growing" : "", point.shownHit, point.uniformHit, point.shownMiss,
                        point.uniformMiss].map((text) => element("td", "", text)));
      return tr;
    }));
    $("cost-figures").hidden = plot.points.length === 0;
  }
}
