// The player: the last word's filing, or a lookup, a step at a time, at the
// learner's pace, beside the code that takes each step. The steps are the
// module's (stepsOfLast, stepsOfLookup); what a step shows of the table,
// the transcript and the counts is what the module says the step leaves.
//
// A word typed at a speed short of instant is filed at once, and then
// played from before its first step: the drawing shows its bucket as it
// was until the step that files it, and the page says of the table what
// the step draws. A paste plays word after word; at instant, words land at
// once and their last word's steps wait for Play.
//
// Owns: the steps shown, the current step, whether they play, the timer,
// the speed (kept across a reload) and what follows the last step; on the
// page, the player's controls and its sentence. Offers: showSteps,
// finishPlaying, clearSteps, what it shows and how fast (showsLookup,
// playsAFiling, showsLanding, isPlaying, atInstant, stepsTold), drawStepMarks,
// drawAsked, keepStepInSight, and the learner's intents (togglePlay, stepForward,
// stepBack, restart, speedChosen). It asks the drawing and the code view to
// mark the step, the table's part to draw its panels as the step leaves
// them, and the stage to be in sight while steps are watched.

// The speeds of the range, slowest first: the time between two steps, the
// last one instant.
const stepMilliseconds = [2000, 1400, 1000, 700, 500, 350, 250, 170, 110, 60, 0];
const instant = stepMilliseconds.length - 1;
// At instant, Play goes through the steps at this speed.
const replaySpeed = 4;
// A step that lasts this long or longer is told to a screen reader as it
// plays; faster, the player tells nothing of its own, and a word is told
// once it is filed. A step the student takes is always told.
const toldStepMilliseconds = 1000;
const speedKey = "hashchain.speed";

// The speed kept from an earlier visit, or instant.
function storedSpeed() {
  try {
    const stored = localStorage.getItem(speedKey);
    return stored === null ? instant : Math.min(instant, Math.max(0, Number(stored) || 0));
  } catch {
    return instant;  // storage may be forbidden; the page opens at instant
  }
}

// What Play offers once an operation's steps are all shown, as a word lands
// at instant: to play them, their count and word said plainly.
/** @param {Played} played */
function playAllLabel(played) {
  const steps = "Play the " + (played.steps.length === 1 ? "step" : played.steps.length + " steps");
  /** @type {Record<string, string>} */
  const doing = { filing: "", lookup: "finding ", removal: "deleting " };
  const of = doing[played.kind];
  return of === undefined || played.word === "" ? steps : steps + " of " + of + played.word;
}

// Which key of its bucket's chain step works on: the one it compares or
// unlinks, or the head it links; -1 for none.
/** @param {Step} step */
function keyOfStep(step) {
  if (step.unlinked >= 0) return step.unlinked;
  if (step.compared >= 0) return step.compared;
  return step.linked ? 0 : -1;
}

/** @param {number} speed */
function speedText(speed) {
  const ms = stepMilliseconds[speed];
  return ms === 0 ? "instant" : ms >= 1000 ? "a step every " + (ms / 1000) + " s" : "a step every " + ms + " ms";
}

// A table as a growth's step leaves it, drawn as the module's table is:
// every bucket a row, each chain as the moves give it.
/** @implements {DrawnTable} */
class GrowthState {
  #size;
  #chains;
  #unreachable;

  /** @param {number} size @param {Map<number, Entry[]>} chains @param {number[]} unreachable */
  constructor(size, chains, unreachable) {
    this.#size = size;
    this.#chains = chains;
    this.#unreachable = new Set(unreachable);
  }

  drawnFully() {
    return true;
  }

