// Homework: an exercise made from the table, done by each student from its
// link, and the receipts they bring back graded again. The module makes the
// exercise and its link, draws each student's words, asks the questions,
// judges the answers, writes the receipt and grades receipts; the page asks
// each question on the stage, in the predictions' form, on the table as the
// question finds it, and shows nothing of what the answer is (the
// operation's steps, its marks, the table after it) until it is checked:
// with feedback each, the verdict and the steps then; with end, nothing
// until the receipt. A reload keeps the name and the answers given so far,
// in the tab's own storage under the exercise's identity, so that no two
// exercises share any; the name goes nowhere but into the receipt. Text
// typed or pasted (a title, a name, the receipts) is taken in Unicode's
// NFC, so that a name typed or mailed in another form is the same name,
// with the same words and the same check code.
//
// Owns: the exercise loaded to grade receipts against (made here, or
// opened from its link), the exercise being done and the student's round
// of it (the module's Assignment, the answers typed, whether the question
// asked has its answer), and the grades' download; on the page, the
// homework section (the making form, the link, the grading), the
// exercise's intro (the name, the progress, the receipt) and the stage's
// Next. Offers: opens, address, judge, checked, and the intents (make,
// variantChosen, start, next, copyReceipt, grade, receiptsDropped). It asks
// the link to rebuild the table each question finds, the table's part to
// play what an answer lets be done and for the table to make an exercise
// of, and the predictions to ask each question on the stage, and for the
// kind of question where a word lands is, which an exercise asks as they do.

// The tab's storage of a round: this key and the exercise's identity.
const roundKey = "hashchain.exercise.";

/**
 * @typedef {{name: string, answers: string[]}} Round  A round as kept across a reload: the name, the answers typed.
 */

/** @param {string} identity @returns {Round | null} */
function storedRound(identity) {
  try {
    const stored = JSON.parse(sessionStorage.getItem(roundKey + identity) ?? "null");
    const valid = typeof stored?.name === "string" && Array.isArray(stored.answers) &&
      stored.answers.every((/** @type {unknown} */ answer) => typeof answer === "string");
    return valid ? stored : null;
  } catch {
    return null;  // storage may be forbidden: a reload starts the round again
  }
}

/** @param {string} identity @param {Round} round */
function keepRound(identity, round) {
  try {
    sessionStorage.setItem(roundKey + identity, JSON.stringify(round));
  } catch {
    // kept for this visit only
  }
}

// A seed for a new exercise: 64 bits from the browser's generator, in decimal.
function randomSeed() {
  return crypto.getRandomValues(new BigUint64Array(1))[0].toString();
}

class Homework {
  #hashchain;
  #parts;
  /** @type {Exercise | null} the exercise receipts are graded against */
  #loaded = null;
  /** @type {Exercise | null} the exercise the page was opened to do */
  #doing = null;
  /** @type {Assignment | null} the student's round of it */
  #round = null;
  /** @type {string[]} the answers typed, in order */
  #typed = [];
  #checked = false;  // whether the question asked last has its answer
  #csvUrl = "";

  /** @param {Hashchain} hashchain @param {Parts} parts */
  constructor(hashchain, parts) {
    this.#hashchain = hashchain;
    this.#parts = parts;
    byId("exercise-feedback", HTMLSelectElement).replaceChildren(...hashchain.feedbacks.map((feedback) => {
      const option = element("option", "", feedback.said);
      option.value = feedback.name;
      return option;
    }));
  }

  // The page's address while an exercise is done: its link's fragment, kept
  // whatever the table; null while none is.
  address() {
    return this.#doing?.fragment ?? null;
  }

