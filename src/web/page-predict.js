// The page asks before it shows: with Predict on, each word waiting is held
// until the student says which bucket it lands in, and a lookup until they
// say how many keys it compares. The module asks the question, judges the
// answer, names the likely slip of a wrong one, and the filing or the
// lookup then plays as usual. Practice fills a fresh table with made-up
// words of a seed that a class can share, one prediction at a time.
//
// Owns: whether Predict is on, whether the next word waiting has its
// verdict, the lookup waiting for its prediction, and the score; on the
// page, the predict section (the switch, the question, the verdict, the
// score and the practice form). Offers: isOn, switchTo, mustAsk, askNext,
// askBeforeLookup, wordFiled, forget, hideQuestion, and the student's
// intents (check, startPractice). It asks the table's part to go on filing
// or to look up once an answer is judged, and for a fresh table to
// practise on.

// The words a practice round files.
const practiceWords = 20;

class Predictions {
  #hashchain;
  #parts;
  #on = false;
  #judged = false;  // whether the next word waiting has its verdict
  /** @type {string | null} the text of a lookup waiting for its prediction, if any */
  #lookup = null;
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

  // Whether the next word waiting must wait for a prediction.
  mustAsk() {
    const waiting = this.#parts.table.inUse()?.waiting() ?? 0;
    return this.#on && !this.#judged && waiting > 0;
  }

  // Asks where the next word waiting lands.
  askNext() {
    const table = this.#parts.table.inUse();
    if (table !== null) this.#drawQuestion(table.questionForNext());
  }

  // Holds a lookup of text for its prediction, with Predict on, when it
  // walks a chain; whether it does.
  /** @param {string} text */
  askBeforeLookup(text) {
    const table = this.#parts.table.inUse();
    if (!this.#on || table === null) return false;
    const question = table.questionForLookup(text);
    if (question.question === "") return false;
    this.#lookup = text;
    this.#drawQuestion(question);
    return true;
  }

  // A word is filed: the next one waiting has no verdict yet.
  wordFiled() {
    this.#judged = false;
  }

  // Forgets the question asked and the lookup held: for a new table.
  forget() {
    this.#judged = false;
    this.#lookup = null;
    this.#drawQuestion(null);
  }

  // No question is shown: the words it was of are dropped.
  hideQuestion() {
    this.#drawQuestion(null);
  }

  // ---- drawing ------------------------------------------------------------------

  #drawScore() {
    $("score").textContent = this.#asked === 0 ? "" : "Right: " + this.#right + " of " + this.#asked;
  }

  /** @param {Question | null} question  null, or one that asks nothing, hides the question */
  #drawQuestion(question) {
    const text = question?.question ?? "";
    $("question").textContent = text;
    $("asking").hidden = text === "";
    $("no-bucket-choice").hidden = text === "" || !question?.noBucketAnswers;
    if (text !== "") {
      this.#parts.stage.bringIntoView();  // the question is asked on the stage
      const prediction = byId("prediction", HTMLInputElement);
      prediction.value = "";
      byId("no-bucket", HTMLInputElement).checked = false;
      prediction.focus({ preventScroll: true });
    }
  }

  /** @param {Verdict | null} verdict */
  #drawVerdict(verdict) {
    const box = $("verdict");
    box.textContent = verdict?.sentence ?? "";
    box.dataset.slip = verdict?.slip ?? "";
    box.dataset.right = verdict === null ? "" : String(verdict.right);
    box.hidden = verdict === null;
  }

  #typed() {
    return byId("no-bucket", HTMLInputElement).checked ? "no bucket" : byId("prediction", HTMLInputElement).value;
  }

  // ---- intents --------------------------------------------------------------------

  // Judges the answer given, and, once it is judged, lets the filing or the
  // lookup go on. The focus, when it was in the question and no next question
  // takes it, goes back to the field the word or the lookup came from, never
  // to the page's body.
  check() {
    const table = this.#parts.table.inUse();
    if (table === null || $("asking").hidden) return;
    const lookup = this.#lookup;
    const verdict = lookup !== null ? table.judgeLookup(lookup, this.#typed()) : table.judgeNext(this.#typed());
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
    if (lookup !== null) {
      this.#lookup = null;
      this.#parts.table.lookUp(lookup);
    } else {
      this.#judged = true;
      this.#parts.table.fileOn();
    }
    // Without a scroll: the verdict and what plays are on the stage, in sight.
    if (focused && $("asking").hidden) $(lookup !== null ? "find" : "word").focus({ preventScroll: true });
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
      this.#lookup = null;
      this.#drawQuestion(null);
      if (this.#parts.table.isFiling()) this.#parts.table.fileOn();  // the words waiting land without asking
    }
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
