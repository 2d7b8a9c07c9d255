// The page asks before it shows: with Predict on, each word waiting is held
// until the student says which bucket it lands in, a lookup or a delete
// until they say how many keys it compares, and a growth until they say
// where the first node it moves lands. Where a word lands is asked of the
// kind chosen: its bucket, from its bytes, or the reduction alone, its
// hash's value shown; a lookup or a delete asks for its keys compared
// whatever the kind, its word's reduction having been asked when it was
// filed. The module asks the question, judges the answer, names the likely
// slip of a wrong one, and the operation then plays as usual. Practice
// fills a fresh table with made-up words of a seed that a class can share,
// one prediction at a time.
//
// An exercise's questions are asked in the same form, on the stage, the
// homework's part judging each answer.
//
// Owns: whether Predict is on, the kind of question, whether the next word
// waiting has its verdict, the operation held for its prediction, and the
// score; on the page, the predict section (the switch, the kind, the
// question, the verdict, the score and the practice form). Offers: isOn,
// kind, isAsking, switchTo, askAs, mustAsk, askNext, askBeforeLookup,
// askBeforeDelete, askBeforeGrowth, askForExercise, wordFiled, forget,
// hideQuestion, and the student's intents (check, startPractice). It asks
// the table's part to go on filing, to look up, delete or grow once an
// answer is judged, and for a fresh table to practise on; and the
// homework's part to judge an exercise's answer.

/**
 * @typedef {{kind: "lookup" | "delete", text: string} | {kind: "grow"} | {kind: "exercise"}} Held
 *   An operation held for its prediction: a lookup or a delete of text, or a growth; or an exercise's question.
 */

// The words a practice round files.
const practiceWords = 20;

class Predictions {
  #hashchain;
  #parts;
  #on = false;
  /** @type {PredictKind} */
  #kind = "bucket";
  #judged = false;  // whether the next word waiting has its verdict
  /** @type {Held | null} the operation waiting for its prediction, if any */
  #held = null;
  #asked = 0;
  #right = 0;

  /** @param {Hashchain} hashchain @param {Parts} parts */
  constructor(hashchain, parts) {
    this.#hashchain = hashchain;
    this.#parts = parts;
  }

  isOn() {
    return this.#on;
  }

  // The kind of question asked of where a word lands.
  kind() {
    return this.#kind;
  }

  // Whether a question is asked on the stage.
  isAsking() {
    return !$("asking").hidden;
  }

  // Whether the next word waiting must wait for a prediction.
  mustAsk() {
    const waiting = this.#parts.table.inUse()?.waiting() ?? 0;
    return this.#on && !this.#judged && waiting > 0;
  }

  // Asks where the next word waiting lands, or of a delete or a growth of
  // the plan's what it does; one that asks nothing, as a growth of an empty
  // table, goes on as judged.
  askNext() {
    const table = this.#parts.table.inUse();
    if (table === null) return;
    const question = table.questionForNext(this.#kind);
    if (question.question !== "") {
      this.#drawQuestion(question);
      return;
    }
    this.#judged = true;
    this.#parts.table.fileOn();
  }

  // Holds a lookup of text for its prediction, with Predict on, when it
  // walks a chain; whether it does.
  /** @param {string} text */
  askBeforeLookup(text) {
    return this.#hold({ kind: "lookup", text }, (table) => table.questionForLookup(text));
  }

  // Holds a delete of text for its prediction of the keys it compares.
  /** @param {string} text */
  askBeforeDelete(text) {
    return this.#hold({ kind: "delete", text }, (table) => table.questionForDelete(text));
  }

  // Holds a growth for its prediction of where the first node it moves lands.
  askBeforeGrowth() {
    return this.#hold({ kind: "grow" }, (table) => table.questionForGrowth(this.#kind));
  }

  // Asks an exercise's question on the stage, the kind, word and place of
  // it on the question; the homework's part judges the answer.
  /** @param {Asked} asked */
  askForExercise(asked) {
    this.#held = { kind: "exercise" };
    this.#drawVerdict(null);
    this.#drawQuestion(asked, asked);
  }

  // Holds held, with Predict on, when the table asks a question of it;
  // whether it does.
  /** @param {Held} held @param {(table: AskedTable) => Question} question */
  #hold(held, question) {
    const table = this.#parts.table.inUse();
    if (!this.#on || table === null) return false;
    const asked = question(table);
    if (asked.question === "") return false;
    this.#held = held;
    this.#drawQuestion(asked);
    return true;
  }

  // A word is filed: the next one waiting has no verdict yet.
  wordFiled() {
    this.#judged = false;
  }

  // Forgets the question asked, the lookup held and the last verdict, which
  // was of another table: for a new table.
  forget() {
    this.#judged = false;
    this.#held = null;
    this.#drawQuestion(null);
    this.#drawVerdict(null);
  }

  // No question is shown: the words it was of are dropped.
  hideQuestion() {
    this.#drawQuestion(null);
  }

  // ---- drawing ------------------------------------------------------------------

  #drawScore() {
    $("score").textContent = this.#asked === 0 ? "" : "Right: " + this.#right + " of " + this.#asked;
  }