  // Opens the exercise of a fragment when it is an exercise's link; whether
  // it is. Any other link ends the exercise being done.
  /** @param {string} fragment */
  opens(fragment) {
    const exercise = this.#hashchain.exercise(fragment);
    if (!exercise.isExercise) {
      if (this.#doing !== null) this.#leave();
      return false;
    }
    if (exercise.problem !== "") {
      this.#leave();
      this.#drawIntro("Homework", exercise.problem);
      $("student-form").hidden = true;
      return true;
    }
    this.#open(exercise);
    return true;
  }

  // ---- drawing ------------------------------------------------------------------

  /** @param {string} heading @param {string} said */
  #drawIntro(heading, said) {
    $("exercise-intro").hidden = false;
    $("exercise-heading").textContent = heading;
    $("exercise-said").textContent = said;
    $("exercise-progress").textContent = "";
    $("student-message").textContent = "";
    $("receipt-box").hidden = true;
    byId("exercise-next", HTMLButtonElement).hidden = true;
  }

  // Where the round stands, in a sentence.
  #drawProgress() {
    const round = this.#current(), doing = this.#exercise();
    const [answered, count] = [round.answered(), round.questions()];
    const each = doing.feedback === "each";
    let said;
    if (answered === count) {
      said = "All " + count + " questions answered, " + round.scoreSaid() + ". Your receipt is below.";
    } else if (this.#checked) {
      said = "Question " + answered + " of " + count + " answered" + (each ? ": " + round.scoreSaid() + " so far." :
        ", and kept.");
    } else {
      said = "Question " + (answered + 1) + " of " + count + ", for " + round.student() + "." +
        (each ? "" : " This exercise shows nothing of the table until your receipt: work each step out on paper.");
    }
    $("exercise-progress").textContent = said;
  }

  // The receipt, and each answer's verdict.
  #drawReceipt() {
    const round = this.#current();
    $("receipt-box").hidden = false;
    $("receipt").textContent = round.receipt();
    $("receipt-copied").textContent = "";
    $("exercise-results").replaceChildren(...round.verdicts().map((verdict) => {
      const item = element("li", "", verdict.sentence);
      item.dataset.right = String(verdict.right);
      return item;
    }));
  }

  /** @param {Grading} grading */
  #drawGrades(grading) {
    const head = element("tr");
    const headers = ["Student", "Score", "Flag", ...grading.questions];
    head.append(...headers.map((text) => Object.assign(element("th", "", text), { scope: "col" })));
    const rows = grading.receipts.map((graded) => {
      const row = element("tr");
      Object.assign(row.dataset, { student: graded.student, score: graded.graded ? String(graded.score) : "",
                                   flag: graded.flag });
      const name = element("th", "", graded.student);
      name.scope = "row";
      const score = graded.graded ? graded.score + " of " + graded.questions : "not graded";
      const flag = graded.flag === "" ? "" : graded.flag + ": " + graded.flagSaid;
      row.append(name, element("td", "score", score), element("td", "flag", flag), ...graded.answers.map((answer) => {
        const cell = element("td", answer.right ? "right" : "wrong", answer.answer === "" ? "\u2014" : answer.answer);
        cell.append(element("span", "verdict", answer.right ? "right" : answer.slip));
        Object.assign(cell.dataset, { right: String(answer.right), slip: answer.slip });
        return cell;
      }));
      return row;
    });
    const table = $("receipts-table");
    table.querySelector("thead")?.replaceChildren(...(rows.length > 0 ? [head] : []));
    table.querySelector("tbody")?.replaceChildren(...rows);
    $("receipts-box").hidden = rows.length === 0;
    $("receipts-said").textContent = grading.said;
    const csv = byId("receipts-csv", HTMLAnchorElement);
    if (this.#csvUrl !== "") URL.revokeObjectURL(this.#csvUrl);
    this.#csvUrl = rows.length > 0 ? URL.createObjectURL(new Blob([grading.csv], { type: "text/csv" })) : "";
    csv.hidden = this.#csvUrl === "";
    if (this.#csvUrl === "") csv.removeAttribute("href");
    else csv.href = this.#csvUrl;
  }

  // ---- the student's round --------------------------------------------------------

  // Opens an exercise to do: its intro, the name kept from an earlier visit
  // of the tab, and its table as the first question finds it.
  /** @param {Exercise} exercise */
  #open(exercise) {
    this.#endRound();
    this.#doing = exercise;
    this.#loaded = exercise;
    document.body.classList.add("exercising");
    document.body.classList.toggle("exercise-end", exercise.feedback === "end");
    this.#drawIntro("Homework: " + exercise.title, exercise.said);
    $("student-form").hidden = false;
    const stored = storedRound(exercise.identity);
    byId("student", HTMLInputElement).value = stored?.name ?? "";
    $("exercise-start").textContent = stored === null ? "Start" : "Go on";
    this.#parts.link.open(exercise.startTable);
  }

  // The page is no longer opened to do an exercise; the one loaded stays, to grade.
  #leave() {
    this.#endRound();
    this.#doing = null;
    document.body.classList.remove("exercising", "exercise-end");
    $("exercise-intro").hidden = true;
    byId("exercise-next", HTMLButtonElement).hidden = true;
  }

  #endRound() {
    this.#round?.dispose();
    this.#round = null;
    this.#typed = [];
    this.#checked = false;
    this.#parts.predictions.hideQuestion();
  }

  // Asks question index on the stage, with feedback each on the table as
  // the question finds it; with end, the table stays as it was drawn.
  /** @param {number} index */
  #ask(index) {
    const asked = this.#current().question(index);
    this.#checked = false;
    byId("exercise-next", HTMLButtonElement).hidden = true;
    if (this.#exercise().feedback === "each") this.#parts.link.open(asked.before);
    this.#parts.predictions.askForExercise(asked);
    this.#drawProgress();
  }

  // Judges what was typed to the question asked, for the predictions: why
  // it is no answer, or the verdict to show (null with feedback end). With
  // feedback each, what the question asked of is then played.
  /** @param {string} typed @returns {{problem: string, verdict: Verdict | null}} */
  judge(typed) {
    const round = this.#current();
    const asked = round.question(round.answered());
    const verdict = round.answer(typed);
    if (verdict.problem !== "") return { problem: verdict.problem, verdict: null };
    this.#typed.push(typed);
    keepRound(this.#exercise().identity, { name: round.student(), answers: this.#typed });
    this.#checked = true;
    if (this.#exercise().feedback !== "each") return { problem: "", verdict: null };
    const tables = this.#parts.table;
    if (asked.task === "lookup") tables.lookUp(asked.word);
    else tables.fileCarried(asked.operation, false);
    return { problem: "", verdict };
  }

  // The answer is checked and the question gone: Next offers what follows, and takes the focus.
  checked() {
    const round = this.#current();
    this.#drawProgress();
    const next = byId("exercise-next", HTMLButtonElement);
    next.textContent = round.answered() === round.questions() ? "See your receipt" : "Next question";
    next.hidden = false;
    next.focus({ preventScroll: true });
  }

  // ---- intents --------------------------------------------------------------------

  // Starts the round of the name typed, or goes on with the answers kept
  // for it; a name that will not do is said beside the field.
  start() {
    const exercise = this.#doing;
    if (exercise === null) return;
    const name = byId("student", HTMLInputElement).value.normalize("NFC");
    const problem = this.#hashchain.nameProblem(name);
    $("student-message").textContent = problem;
    if (problem !== "") return;
    this.#endRound();
    const round = new this.#hashchain.Assignment(exercise.fragment, name);
    this.#round = round;
    const stored = storedRound(exercise.identity);
    for (const typed of stored?.name === round.student() ? stored.answers : []) {
      if (round.answer(typed).problem !== "") break;
      this.#typed.push(typed);
    }
    keepRound(exercise.identity, { name: round.student(), answers: this.#typed });
    $("student-form").hidden = true;
    if (round.answered() === round.questions()) this.#finish();
    else this.#ask(round.answered());
  }

  // The next question, once the last has its answer; after the last, the receipt.
  next() {
    const round = this.#round;
    if (round === null || !this.#checked) return;
    if (round.answered() === round.questions()) this.#finish();
    else this.#ask(round.answered());
  }

  // Every question is answered: the receipt, the verdicts, and with
  // feedback end the table at last, as every task leaves it.
  #finish() {
    const round = this.#current();
    byId("exercise-next", HTMLButtonElement).hidden = true;
    if (document.body.classList.contains("exercise-end") || !this.#checked) {
      document.body.classList.remove("exercise-end");
      this.#parts.link.open(round.finishedTable());
    }
    this.#checked = true;
    this.#drawProgress();
    this.#drawReceipt();
    $("receipt").focus({ preventScroll: true });
    $("receipt-box").scrollIntoView({ block: "nearest" });
  }

  // Copies the receipt to the clipboard where the page may; else selects it, to be copied by hand.
  copyReceipt() {
    const text = $("receipt").textContent ?? "";
    const selectIt = () => {
      getSelection()?.selectAllChildren($("receipt"));
      $("receipt-copied").textContent = "Selected: copy it with Ctrl+C, or \u2318C.";
    };
    if (navigator.clipboard === undefined) {
      selectIt();
      return;
    }
    navigator.clipboard.writeText(text).then(() => {
      $("receipt-copied").textContent = "Copied to the clipboard.";
    }, selectIt);
  }

  // The switch's state, told.
  variantChosen() {
    const box = byId("exercise-variant", HTMLInputElement);
    box.setAttribute("aria-checked", String(box.checked));
  }

  // Makes an exercise of the table in use, loads it for grading and gives
  // its link, copied to the clipboard where the page may; or says why not.
  make() {
    const table = this.#parts.table.inUse();
    if (table === null) return;
    const made = table.makeExercise(byId("exercise-title", HTMLInputElement).value.normalize("NFC"),
                                    byId("exercise-variant", HTMLInputElement).checked,
                                    byId("exercise-feedback", HTMLSelectElement).value, randomSeed(),
                                    this.#parts.predictions.kind());
    $("exercise-message").textContent = made.problem;
    const link = byId("exercise-link", HTMLAnchorElement);
    if (made.problem !== "") {
      link.removeAttribute("href");
      link.textContent = "";
      $("exercise-made").textContent = "";
      $("exercise-file-note").hidden = true;
      return;
    }
    this.#loaded = made;
    // From a file, the link opens on this computer alone: beside it, the fragment for a copy elsewhere.
    const fileNote = this.#hashchain.fileNote(pageAddress());
    $("exercise-file-note").hidden = fileNote === "";
    $("exercise-file-note-text").textContent = fileNote;
    byId("exercise-fragment", HTMLInputElement).value = made.fragment;
    link.href = pageAddress() + made.fragment;
    link.textContent = "Homework: " + made.title + ", " + made.questions + " questions";
    $("exercise-made").textContent = made.said + " Its link:";
    navigator.clipboard?.writeText(link.href).then(() => {
      if (link.getAttribute("href") === pageAddress() + made.fragment) {
        $("exercise-made").textContent = made.said + " Its link, copied to the clipboard:";
      }
    }, () => {});
  }

  // Grades the receipts pasted against the exercise loaded.
  grade() {
    const exercise = this.#loaded;
    if (exercise === null) {
      $("receipts-message").textContent = "Make an exercise above, or open its link, to grade its receipts.";
      return;
    }
    const pasted = byId("receipts", HTMLTextAreaElement).value.normalize("NFC");
    const grading = this.#hashchain.grade(exercise.fragment, pasted);
    $("receipts-message").textContent = grading.problem;
    this.#drawGrades(grading);
  }

  // Files dropped on the receipts' box: their text joins it, and all are graded.
  /** @param {File[]} files */
  async receiptsDropped(files) {
    const box = byId("receipts", HTMLTextAreaElement);
    const texts = await Promise.all(files.map((file) => file.text()));
    box.value = [box.value, ...texts].filter((text) => text !== "").join("\n");
    this.grade();
  }

  // The exercise being done, and its round, where there must be one.
  #exercise() {
    if (this.#doing === null) throw new Error("no exercise is being done");
    return this.#doing;
  }

  #current() {
    if (this.#round === null) throw new Error("no round is under way");
    return this.#round;
  }
}
