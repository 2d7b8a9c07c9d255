// A link that carries the table, and the prepared tables: each a fragment
// of the page's address that the module writes and reads, the words' bytes
// percent-encoded. Opening one rebuilds the table word for word; the
// fragment never leaves the browser. The page's own address is kept as the
// link of the table it shows, so that a reload gives the table back.
//
// Owns: the page's address, which it alone writes, and the table a
// prepared table's lesson is of, whose lesson is shown while it is in use;
// on the page, the share section (the link, the note beside it and
// its fragment for a page opened from a file, the note on the address, the
// prepared tables and their lessons, the plan's form and its link). Offers:
// copy, makePlan, keepInAddress, open, openLocation, sampleChosen and drawLesson. It asks the table's
// part for the table in use, for a new one and to file what a link
// carries, the predictions for the mode and the kind of question, and the
// homework's part for the exercise whose link the address keeps, and to
// open an exercise's link.

// The page's address without a fragment.
function pageAddress() {
  return location.href.replace(/#.*$/, "");
}

// Shows link in anchor, copied to the clipboard where the page may; or, when
// there is none, why.
/** @param {HTMLAnchorElement} anchor @param {Link} link */
function showLink(anchor, link) {
  anchor.textContent = link.said;
  if (link.problem !== "") {
    anchor.removeAttribute("href");
    return;
  }
  anchor.href = link.href;
  navigator.clipboard?.writeText(link.href).then(() => {
    if (anchor.getAttribute("href") === link.href) anchor.textContent = link.copied;
  }, () => {});  // a page the clipboard is closed to still shows the link
}

class Links {
  #hashchain;
  #parts;
  /** @type {AskedTable | null} the prepared table whose lesson is shown */
  #lessonOf = null;

  /** @param {Hashchain} hashchain @param {Parts} parts */
  constructor(hashchain, parts) {
    this.#hashchain = hashchain;
    this.#parts = parts;
    $("samples").append(...hashchain.samples.map((sample, i) => {
      const option = element("option", "", sample.name);
      option.value = String(i);
      return option;
    }));
  }

  // Shows a link to the table in use, copied to the clipboard where the
  // page may; or why there is none.
  copy() {
    const table = this.#parts.table.inUse();
    if (table === null) return;
    const { predictions } = this.#parts;
    const link = table.link(pageAddress(), predictions.isOn(), predictions.kind());
    // From a file, the link opens on this computer alone: beside it, the fragment for a copy elsewhere.
    $("link-note").hidden = link.fileNote === "";
    $("link-note-text").textContent = link.fileNote;
    byId("link-fragment", HTMLInputElement).value = link.fragment;
    showLink(byId("link", HTMLAnchorElement), link);
  }

  // Shows a link to a plan from an empty table as the one in use was made:
  // of the operations typed, or with none, of its history and its plan to
  // come, copied to the clipboard where the page may; a plan typed wrong is
  // said beside its field.
  makePlan() {
    const table = this.#parts.table.inUse();
    if (table === null) return;
    const typed = byId("plan-items", HTMLInputElement).value;
    const { predictions } = this.#parts;
    const link = table.planLink(pageAddress(), predictions.isOn(), typed, predictions.kind());
    $("plan-message").textContent = link.problem;
    const anchor = byId("plan-link", HTMLAnchorElement);
    showLink(anchor, link);
    anchor.hidden = link.problem !== "";
  }

  // Keeps the page's address as the link of the table in use, so that a
  // reload, or the link opened again in the tab, gives the table back: as
  // soon as the table changes, before the steps of what changed it play (a
  // word filed, a delete, a growth, Next, Undo), a new table or the mode
  // switched; a paste filed at instant, a slice a frame, once it ends or
  // waits for a question. A table whose link would be too long leaves the
  // address with no fragment, and the page says so. The one place the page
  // writes its address.
  keepInAddress() {
    const exercise = this.#parts.homework.address();  // an exercise's link stays, whatever its table
    if (exercise !== null) {
      $("address-note").textContent = "";
      history.replaceState(history.state, "", pageAddress() + exercise);
      return;
    }
    const table = this.#parts.table.inUse();
    if (table !== this.#lessonOf) this.#showLesson(null, "", "");
    if (table === null) return;
    const { predictions } = this.#parts;
    const link = table.link(pageAddress(), predictions.isOn(), predictions.kind());
    $("address-note").textContent = link.addressNote;
    history.replaceState(history.state, "", link.problem === "" ? link.href : pageAddress());
  }

  // Rebuilds the table a fragment carries: its size, hash and filing rule in the fields,
  // the mode, and its operations done at once, without asking; whether it
  // could.
  /** @param {string} fragment */
  open(fragment) {
    const carried = this.#hashchain.carried(fragment);
    const tables = this.#parts.table;
    if (carried.problem !== "") {
      tables.refuse(carried.problem);
      return false;
    }
    if (!tables.newTableOf(carried.size, carried.hash, carried.fileRule)) return false;
    this.#parts.predictions.askAs(carried.predictKind);
    this.#parts.predictions.switchTo(carried.predict);
    tables.fileCarried(fragment);  // the link's words land at once, as they were filed
    tables.showGrowth();
    // A link with nothing to file, as a plan's from an empty table, ends no
    // filing to keep the address: its plan and its growth are kept now.
    if (!tables.isFiling()) this.keepInAddress();
    return true;
  }

  sampleChosen() {
    const i = byId("samples", HTMLSelectElement).value;
    if (i === "") return;
    const sample = this.#hashchain.samples[Number(i)];
    if (this.open(sample.fragment)) this.#showLesson(this.#parts.table.inUse(), sample.lesson, i);
  }

  // The lesson is hidden while a question is asked, on the stage or off it,
  // until it is answered: a lesson says what its table shows, answers among it.
  drawLesson() {
    $("sample-lesson").hidden = this.#parts.predictions.isAsking();
  }

  // The lesson of the prepared table in use, its choice in the list; or,
  // once another table takes its place, none, the list at its first line.
  /** @param {AskedTable | null} table @param {string} lesson @param {string} choice */
  #showLesson(table, lesson, choice) {
    this.#lessonOf = table;
    $("sample-lesson").textContent = lesson;
    byId("samples", HTMLSelectElement).value = choice;
  }

  // A page opened with a fragment, or whose fragment changed: the table it
  // carries, or the exercise, which the homework's part opens.
  openLocation(fragment = location.hash) {
    if (this.#parts.homework.opens(fragment)) return;
    if (fragment.length > 1) this.open(fragment);
  }
}
