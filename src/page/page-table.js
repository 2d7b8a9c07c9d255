// The table's part of the page: what it can be, what changes it, and how
// it is drawn. Words typed or pasted join the table's own queue and are
// filed one at a time, a slice of them a frame, so that a long paste never
// holds the page up and a word typed meanwhile is filed after it; each
// word is drawn as it lands, but in a long paste the table is drawn afresh
// once in a while instead.
//
// What the page says of the table at a step is of the table the step draws:
// its size, its reach and its figures, as the module measures that table;
// and what a step has not reached is not said: the mark of where the last
// word landed comes with its last step, a find's, a delete's or a growth's
// sentence once its steps reach it, each at once at instant.
//
// Owns: the module's table in use (the one part that changes it), the size
// field's problem, the filing under way, the last filing, the bucket
// marked where it landed, the result sentence of the operation played, the
// size, figures and explanation shown; and on the page, the table's fields
// and the legend's sentence on its filing rule, the word, find, delete and
// growth forms, Next, the turn, the transcript, the explanation and the
// figures. Offers: inUse (the table, to ask), fieldOf
// (an operation's field), new tables, filings (typed, carried by a link, of
// a practice round, the plan's next), Stop, Find, Delete, Grow now and the
// growth's settings, Undo, the downloads, and the drawing of its panels as a step
// leaves them, for the player. It asks the drawing to draw the table, the
// player to play what it did and whether its steps have filed the last
// word, the predictions whether to wait and whether a question is asked,
// and the link to keep the address.

// The transcript's latest bytes that the page shows; the download is whole.
const shownTranscriptBytes = 16 * 1024;
// Words filed before the page draws again, while a long paste is filed.
const sliceMilliseconds = 12;
// A paste that takes longer than this shows its progress and a Stop; from
// then on the table is drawn afresh once in a while, not word by word, at
// most once in drawnFilingMilliseconds and for a tenth of the time at most:
// each word drawn changes its row, and a frame that has changed every row
// of a few buckets of long chains takes the browser 60 ms or more to lay
// out and paint, five times the slice (100,000 words into 100 buckets took
// 40 s, 1.4 s drawn at the end alone).
const quietFilingMilliseconds = 300;
const drawnFilingMilliseconds = 1000;
// The lookup's controls: a lookup changes nothing and is no operation of
// the table's history, but it too waits while words are filed.
const lookupControls = {
  name: "lookup", button: "find-word", field: "find", result: "find-result", takesWord: true, queued: false,
};

/**
 * @typedef {Pick<Table, "waiting" | "questionForNext" | "questionForLookup" | "questionForDelete" |
 *                       "questionForGrowth" | "judgeNext" | "judgeLookup" | "judgeDelete" | "judgeGrowth" |
 *                       "practiceNote" | "link" | "planLink" | "size" | "hash" | "collisions" | "costPlot" |
 *                       "makeExercise">} AskedTable
 *   What the other parts may ask of the table in use; only the table's part changes it.
 *
 * @typedef {object} Filing  Words being filed: those of a paste, and those typed while it lands.
 * @property {Table} table  the table they are filed into, which a new table ends them with
 * @property {number} total  the operations of the filing, those done and those waiting
 * @property {number} started  when, in performance.now()'s milliseconds
 * @property {boolean} asIs  at once and without asking, as a link's words are filed
 * @property {number} filed  the words filed so far
 * @property {number} told  those of them told to a screen reader one by one
 * @property {number} drawnNext  when a long filing may next draw the table afresh
 * @property {(() => void) | null} whenFiled  called once its last word is filed
 */