  /**
   * @param {Question | null} question  null, or one that asks nothing, hides the question
   * @param {Asked | null} [asked]  of an exercise: what the question is, and its place
   */
  #drawQuestion(question, asked = null) {
    const text = this.#drawQuestionText(question);
    const data = $("question").dataset;
    for (const key of ["kind", "word", "index"]) delete data[key];
    if (asked !== null) Object.assign(data, { kind: asked.kind, word: asked.word, index: String(asked.index) });
    // While a question is asked, nothing that may give its answer away is shown: no bucket marked where the
    // last word landed, no step of the operation before, no prepared table's lesson.
    this.#parts.player.drawAsked();
    this.#parts.table.drawLandedMark();
    this.#parts.link.drawLesson();
    if (text !== "") {
      $("verdict").dataset.earlier = "true";  // a verdict still shown is the last answer's
      this.#parts.stage.bringIntoView();  // the question is asked on the stage
      const prediction = byId("prediction", HTMLInputElement);
      prediction.value = "";
      byId("no-bucket", HTMLInputElement).checked = false;
      prediction.focus({ preventScroll: true });
    }
  }

  // The question's words and its choice of no bucket, the answer and the
  // focus left as they are; its text.
  /** @param {Question | null} question */
  #drawQuestionText(question) {
    const text = question?.question ?? "";
    $("question").textContent = text;
    $("asking").hidden = text === "";
    $("no-bucket-choice").hidden = text === "" || !question?.noBucketAnswers;
    return text;
  }

  /** @param {Verdict | null} verdict */
  #drawVerdict(verdict) {
    const box = $("verdict");
    box.textContent = verdict?.sentence ?? "";
    box.dataset.slip = verdict?.slip ?? "";
    box.dataset.right = verdict === null ? "" : String(verdict.right);
    box.dataset.earlier = "false";
    box.hidden = verdict === null;
  }

  #typed() {
    return byId("no-bucket", HTMLInputElement).checked ? "no bucket" : byId("prediction", HTMLInputElement).value;
  }

  // ---- intents --------------------------------------------------------------------

  // The verdict on what was typed of held, or of the next word waiting.
  /** @param {AskedTable} table @param {Exclude<Held, {kind: "exercise"}> | null} held */
  #judge(table, held) {
    const typed = this.#typed();
    if (held === null) return table.judgeNext(typed, this.#kind);
    switch (held.kind) {
    case "lookup": return table.judgeLookup(held.text, typed);
    case "delete": return table.judgeDelete(held.text, typed);
    case "grow": return table.judgeGrowth(typed, this.#kind);
    }
  }

  // The homework's part judges the answer to an exercise's question: why it
  // is no answer, or, once it is kept, the verdict it shows, if any.
  #checkExercise() {
    const homework = this.#parts.homework;
    const outcome = homework.judge(this.#typed());
    $("prediction-problem").textContent = outcome.problem;
    if (outcome.problem !== "") return;
    this.#held = null;
    this.#drawQuestion(null);
    this.#drawVerdict(outcome.verdict);
    homework.checked();
  }

  // Judges the answer given, and, once it is judged, lets the filing or the
  // operation held go on. The focus, when it was in the question and no next
  // question takes it, goes back to the field the operation came from, never
  // to the page's body.
  check() {
    const table = this.#parts.table.inUse();
    if (table === null || $("asking").hidden) return;
    const held = this.#held;
    if (held?.kind === "exercise") {
      this.#checkExercise();
      return;
    }
    const verdict = this.#judge(table, held);
    if (verdict.problem !== "") {
      $("prediction-problem").textContent = verdict.problem;
      return;
    }
    $("prediction-problem").textContent = "";
    ++this.#asked;
    if (verdict.right) ++this.#right;
    this.#drawScore();
    this.#drawVerdict(verdict);
    const focused = $("asking").contains(document.activeElement);
    this.#drawQuestion(null);
    this.#held = null;
    const tables = this.#parts.table;
    if (held === null) {
      this.#judged = true;
      tables.fileOn();
    } else if (held.kind === "grow") {
      tables.grow();
    } else if (held.kind === "delete") {
      tables.remove(held.text);
    } else {
      tables.lookUp(held.text);
    }
    // Without a scroll: the verdict and what plays are on the stage, in sight.
    if (focused && $("asking").hidden) $(tables.fieldOf(held?.kind ?? "file")).focus({ preventScroll: true });
  }

  // Predict switched on or off, by the student or by a link.
  /** @param {boolean} on */
  switchTo(on) {
    this.#on = on;
    const box = byId("predict", HTMLInputElement);
    box.checked = on;
    box.setAttribute("aria-checked", String(on));
    this.#parts.link.keepInAddress();
    if (!on) {
      this.#held = null;
      this.#drawQuestion(null);
      if (this.#parts.table.isFiling()) this.#parts.table.fileOn();  // the words waiting land without asking
    }
  }

  // The kind of question chosen, by the student or by a link: anything but
  // "reduce" asks for the bucket. A question of where a word lands already
  // asked is asked again of the new kind.
  /** @param {string} kind */
  askAs(kind) {
    this.#kind = kind === "reduce" ? "reduce" : "bucket";
    byId("predict-kind", HTMLSelectElement).value = this.#kind;
    this.#parts.link.keepInAddress();
    const table = this.#parts.table.inUse();
    if (!this.isAsking() || table === null) return;
    if (this.#held === null) this.#drawQuestionText(table.questionForNext(this.#kind));
    else if (this.#held.kind === "grow") this.#drawQuestionText(table.questionForGrowth(this.#kind));
  }

  // A new round of practice: a fresh table of the fields' size and hash, and
  // made-up words of the seed, each asked before it lands; a seed the module
  // takes exactly, or with none typed, one picked at random. A field that
  // holds no seed says so beside it, and the table stays as it was.
  startPractice() {
    const field = byId("seed", HTMLInputElement);
    const typed = field.value.trim();
    const seed = typed === "" ? String(Math.floor(Math.random() * 100000)) : typed;
    const problem = this.#hashchain.seedProblem(seed);
    $("seed-message").textContent = problem;
    if (problem !== "") return;
    field.value = seed;
    const tables = this.#parts.table;
    if (!tables.newTable()) return;
    this.switchTo(true);
    this.#asked = this.#right = 0;
    this.#drawScore();
    this.#drawVerdict(null);
    $("practice-note").textContent = tables.inUse()?.practiceNote(seed, practiceWords) ?? "";
    tables.filePractice(seed, practiceWords);
  }
}