  /** @returns {Row[]} */
  drawing() {
    return Array.from({ length: this.#size }, (_, b) => ({ gap: false, first: b, last: b }));
  }

  /** @param {number} b @returns {Bucket} */
  bucket(b) {
    return { bucket: b, reachable: !this.#unreachable.has(b), entries: this.#chains.get(b) ?? [] };
  }

  /** @param {number[]} list */
  buckets(list) {
    return list.map((b) => this.bucket(b));
  }
}

// The table a growth grows from, once the moves before the first left have
// taken their nodes out of it: bucket b's chain the moves from b from there
// on, in order. From 0, the table as it was before the growth.
/** @param {Played} played @param {number} firstLeft */
function stateBefore(played, firstLeft = 0) {
  /** @type {Map<number, Entry[]>} */
  const chains = new Map();
  for (const move of played.moves.slice(firstLeft)) {
    const chain = chains.get(move.from) ?? [];
    chain.push({ key: move.key, count: move.count });
    chains.set(move.from, chain);
  }
  return new GrowthState(played.sizeBefore, chains, played.unreachableBefore);
}

// The first move whose node the table grown from still holds at step: the
// move the step makes, whose node is drawn leaving it, or, at any other
// step, the first not yet made.
/** @param {Step} step */
function firstLeftAt(step) {
  return step.moving >= 0 ? step.moving : step.moved;
}

// The table a growth is making, once it has made moved moves: bucket b's
// chain the moves to b among them, the last at its head.
/** @param {Played} played @param {number} moved */
function grownState(played, moved) {
  /** @type {Map<number, Entry[]>} */
  const chains = new Map();
  for (const move of played.moves.slice(0, moved)) {
    if (!move.hasBucket) continue;  // a word with no bucket at the new size left the table
    chains.set(move.to, [{ key: move.key, count: move.count }, ...(chains.get(move.to) ?? [])]);
  }
  return new GrowthState(played.sizeAfter, chains, played.unreachableAfter);
}

class Player {
  #parts;
  /** @type {Played | null} the steps shown: a filing's or a lookup's */
  #played = null;
  #at = -1;  // the current step; -1 is before the first
  #playing = false;
  #timer = 0;
  #speed = storedSpeed();
  /** @type {(() => void) | null} what follows the last step of a word played as it is filed */
  #whenDone = null;
  // The state of a growth's tables drawn: "before", "grown" with the moves
  // made, or "table", the table as it is; "" when none is drawn. And the
  // table grown from drawn beside it, from the first move it still holds;
  // -1 when none is.
  #growthDrawn = "";
  #movesDrawn = 0;
  #firstLeftDrawn = -1;

  /** @param {Parts} parts */
  constructor(parts) {
    this.#parts = parts;
    this.#drawSpeed();
  }

  // ---- what it shows ------------------------------------------------------------

  // Whether the steps shown are a lookup's.
  showsLookup() {
    return this.#played?.kind === "lookup";
  }

  // Whether a filing's steps are playing.
  playsAFiling() {
    return this.#played !== null && !this.showsLookup() && this.#playing;
  }

  // Whether the steps shown have the last word landed: none are shown, or a
  // filing's are at their last.
  showsLanding() {
    return this.#played === null || (this.#played.kind === "filing" && this.#atEnd());
  }

  isPlaying() {
    return this.#playing;
  }

  // Whether words land at once: the speed chosen is instant.
  atInstant() {
    return this.#speed === instant;
  }

  // Whether the steps are told as they play.
  stepsTold() {
    return stepMilliseconds[this.#playingSpeed()] >= toldStepMilliseconds;
  }

  // ---- drawing ------------------------------------------------------------------

  #drawSpeed() {
    const speed = this.#speed, range = byId("speed", HTMLInputElement);
    range.value = String(speed);
    range.setAttribute("aria-valuetext", speedText(speed));
    $("speed-text").textContent = speedText(speed);
  }

  #currentStep() {
    return this.#played !== null && this.#at >= 0 ? this.#played.steps[this.#at] : null;
  }

  // Whether a question is asked on the stage: until it is answered no step
  // is shown, neither its sentence, its marks nor its code line, for the
  // steps shown are of the operation before the one asked of.
  #asked() {
    return this.#parts.predictions.isAsking();
  }

  // The step whose marks are drawn: the current one, none while a question is asked.
  #markedStep() {
    return this.#asked() ? null : this.#currentStep();
  }