class TablePart {
  #hashchain;
  #parts;
  /** @type {Table | null} */
  #table = null;
  #problem = "";  // why the size field is no table size
  /** @type {Filing | null} */
  #filing = null;
  /** @type {Filed | null} the last filing, as the module answered it */
  #last = null;
  /** @type {number | null} the bucket it landed in, marked once the steps shown have filed it */
  #landed = null;
  /** @type {Played | null} the last operation's steps, as the module gave them since it was done */
  #lastPlayed = null;
  // The sentence of the operation whose steps are played, drawn once they reach it: a find's, a delete's, a growth's.
  /** @type {{played: Played, id: string, text: string} | null} */
  #result = null;
  #sizeShown = 0;  // the size the size field and the table's box show: the table's, or the one a step draws
  // The figures drawn: of the table as it is (played null), or of the table steps draw in state; null when
  // the table has changed since.
  /** @type {{played: Played | null, state: string} | null} */
  #figuresShown = null;
  // What the explanation shows: whether the word before the last worked on, and at what size; null when
  // the words worked on have changed since it was drawn.
  /** @type {{beforeIt: boolean, size: number} | null} */
  #explained = null;
  // Whether the drawing is to be made afresh once the slice is filed: an
  // operation but a filing changes more than its bucket's row, and a long
  // filing leaves its words to be drawn so.
  #drawnAfresh = false;
  // The controls of the lookup and of each operation, as its row names them.
  /** @type {Pick<Operation, "name" | "button" | "field" | "result" | "takesWord" | "queued">[]} */
  #controls;

  /** @param {Hashchain} hashchain @param {Parts} parts */
  constructor(hashchain, parts) {
    this.#hashchain = hashchain;
    this.#parts = parts;
    this.#controls = [lookupControls, ...hashchain.operations];
    // Each hash by its name and, as hashchain's help has it, what people know it by.
    byId("hash", HTMLSelectElement).replaceChildren(...hashchain.hashes.map((hash) => {
      const option = element("option", "", hash.knownAs === "" ? hash.name : hash.name + " (" + hash.knownAs + ")");
      option.value = hash.name;
      return option;
    }));
    byId("grow-rule", HTMLSelectElement).replaceChildren(...hashchain.growthRules.map((rule) => {
      const option = element("option", "", rule.name + ": " + rule.formula);
      option.value = rule.name;
      return option;
    }));
    byId("file-rule", HTMLSelectElement).replaceChildren(...hashchain.filingRules.map((rule) => {
      const option = element("option", "", rule.name + ": " + rule.summary);
      option.value = rule.name;
      return option;
    }));
  }

  // The table in use, for the other parts to ask; null when there is none.
  /** @returns {AskedTable | null} */
  inUse() {
    return this.#table;
  }

  // The id of the field the lookup or the operation of that name takes its
  // word or its setting from.
  /** @param {string} name */
  fieldOf(name) {
    const controls = this.#controls.find((c) => c.name === name);
    if (controls === undefined) throw new Error("no operation is named " + name);
    return controls.field;
  }

  // Whether words are being filed, or wait to be.
  isFiling() {
    return this.#filing !== null;
  }

  // ---- drawing --------------------------------------------------------------

  // Whether the fields ask for another table than the one in use, at the size it is shown at.
  fieldsPending() {
    const table = this.#table;
    return table !== null && (byId("size", HTMLInputElement).value.trim() !== String(this.#sizeShown) ||
                              byId("hash", HTMLSelectElement).value !== table.hash() ||
                              byId("file-rule", HTMLSelectElement).value !== table.fileRule());
  }

  // The filing rule chosen, said whole to a screen reader; and the table's
  // legend on how the table in use files.
  #drawFilingRule() {
    const rules = this.#hashchain.filingRules;
    const chosen = rules.find((rule) => rule.name === byId("file-rule", HTMLSelectElement).value);
    $("file-rule-said").textContent = chosen?.sentence ?? "";
    const inUse = rules.find((rule) => rule.name === this.#table?.fileRule());
    $("rule-legend").textContent = (inUse ?? rules[0]).legend;
  }

  drawFields() {
    this.#drawFilingRule();
    $("message").textContent = this.#problem;
    const pending = $("pending");
    pending.hidden = !this.fieldsPending() || this.#problem !== "";
    pending.textContent = this.#table?.pendingNote() ?? "";
  }

  // The fields' problem is why, drawn beside them: a link that holds no
  // table says so there.
  /** @param {string} why */
  refuse(why) {
    this.#problem = why;
    this.drawFields();
  }

  // The counts, as a step leaves them or as the table has them.
  /** @param {number} [filed] @param {number} [notFiled] */
  drawCounts(filed = this.#current().filed(), notFiled = this.#current().notFiled()) {
    $("filed").textContent = String(filed);
    $("not-filed").textContent = this.#hashchain.notFiledClause(notFiled);
  }

  // The last filing's lines, or the first count of them, and once all are
  // written, the module's sentence on why the word stands in its chain
  // twice, when it does; for a delete or a growth, what the page says of it.
  drawTurn(count = Infinity) {
    const lines = this.#last?.lines ?? this.#table?.lastSaid() ?? "";
    $("turn").textContent = count === Infinity ? lines
      : lines.split("\n").slice(0, count).map((line) => line + "\n").join("");
    const allWritten = count >= lines.split("\n").length - 1;
    $("turn-note").textContent = allWritten ? this.#last?.furtherDownLine ?? "" : "";
  }

  // Marks the bucket the last word landed in, and brings it into the
  // table's sight; null, none.
  /** @param {number | null} bucket */
  #markLanded(bucket) {
    this.#landed = bucket;
    if (bucket !== null) this.#parts.drawing.scrollToBucket(bucket);
    this.drawLandedMark();
  }