  #stepSentence() {
    const played = this.#played;
    if (played === null) return "";
    return this.#at < 0 ? played.sentenceBefore : played.steps[this.#at].sentence;
  }

  // A growth's tables as the step leaves them, drawn when both are drawn
  // whole: before its new size, the table it grew from, bucket b's chain the
  // moves from b; from the new size on, the new table, bucket b's chain the
  // moves to b made so far, the last at its head, beside the table it grows
  // from, its chains emptying, the node the step moves drawn in both; at its
  // last step, the table itself, alone. A step to the next or the one
  // before changes one row of each.
  /** @param {Played} played @param {Step | null} step */
  #drawGrowthState(played, step) {
    const drawnWhole = played.moves.length > 0 && played.drawnWhole;
    const state = !drawnWhole ? "" : this.#atEnd() && (step?.applied ?? false) ? "table" : step?.grown ? "grown" : "before";
    this.#drawGrownFrom(played, state === "grown" && step !== null ? firstLeftAt(step) : -1);
    if (!drawnWhole) return;
    const drawing = this.#parts.drawing;
    const moved = step?.moved ?? 0;
    if (state === this.#growthDrawn && moved === this.#movesDrawn) return;
    if (state === "table") {
      this.#parts.table.drawTableAsItIs();
    } else if (state === "grown" && this.#growthDrawn === "grown" && Math.abs(moved - this.#movesDrawn) === 1) {
      const changed = played.moves[Math.min(moved, this.#movesDrawn)].to;
      const row = drawing.bucketRow(changed);
      if (row !== null) drawing.fillBucket(row, grownState(played, moved).bucket(changed));
    } else {
      drawing.draw(state === "grown" ? grownState(played, moved) : stateBefore(played));
    }
    this.#growthDrawn = state;
    this.#movesDrawn = moved;
  }

  // The table a growth grows from, beside the one it makes, holding the
  // moves from firstLeft on; -1, none beside it.
  /** @param {Played | null} played @param {number} firstLeft */
  #drawGrownFrom(played, firstLeft) {
    const drawn = this.#firstLeftDrawn;
    if (firstLeft === drawn) return;
    const drawing = this.#parts.drawing, old = drawing.grownFrom();
    this.#firstLeftDrawn = firstLeft;
    if (played === null || firstLeft < 0) {
      if (drawn >= 0) drawing.drawGrownFrom(null);
    } else if (drawn >= 0 && Math.abs(firstLeft - drawn) === 1) {
      const changed = played.moves[Math.min(firstLeft, drawn)].from;
      const row = old.bucketRow(changed);
      if (row !== null) old.fillBucket(row, stateBefore(played, firstLeft).bucket(changed));
    } else {
      drawing.drawGrownFrom(stateBefore(played, firstLeft), played.sizeBefore);
    }
  }

  // The node a growth's step moves, marked where it leaves the table grown
  // from, at the head of its old bucket's chain; none when the step moves
  // none, or that table is not drawn.
  /** @param {Played | null} played @param {Step | null} step */
  #markLeaving(played, step) {
    const old = this.#parts.drawing.grownFrom();
    const move = played !== null && step !== null && step.moving >= 0 && this.#firstLeftDrawn >= 0
      ? played.moves[step.moving] : null;
    const row = move === null ? null : old.bucketRow(move.from);
    const head = old.entriesOf(row)[0] ?? null;
    old.markCurrent(row, head);
    old.markOnly("computing", [row]);
    old.markOnly("leaving", [head]);
  }

  // The played bucket's chain as the current step leaves it, and the step's
  // marks, on the rows that are on the page.
  drawStepMarks() {
    const played = this.#played, drawing = this.#parts.drawing;
    const step = this.#currentStep(), marked = this.#markedStep();
    if (played !== null) this.#drawGrowthState(played, step);
    const row = played !== null && played.hasBucket ? drawing.bucketRow(played.bucket) : null;
    // Before a growth's new size, the old table is drawn, or, when it is not
    // drawn whole, the new one, where the played bucket is another.
    const oldSizeDrawn = played !== null && (played.moves.length === 0 || (played.drawnWhole && !step?.grown));
    if (played !== null && row !== null && !this.showsLookup() && oldSizeDrawn && played.kind !== "growth") {
      const entries = step?.applied ? played.after : played.before;
      drawing.fillBucket(row, { bucket: played.bucket, reachable: drawing.isReachable(row), entries });
    }
    const stepRow = marked !== null && marked.marksBucket ? drawing.bucketRow(marked.bucket) : null;
    const entryElements = drawing.entriesOf(stepRow);
    drawing.markCurrent(stepRow, marked === null ? null : entryElements[keyOfStep(marked)] ?? null);
    // Every key compared so far, the one that is the word told apart, in the
    // played bucket's chain while it is the one drawn, not a growth's new
    // table. Once a filing links its word at the head, the keys compared
    // stand one further on; once a delete's node is unlinked, the chain drawn
    // is the one without it: the keys compared before it keep their places,
    // and it has none.
    const chainDrawn = row !== null && stepRow === row && oldSizeDrawn;
    const headsLinked = step?.applied && played?.kind === "filing" ? played.after.length - played.before.length : 0;
    const gone = step?.applied ? played?.steps.find((taken) => taken.unlinked >= 0)?.unlinked ?? -1 : -1;
    /** @type {Element[]} */
    const compared = [];
    /** @type {Element[]} */
    const found = [];
    for (const taken of chainDrawn ? played?.steps.slice(0, this.#at + 1) ?? [] : []) {
      if (taken.compared >= 0 && taken.compared !== gone) {
        (taken.matched ? found : compared).push(entryElements[taken.compared + headsLinked]);
      }
    }
    drawing.markOnly("computing", [this.#atEnd() ? null : stepRow]);  // at the end, the bucket is marked where it landed
    drawing.markOnly("compared", compared);
    drawing.markOnly("found", found);
    drawing.markOnly("linked", [marked?.linked ? entryElements[0] : null]);
    // The node a delete unlinks, and the links to it and from it that change.
    const unlinked = marked !== null && marked.unlinked >= 0 ? entryElements[marked.unlinked] ?? null : null;
    drawing.markOnly("unlinking", [unlinked]);
    drawing.markOnly("relinking", drawing.linksBeside(unlinked));
    this.#markLeaving(played, marked);
    this.#parts.table.drawLandedMark();
  }

  // Which table step draws, as a key that changes whenever it does: the
  // table before the operation or after it, a growth's old table, its new
  // one with the nodes moved so far, or at the last step the table as it is.
  /** @param {Step | null} step */
  #drawnState(step) {
    return this.#atEnd() ? "end" : [step?.applied ?? false, step?.grown ?? false, step?.moved ?? 0].join(" ");
  }

  // The size of the table step draws: a growth drawn whole draws the old
  // size until the step that makes the new one.
  /** @param {Played} played @param {Step | null} step */
  #drawnSize(played, step) {
    const oldSize = played.moves.length > 0 && played.drawnWhole && !(step?.grown ?? false);
    return oldSize ? played.sizeBefore : played.sizeAfter;
  }

  // A filing's or a delete's bucket in a sparse drawing, a row of its own
  // while it holds words at step or step works on it; within its gap else.
  /** @param {Played} played @param {Step | null} step */
  #drawPlayedRow(played, step) {
    if (!played.hasBucket || played.moves.length > 0 || this.showsLookup()) return;
    const entries = step?.applied ? played.after : played.before;
    const worked = step !== null && step.marksBucket && step.bucket === played.bucket;
    this.#parts.drawing.showRowOf(played.bucket, entries.length > 0 || worked);
  }

  // The table, its size and figures, the transcript, the counts, the word's
  // lines, its explanation and the operation's result as the current step
  // leaves them.
  /** @param {Played} played */
  #drawStepState(played) {
    const step = this.#currentStep();
    const table = this.#parts.table;
    this.#drawPlayedRow(played, step);
    if (step !== null && step.marksBucket) this.#parts.drawing.scrollToBucket(step.bucket);
    this.drawStepMarks();
    this.#parts.drawing.scrollToCurrentKey();
    this.#parts.drawing.grownFrom().scrollToCurrentKey();
    table.drawResult(played, this.#atEnd());
    // The word a filing or a delete works on is explained from the step that files or deletes it, as the
    // table drawn has it; a find's, which changes nothing, once its steps reach their end.
    const beforeIt = played.kind !== "growth" && !this.#atEnd() && !(step?.applied ?? false);
    if (this.showsLookup()) {
      table.drawLastWord(beforeIt);
      return;
    }
    table.drawTableOfStep(played, this.#at, this.#drawnState(step), this.#drawnSize(played, step));
    if (step?.applied) table.drawCounts(played.filedAfter, played.notFiledAfter);
    else table.drawCounts(played.filedBefore, played.notFiledBefore);
    table.drawTranscript(step?.transcriptEnd ?? played.transcriptBefore);
    // A filing's lines are the dialogue's, written a step at a time; what the
    // page says of a delete or a growth comes once it is done.
    table.drawTurn(played.kind === "filing" ? step?.linesWritten ?? 0 : step?.applied ? Infinity : 0);
    table.drawLastWord(beforeIt);
  }

  #drawStep() {
    const played = this.#played, asked = this.#asked();
    const stepBox = $("step");
    stepBox.textContent = asked ? "" : this.#stepSentence();
    stepBox.toggleAttribute("data-asked", asked);
    stepBox.dataset.step = String(asked ? -1 : this.#at);
    stepBox.dataset.steps = String(asked ? 0 : played?.steps.length ?? 0);
    const offered = played !== null && !asked;
    $("play").textContent = this.#playing ? "Pause" : offered && this.#atEnd() ? playAllLabel(played) : "Play";
    $("play").setAttribute("aria-pressed", String(this.#playing));
    for (const id of ["play", "step-forward", "step-back", "restart"]) {
      byId(id, HTMLButtonElement).disabled = !offered;
    }
    this.#parts.table.drawControls();
    if (played === null) {
      this.#drawGrownFrom(null, -1);
      this.#parts.drawing.markCurrent(null);
      return;
    }
    this.#drawStepState(played);
    this.#parts.code.mark(this.#markedStep());
  }

  // A question is asked on the stage, or no longer is: while one is, what
  // plays pauses where it is and no step is shown; once it is answered or
  // dropped, the steps are shown again, until the operation asked of plays
  // its own.
  drawAsked() {
    if (this.#asked()) this.#pause();
    this.#drawStep();
  }

  // ---- intents --------------------------------------------------------------------

  #stopTimer() {
    clearTimeout(this.#timer);
    this.#timer = 0;
  }

  // Stops playing; the current step stays.
  #pause() {
    this.#playing = false;
    this.#stopTimer();
  }

  // Shows steps, at step at; playing them on, when play, at the speed chosen.
  /**
   * @param {Played} played
   * @param {{at?: number, play?: boolean, whenDone?: (() => void) | null}} [how]
   */
  showSteps(played, { at = -1, play = false, whenDone = null } = {}) {
    this.#pause();
    this.#played = played.steps.length > 0 ? played : null;
    this.#at = at;
    this.#growthDrawn = "";
    this.#movesDrawn = 0;
    this.#drawGrownFrom(null, -1);  // drawn afresh for these steps, when they draw it
    this.#whenDone = whenDone;
    this.#parts.code.show(this.#played?.steps ?? []);
    this.#drawStep();
    if (play && this.#played !== null) this.#startPlaying();
  }

  #atEnd() {
    return this.#played !== null && this.#at === this.#played.steps.length - 1;
  }

  // Takes the next step, told to a screen reader when told. The last step of
  // a word, or of a lookup, that no word waits behind ends there and then,
  // its filing with it, so that the table is free for Undo and Find; a word
  // waiting begins a step later, so that the last step stays in sight until
  // then.
  /** @param {boolean} told */
  #advance(told) {
    ++this.#at;
    this.#drawStep();
    if (told) this.#tellStep();
    if (this.#atEnd() && this.#parts.table.inUse()?.waiting() === 0) this.#finishWord();
  }

  #tick() {
    this.#timer = 0;
    if (!this.#playing) return;
    if (this.#atEnd()) {
      this.#finishWord();
      return;
    }
    this.#advance(this.stepsTold());
    if (this.#playing) this.#timer = setTimeout(() => this.#tick(), stepMilliseconds[this.#playingSpeed()]);
  }

  #playingSpeed() {
    return this.#speed === instant ? replaySpeed : this.#speed;
  }

  #tellStep() {
    announce(this.#stepSentence());
  }

  #startPlaying() {
    if (this.#played === null || this.#asked()) return;
    this.#parts.stage.stepsWatched();
    if (this.#atEnd()) this.#at = -1;  // at any speed, Play at the end plays the word again
    this.#playing = true;
    this.#drawStep();
    if (this.#at === -1 && this.stepsTold()) this.#tellStep();
    this.#stopTimer();
    this.#timer = setTimeout(() => this.#tick(), stepMilliseconds[this.#playingSpeed()]);
  }

  // The word's last step is taken: what was to follow it, a paste's next word.
  #finishWord() {
    this.#pause();
    this.#drawStep();
    const whenDone = this.#whenDone;
    this.#whenDone = null;
    whenDone?.();
  }

  togglePlay() {
    if (this.#playing) {
      this.#pause();
      this.#drawStep();
    } else {
      this.#startPlaying();
    }
  }

  stepForward() {
    if (this.#played === null || this.#asked()) return;
    this.#parts.stage.stepsWatched();
    this.#pause();
    if (this.#atEnd()) {
      this.#finishWord();
      return;
    }
    this.#advance(true);
  }

  stepBack() {
    if (this.#played === null || this.#asked() || this.#at < 0) return;
    this.#parts.stage.stepsWatched();
    this.#pause();
    --this.#at;
    this.#drawStep();
    this.#tellStep();
  }

  restart() {
    if (this.#played === null || this.#asked()) return;
    this.#parts.stage.stepsWatched();
    this.#pause();
    this.#at = 0;
    this.#drawStep();
    this.#tellStep();
  }

  /** @param {number} speed */
  speedChosen(speed) {
    this.#speed = speed;
    try {
      localStorage.setItem(speedKey, String(speed));
    } catch {
      // kept for this visit only
    }
    this.#drawSpeed();
  }

  // Ends what is played at once, as it would end, before the table changes.
  finishPlaying() {
    if (this.#played === null) return;
    this.#pause();
    this.#at = this.#played.steps.length - 1;
    this.#drawStep();
  }

  // Brings the current step's row and code line back into their boxes'
  // sight: once the boxes change, a panel shown again or presenting
  // switched.
  keepStepInSight() {
    const step = this.#currentStep();
    this.#parts.drawing.resized();
    if (step !== null && step.marksBucket) this.#parts.drawing.scrollToBucket(step.bucket);
    this.#parts.drawing.grownFrom().scrollToCurrentKey();
    this.#parts.code.mark(this.#markedStep());
  }

  // Forgets the steps: for a new table.
  clearSteps() {
    this.#stopTimer();
    this.#played = null;
    this.#at = -1;
    this.#playing = false;
    this.#whenDone = null;
    this.#parts.code.show([]);
    this.#drawStep();
  }
}