  /** @param {Filed | null} filed */
  #markLandedOf(filed) {
    if (filed === null || !filed.hasBucket) {
      this.#markLanded(null);
      return;
    }
    // A filing that grew the table landed where the growth moved it.
    const now = filed.grew ? this.#current().find(filed.word) : null;
    this.#markLanded(now === null ? filed.bucket : now.outcome === "walked" ? now.bucket : null);
  }

  // The mark is drawn once the steps shown have filed the last word, or when none are shown, and never while
  // a question is asked on the stage: where a word lands is not shown before the step that works it out.
  drawLandedMark() {
    const { drawing, player, predictions } = this.#parts;
    const landed = this.#landed;
    const shown = landed !== null && player.showsLanding() && !predictions.isAsking();
    drawing.markOnly("landed", [shown ? drawing.bucketRow(landed) : null]);
  }

  // The sentence of the operation played, once its steps reach it, when played is that operation's.
  /** @param {Played} played @param {boolean} reached */
  drawResult(played, reached) {
    const result = this.#result;
    if (result !== null && result.played === played) $(result.id).textContent = reached ? result.text : "";
  }

  // The sentence id says of what played plays, shown once its steps reach it, or at once when it has none
  // (or there are none, played null, as for a refusal). Until it comes its room is kept, so that nothing below
  // it, the stage among them, moves when it does.
  /** @param {string} id @param {string} text @param {Played | null} [played] */
  #showResult(id, text, played = null) {
    const awaited = played !== null && played.steps.length > 0;
    this.#result = played === null ? null : { played, id, text };
    const box = $(id);
    box.textContent = text;
    box.classList.toggle("awaited", awaited);
    box.style.minHeight = awaited ? box.getBoundingClientRect().height + "px" : "";
    if (awaited) box.textContent = "";
  }

  // The last operation's steps, kept to tell them from the steps of another.
  #stepsOfLast() {
    this.#lastPlayed = this.#current().stepsOfLast();
    return this.#lastPlayed;
  }

  // What the page says of the table played draws at step at (-1 before the first), when played are the last
  // operation's steps: the size, in the size field and the table's box, its reach and its figures, drawn
  // again when the table drawn changes, as state says.
  /** @param {Played} played @param {number} at @param {string} state @param {number} size */
  drawTableOfStep(played, at, state, size) {
    if (played !== this.#lastPlayed) return;
    if (size !== this.#sizeShown) {
      this.#showSize(size);
      this.#drawReach(size);
    }
    // At the last step the table drawn is the table as it is, whose figures may be drawn already.
    const shown = this.#figuresShown;
    const drawn = shown?.played === played ? shown.state === state : state === "end" && shown?.played === null;
    if (drawn) return;
    this.#figuresShown = { played, state };
    drawFigures(this.#current().figuresAtStep(at));
  }

  // The transcript, or as much of it as is written up to the byte end: its
  // latest part.
  drawTranscript(end = Infinity) {
    const table = this.#current();
    const kept = table.transcriptKept();
    const size = Math.min(end, table.transcriptBytes());
    const bytes = kept ? table.transcript(Math.max(0, size - shownTranscriptBytes - 1), size) : new Uint8Array(0);
    byId("download-transcript", HTMLButtonElement).disabled = !kept;
    $("download-input").hidden = kept;
    $("transcript-note").textContent = table.transcriptNote(size, shownTranscriptBytes);
    // From a line start within the last bytes: the latest turns.
    let from = Math.max(0, bytes.length - shownTranscriptBytes);
    while (from > 0 && from < bytes.length && bytes[from - 1] !== 10) ++from;
    $("transcript").textContent = new TextDecoder().decode(bytes.subarray(from));
  }

  // The last word a filing, a find or a delete worked on, explained, its
  // heading and its body of the size the table is drawn at; or, beforeIt,
  // the word before it, while that operation's steps have yet to file or
  // delete it, or a find's to reach their end. Drawn only when that changes.
  drawLastWord(beforeIt = false) {
    const table = this.#current();
    const shown = this.#explained, size = this.#sizeShown;
    if (shown !== null && shown.beforeIt === beforeIt && shown.size === size) return;
    this.#explained = { beforeIt, size };
    drawExplanation(table.explanation(beforeIt, size));
    drawCommand($("explain-command"), table.explainCommand(size));
  }

  #drawFigures() {
    this.#figuresShown = { played: null, state: "" };
    drawFigures(this.#current().figures());
  }

  // Everything the table shows, drawn afresh: for a new table, after an
  // operation is taken back, and after a delete or a growth.
  #drawWhole() {
    const table = this.#current();
    this.#showSize();
    this.drawFields();
    this.#parts.drawing.draw(table);
    this.drawCounts();
    this.drawTurn();
    this.drawTranscript();
    this.drawLastWord();
    this.#markLandedOf(this.#last);
    this.#drawFigures();
    this.#drawReach();
    this.#showResult("find-result", "");
  }

  // hashchain-explain's line on the buckets myHash2 can reach, at the size
  // the table has now, or the one a step draws.
  #drawReach(size = this.#current().size()) {
    const reach = this.#current().reachLine(size);
    $("reach").textContent = reach;
    $("reach-legend").hidden = reach === "";
  }

  // The size field shows the buckets the table has now, which a growth
  // changes, or those of the table a growth's step draws; the table's box
  // says it too.
  #showSize(size = this.#current().size()) {
    this.#sizeShown = size;
    byId("size", HTMLInputElement).value = String(size);
    this.#parts.drawing.showSize(size);
  }

  // Undo, Find and every operation but a filing wait while words are being
  // filed: they would act on a table that is still changing. Each that goes
  // while it has the focus hands it to its field.
  drawControls() {
    const table = this.#table, filing = this.#filing !== null;
    const [undo, busy] = [table === null || table.lastOperation() === "" || filing, table === null || filing];
    if (undo) handFocusOn($("undo"), $("word"));
    for (const { button, field } of this.#controls.filter((controls) => !controls.queued)) {
      if (busy) handFocusOn($(button), $(field));
      byId(button, HTMLButtonElement).disabled = busy;
    }
    byId("undo", HTMLButtonElement).disabled = undo;
    this.#drawNext();
  }

  // Next, shown while the table has a plan, says what it does; once the plan
  // is done it stays, disabled, for Undo may give an operation back to it.
  // Unlike Undo it never waits for words being filed: it joins them.
  #drawNext() {
    const plan = this.#table?.plan() ?? null;
    const next = byId("next", HTMLButtonElement);
    const done = plan === null || plan.toCome === 0;
    if (done) handFocusOn(next, $("stage"));
    next.hidden = plan === null || !plan.shown;
    next.textContent = next.title = plan?.label ?? "";
    next.disabled = done;
  }

  #drawFilingProgress() {
    this.drawControls();
    const filing = this.#filing;
    $("word-form").setAttribute("aria-busy", String(filing !== null));
    const shown = filing !== null && this.#isLong(filing);
    if (!shown) handFocusOn($("stop-filing"), $("word"));
    const progress = byId("filing-progress", HTMLProgressElement);
    progress.hidden = !shown;
    $("stop-filing").hidden = !shown;
    if (filing !== null && shown) {
      progress.max = filing.total;
      progress.value = filing.total - filing.table.waiting();
    }
  }

  // ---- intents ----------------------------------------------------------------

  // A new table of the fields' size, hash and filing rule, in place of the
  // one in use, whose words still waiting are dropped with it; whether it is
  // made. The old table is freed first, for the new one to reuse its memory:
  // the page never holds two.
  newTable() {
    const sizeText = byId("size", HTMLInputElement).value;
    this.#problem = this.#hashchain.sizeProblem(sizeText);
    if (this.#problem !== "") {
      this.drawFields();
      return false;
    }
    this.#drop();
    const made = new this.#hashchain.Table(Number(sizeText.trim()), byId("hash", HTMLSelectElement).value,
                                           byId("file-rule", HTMLSelectElement).value);
    // Each button that asks the table, and each field of a word: a setting is kept without a table.
    const fields = this.#controls.flatMap(({ button, field, takesWord }) => [
      byId(button, HTMLButtonElement), ...(takesWord ? [byId(field, HTMLInputElement)] : [])]);
    if (!made.allocated()) {
      this.#problem = made.allocationProblem();
      made.dispose();
      this.#parts.drawing.draw(null);
      for (const field of fields) field.disabled = true;
      this.drawFields();
      return false;
    }
    this.#table = made;
    for (const field of fields) field.disabled = false;
    this.#growAsTheFieldsSay();
    this.#clearResults();
    this.#drawWhole();
    this.#parts.link.keepInAddress();
    return true;
  }

  // A new table of that size, hash and filing rule, the fields showing them.
  /** @param {number} size @param {string} hash @param {string} rule */
  newTableOf(size, hash, rule) {
    byId("size", HTMLInputElement).value = String(size);
    byId("hash", HTMLSelectElement).value = hash;
    byId("file-rule", HTMLSelectElement).value = rule;
    return this.newTable();
  }

  // Frees the table in use and forgets what was shown of it, its steps, its
  // filing and its question.
  #drop() {
    this.#table?.dispose();
    this.#table = null;
    this.#filing = null;
    this.#last = null;
    this.#landed = null;
    this.#lastPlayed = null;
    this.#explained = null;
    this.#parts.player.clearSteps();
    this.#parts.predictions.forget();
    this.#drawFilingProgress();
  }

  // Files the words waiting, a slice a frame, until none waits, the table is
  // replaced or the filing is stopped. Short of instant speed, it files one
  // word and plays its steps, and the next word waits for the last step; with
  // Predict on, each word waits for its prediction first.
  fileOn() {
    const filing = this.#filing;
    if (filing === null || filing.table !== this.#table) return;
    const { player, predictions } = this.#parts;
    const table = filing.table;
    if (table.waiting() === 0) {
      this.#endFiling(filing);
      return;
    }
    if (!filing.asIs && predictions.mustAsk()) {
      this.#parts.link.keepInAddress();  // the words filed before the question, which may wait long
      predictions.askNext();
      return;
    }
    if (!filing.asIs && !player.atInstant()) {
      this.#fileAndPlay(filing);
      return;
    }
    const sliceEnd = performance.now() + sliceMilliseconds;
    if (this.#isLong(filing)) this.#drawnAfresh = true;  // its words drawn by drawing the table afresh
    do {
      if (this.#fileOne(filing) === null) {
        if (this.#filing === null) return;  // memory ran out
        break;
      }
    } while (performance.now() < sliceEnd && (filing.asIs || !predictions.mustAsk()));
    this.#drawAfreshFor(filing);
    this.drawCounts();
    this.drawTurn();
    // While a long paste lands, the drawing is not scrolled to each slice's
    // last word: finding where it is would lay the whole table out.
    if (table.waiting() === 0 || filing.total === 1) this.#markLandedOf(this.#last);
    this.drawTranscript();
    this.#drawFilingProgress();
    // A frame that has taken its slice's time leaves the filing's end, with
    // its explanation, figures, link and steps, to the next.
    if (table.waiting() > 0 || performance.now() > sliceEnd) {
      requestAnimationFrame(() => this.fileOn());
      return;
    }
    this.#endFiling(filing);
  }

  /** @param {Filing} filing */
  #isLong(filing) {
    return performance.now() - filing.started > quietFilingMilliseconds;
  }

  // The table drawn afresh when the slice changed more than its words'
  // rows: at once, but while a long filing goes on, once in a while.
  /** @param {Filing} filing */
  #drawAfreshFor(filing) {
    const start = performance.now();
    if (!this.#drawnAfresh || (this.#isLong(filing) && filing.table.waiting() > 0 && start < filing.drawnNext)) return;
    this.#drawTableAfresh();
    const end = performance.now();
    filing.drawnNext = end + Math.max(drawnFilingMilliseconds, 9 * (end - start));
  }

  /** @param {Filing} filing */
  #endFiling(filing) {
    if (this.#drawnAfresh) this.#drawTableAfresh();  // stopped, with words filed since it was drawn
    const table = filing.table;
    if (filing.filed > filing.told) announce(table.filingsSaid(filing.filed - filing.told));
    this.#filing = null;
    this.#drawFilingProgress();
    this.drawLastWord();
    this.#drawFigures();
    this.#parts.link.keepInAddress();
    const played = this.#stepsOfLast();
    if (!this.#parts.player.playsAFiling()) this.#parts.player.showSteps(played, { at: played.steps.length - 1 });
    filing.whenFiled?.();
  }

  // Does the next operation waiting and draws what it did; null when none
  // waits, or when memory ran out, which ends the filing and says so.
  /** @param {Filing} filing */
  #fileOne(filing) {
    const filed = filing.table.fileNext();
    if (filed === null) return null;
    this.#lastPlayed = null;
    this.#figuresShown = null;  // of the table before it
    if (filed.outcome === "outOfMemory") {
      this.#outOfMemory(filed.said);
      return null;
    }
    this.#parts.predictions.wordFiled();
    this.#explained = null;  // of the words worked on before it
    if (filed.operation !== "file") {  // a link's delete or growth, or the plan's: the last operation is no filing
      this.#last = null;
      this.#drawnAfresh = true;
      this.#showResultOf(filed);  // a link's at once, as it said before the link was kept: a reload says it again
      return filed;
    }
    this.#last = filed;
    ++filing.filed;
    if (filed.grew) this.#drawnAfresh = true;
    else if (!this.#drawnAfresh) this.#parts.drawing.drawFiled(filed);
    return filed;
  }

  // The table drawn as it is, after the steps that drew it otherwise.
  drawTableAsItIs() {
    this.#parts.drawing.draw(this.#current());
    this.drawLandedMark();
  }

  #drawTableAfresh() {
    this.#drawnAfresh = false;
    this.#showSize();
    this.#drawReach();
    this.drawFields();
    this.#parts.drawing.draw(this.#current());
  }

  // Memory ran out in filing a word: the table is to be made anew.
  /** @param {string} why */
  #outOfMemory(why) {
    this.#filing = null;
    this.refuse(why);
    this.#drawFilingProgress();
  }

  // Files the next word waiting and plays its steps; the word after it waits
  // for the last of them. A screen reader is told the steps as they play, or,
  // when they play too fast to be told, where the word went once it is filed.
  /** @param {Filing} filing */
  #fileAndPlay(filing) {
    const table = filing.table;
    const player = this.#parts.player;
    const filed = this.#fileOne(filing);
    if (filed === null) {
      if (this.#filing !== null) this.#endFiling(filing);
      return;
    }
    if (this.#drawnAfresh) this.#drawTableAfresh();
    this.#drawFilingProgress();
    this.#markLanded(null);
    this.#parts.link.keepInAddress();  // the table holds it already: a reload mid-play keeps it
    const played = this.#stepsOfLast();
    if (filed.operation !== "file") this.#showResultOf(filed, played);
    player.showSteps(played, {
      play: true,
      whenDone: () => {
        if (!player.stepsTold()) announce(filed.said);
        ++filing.told;
        this.drawCounts();
        this.drawTurn();
        this.#markLandedOf(filed);
        this.drawTranscript();
        this.#drawFigures();
        if (table.waiting() > 0) requestAnimationFrame(() => this.fileOn());
        else this.#endFiling(filing);
      },
    });
  }

  // The sentence of a delete or a growth done as the queue's next, as the
  // plan's are: at once, or once played's steps reach it.
  /** @param {Filed} filed @param {Played | null} [played] */
  #showResultOf(filed, played = null) {
    const result = this.#controls.find((controls) => controls.name === filed.operation)?.result ?? "";
    if (result !== "") this.#showResult(result, filed.said, played);
  }

  // Starts filing the words waiting in the table in use, unless a filing is
  // under way; asIs, at once and without asking, whatever the speed and the
  // mode, as a link's words are.
  #startFiling(asIs = false) {
    const table = this.#current();
    if (this.#filing !== null || table.waiting() === 0) return;
    this.#filing = { table, total: table.waiting(), started: performance.now(), asIs, filed: 0, told: 0,
                     drawnNext: 0, whenFiled: null };
    this.#drawFilingProgress();
    this.fileOn();
  }

  // Files every word of text, in order, after any still waiting.
  /** @param {string | Uint8Array} text */
  fileText(text) {
    const table = this.#table;
    if (table === null) return;
    if (this.#filing === null && !this.#parts.player.showsLookup()) this.#parts.player.finishPlaying();
    const before = table.waiting();
    if (table.queue(text) === before) return;  // no word in it
    this.#fileJoined(before);
  }

  // Files what joined the queue behind the before operations waiting: a
  // filing starts, or the one under way takes it on.
  /** @param {number} before */
  #fileJoined(before) {
    if (this.#filing === null) this.#startFiling();
    else this.#filing.total += this.#current().waiting() - before;
  }

  // Does the plan's next operation, behind any waiting, as a word typed is
  // filed: its steps played at the speed chosen, with Predict on once the
  // student has said what it does.
  next() {
    const table = this.#table;
    if (table === null) return;
    if (this.#filing === null && !this.#parts.player.showsLookup()) this.#parts.player.finishPlaying();
    const before = table.waiting();
    if (!table.queueNext()) return;
    this.#fileJoined(before);
    this.#drawNext();  // it offers the operation after
  }

  // Files every word of text at once and without asking, whatever the speed
  // and the mode, as a size opened from the comparison is filed; whenFiled
  // is called once they are, at once when the first slice filed them all.
  /** @param {string | Uint8Array} text @param {() => void} whenFiled */
  fileAtInstant(text, whenFiled) {
    this.#current().queue(text);
    this.#startFiling(true);
    if (this.#filing !== null) this.#filing.whenFiled = whenFiled;
    else whenFiled();
  }

  // Files the operations a link's fragment carries as they were done: at
  // once and without asking, or, not asIs, played at the speed chosen, as
  // an exercise's operation is once its question is answered.
  /** @param {string} fragment */
  fileCarried(fragment, asIs = true) {
    if (!asIs && this.#filing === null) this.#parts.player.finishPlaying();
    this.#current().queueCarried(fragment);
    this.#startFiling(asIs);
    this.#drawNext();  // its plan, even with no history to file
  }

  // Files count made-up words of the seed, each asked before it lands; why
  // not, when the seed is none, or "".
  /** @param {string} seed @param {number} count */
  filePractice(seed, count) {
    const problem = this.#current().queuePractice(seed, count);
    if (problem === "") this.#startFiling();
    return problem;
  }

  // Drops the words still waiting; those filed stay.
  stopFiling() {
    if (this.#filing === null) return;
    this.#current().dropQueue();
    this.#parts.predictions.hideQuestion();
    if (!this.#parts.player.isPlaying()) this.fileOn();
  }

  // Looks up the one word of the find field; with Predict on, once the
  // student has said how many keys it compares.
  /** @param {string} text */
  findWord(text) {
    if (this.#table === null || this.#filing !== null) return;
    if (this.#parts.predictions.askBeforeLookup(text)) return;
    this.lookUp(text);
  }

  // Looks up the one word of text, and plays its steps; at instant, marks
  // every key it compared at once.
  /** @param {string} text */
  lookUp(text) {
    const table = this.#current();
    const player = this.#parts.player;
    player.finishPlaying();
    const lookup = table.find(text);
    table.lookedUp(text);  // for an exercise made of the table, and the explanation
    this.#explained = null;
    const played = table.stepsOfLookup(text);
    this.#showResult("find-result", lookup.line, played);
    // At instant, its last step, which marks every key compared.
    this.#play(played, lookup.line === "" ? "" : lookup.line + ".");
  }

  // Plays the steps of what was done at the speed chosen, or at instant
  // shows their last; a screen reader is told said unless it hears the steps.
  /** @param {Played} played @param {string} said */
  #play(played, said) {
    const player = this.#parts.player;
    const play = !player.atInstant() && played.steps.length > 0;
    player.showSteps(played, { play, at: play ? -1 : played.steps.length - 1 });
    if (!(play && player.stepsTold()) && said !== "") announce(said);
  }

  // Deletes one count of the one word of text; with Predict on, once the
  // student has said how many keys it compares.
  /** @param {string} text */
  deleteWord(text) {
    if (this.#table === null || this.#filing !== null) return;
    if (this.#parts.predictions.askBeforeDelete(text)) return;
    this.remove(text);
  }

  // Deletes one count of the one word of text and plays its steps; at
  // instant, it is done at once.
  /** @param {string} text */
  remove(text) {
    const table = this.#current();
    this.#parts.player.finishPlaying();
    const removed = table.remove(text);
    Object.assign($("delete-result").dataset, { outcome: removed.outcome, compared: String(removed.compared) });
    if (removed.outcome === "none" || removed.outcome === "notOneWord") {
      this.#showResult("delete-result", removed.line);
      return;
    }
    this.#operationDone(removed.line, "delete-result");
  }

  // Grows the table once by its rule, whatever its load; with Predict on,
  // once the student has said where a node it moves lands.
  growNow() {
    if (this.#table === null || this.#filing !== null) return;
    if (this.#parts.predictions.askBeforeGrowth()) return;
    this.grow();
  }

  grow() {
    const table = this.#current();
    this.#parts.player.finishPlaying();
    const grown = table.grow();
    if (!grown.grew) {
      this.#showResult("grow-result", grown.line);
      announce(grown.line);
      return;
    }
    this.#operationDone(grown.line, "grow-result");
  }

  // The load factor and the rule of the growth fields, for the table in use
  // from now on; a load factor that is none is said beside its field.
  growthChosen() {
    if (this.#table === null) return;
    this.#growAsTheFieldsSay();
    this.#parts.link.keepInAddress();
  }

  #growAsTheFieldsSay() {
    const at = byId("grow-at", HTMLInputElement).value, rule = byId("grow-rule", HTMLSelectElement).value;
    $("grow-message").textContent = this.#current().growAs(at, rule);
  }

  // The growth fields show what a link's table grows as.
  showGrowth() {
    const table = this.#current();
    byId("grow-at", HTMLInputElement).value = table.growAt();
    byId("grow-rule", HTMLSelectElement).value = table.growthRule();
    $("grow-message").textContent = "";
  }

  // A delete or a growth is done: the table drawn anew, its steps played at
  // the speed chosen, at instant shown at their last, and said, in the
  // sentence of the result id once they reach it.
  /** @param {string} said @param {string} id */
  #operationDone(said, id) {
    this.#last = null;
    this.#lastPlayed = null;
    this.#explained = null;
    this.#drawWhole();
    this.#parts.link.keepInAddress();
    const played = this.#stepsOfLast();
    this.#showResult(id, said, played);
    this.#play(played, said);
  }

  // Takes the last operation back, as though it had never been asked for:
  // the table, the transcript and the counts as they were before it.
  undo() {
    const table = this.#table;
    if (table === null || this.#filing !== null) return;
    this.#parts.player.finishPlaying();
    const said = table.undoSaid();
    if (!table.undo()) return;
    this.#last = table.last();
    this.#lastPlayed = null;
    this.#explained = null;
    this.#clearResults();
    this.#drawWhole();
    this.#parts.link.keepInAddress();
    const played = this.#stepsOfLast();
    this.#parts.player.showSteps(played, { at: played.steps.length - 1 });
    announce(said);
  }

  // What a delete or a growth said of the table is no longer so once the
  // table is another: a new one, or one taken back.
  #clearResults() {
    for (const { result } of this.#hashchain.operations.filter((op) => op.result !== "")) this.#showResult(result, "");
    Object.assign($("delete-result").dataset, { outcome: "", compared: "" });
  }

  downloadTranscript() {
    // What hashchain writes when the input ends here: the prompt line ended.
    download("hashchain-transcript.txt", [this.#current().transcript(), "\n"], "text/plain");
  }

  downloadInput() {
    download("hashchain-input.txt", [this.#current().input()], "text/plain");
  }

  // The table in use, where one must be.
  #current() {
    if (this.#table === null) throw new Error("no table is in use");
    return this.#table;
  }
}
