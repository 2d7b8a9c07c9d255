// The page's events, and the parts they go to. The module is made first;
// until it is, nothing is asked of it. Then each part is made once, handed
// the module's interface and the other parts it asks, and each event is
// turned into an intent of the part it belongs to: the table's
// (page-table.js), the player's, the predictions', the link's, the
// stage's, the homework's, the comparison's or the labs'. No part writes another's state: each offers functions.
//
// Owns: nothing but the listeners. Offers: start, which runs once the
// page's scripts are read.

/**
 * The page's parts, each made once by start(), for each to ask the others.
 * @typedef {Readonly<{drawing: TableDrawing, code: CodeView, table: TablePart, player: Player,
 *                     predictions: Predictions, link: Links, stage: Stage, homework: Homework}>} Parts
 */

/** @param {Parts} parts */
function listenToTheTable({ drawing, table, player }) {
  $("table-form").addEventListener("submit", (event) => {
    event.preventDefault();
    table.newTable();
  });
  // Enter in the size field makes a new table only when it asks for another.
  $("size").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !table.fieldsPending() && table.inUse() !== null) event.preventDefault();
  });
  for (const id of ["size", "hash", "file-rule"]) $(id).addEventListener("input", () => table.drawFields());
  $("word-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const field = byId("word", HTMLInputElement);
    const text = field.value;
    field.value = "";
    table.fileText(text);
  });
  $("stop-filing").addEventListener("click", () => table.stopFiling());
  $("table").addEventListener("scroll", () => drawing.scrolled(), { passive: true });
  drawing.whenShown(() => player.drawStepMarks());
  $("find-form").addEventListener("submit", (event) => {
    event.preventDefault();
    table.findWord(byId("find", HTMLInputElement).value);
  });
  $("delete-form").addEventListener("submit", (event) => {
    event.preventDefault();
    table.deleteWord(byId("delete", HTMLInputElement).value);
  });
  $("grow-now").addEventListener("click", () => table.growNow());
  for (const id of ["grow-at", "grow-rule"]) $(id).addEventListener("change", () => table.growthChosen());
  $("grow-form").addEventListener("submit", (event) => {
    event.preventDefault();
    table.growthChosen();
  });
  $("undo").addEventListener("click", () => table.undo());
  $("next").addEventListener("click", () => table.next());
  $("download-transcript").addEventListener("click", () => table.downloadTranscript());
  $("download-input").addEventListener("click", () => table.downloadInput());
}

// Whether key scrolls box: an arrow across a box wider than its room, Space
// or Home down one taller.
/** @param {Element} box @param {string} key */
function scrollsBy(box, key) {
  if (key === "ArrowLeft" || key === "ArrowRight") return box.scrollWidth > box.clientWidth;
  return box.scrollHeight > box.clientHeight;
}

// The controls of the player's bar: its buttons and its switches.
const playerBarControls = ".stage-bar button, .stage-bar input[type=checkbox]";

// Follows which control of the player's bar was last pressed with a
// pointer, while it keeps the focus; returns whether target is that one.
// Space there plays or pauses, as anywhere on the stage, so that a lecturer
// who clicks Next, or a clicker that sends Space, never presses it again by
// Space; a control the keyboard brought the focus to is pressed by Space,
// as any button is.
function followPointerPresses() {
  /** @type {Element | null} */
  let pressed = null;
  document.addEventListener("pointerdown", (event) => {
    const target = event.target instanceof Element ? event.target : null;
    const control = target?.closest("label")?.control ?? target;
    pressed = control?.closest(playerBarControls) ?? null;
  }, true);
  document.addEventListener("focusout", (event) => {
    if (event.target === pressed) pressed = null;
  }, true);
  return (/** @type {EventTarget | null} */ target) => target !== null && target === pressed;
}

// Whether a key typed at target belongs to it, not to the player: any key
// in a field, Space on a button or a switch but one pressed with a pointer
// (byPointer), which presses it, and a key that scrolls a box the focus is
// in, as the browser would scroll it.
/** @param {EventTarget | null} target @param {string} key @param {boolean} byPointer */
function keyOfTheFocused(target, key, byPointer) {
  if (!(target instanceof Element)) return false;
  if (key === " " && byPointer) return false;
  if (target.closest("input, textarea, select, [contenteditable]") !== null) return true;
  if (key === " " && target.closest("button") !== null) return true;
  const boxes = "[tabindex='0']";
  for (let box = target.closest(boxes); box !== null; box = box.parentElement?.closest(boxes) ?? null) {
    if (scrollsBy(box, key)) return true;
  }
  return false;
}

// Presses the button of that id when it is shown and may be pressed.
/** @param {string} id */
function pressIfOffered(id) {
  const button = byId(id, HTMLButtonElement);
  if (!button.hidden && !button.disabled) button.click();
}

/** @param {Player} player */
function listenToThePlayer(player) {
  const pressedByPointer = followPointerPresses();
  $("play").addEventListener("click", () => player.togglePlay());
  $("step-forward").addEventListener("click", () => player.stepForward());
  $("step-back").addEventListener("click", () => player.stepBack());
  $("restart").addEventListener("click", () => player.restart());
  $("speed").addEventListener("input", () => player.speedChosen(Number(byId("speed", HTMLInputElement).value)));
  /** @type {Record<string, () => void>} */
  const keys = {
    " ": () => player.togglePlay(),
    ArrowRight: () => player.stepForward(),
    ArrowLeft: () => player.stepBack(),
    Home: () => player.restart(),
    // Next, as its button does, while a plan offers it: a lecturer's key.
    n: () => pressIfOffered("next"),
    N: () => pressIfOffered("next"),
  };
  document.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey ||
        keyOfTheFocused(event.target, event.key, pressedByPointer(event.target))) return;
    const intent = keys[event.key];
    if (intent === undefined) return;
    event.preventDefault();
    intent();
  });
}

/** @param {Parts} parts */
function listenToPredictions({ predictions, link }) {
  $("predict").addEventListener("change", () => predictions.switchTo(byId("predict", HTMLInputElement).checked));
  $("predict-kind").addEventListener("change", () => predictions.askAs(byId("predict-kind", HTMLSelectElement).value));
  $("asking").addEventListener("submit", (event) => {
    event.preventDefault();
    predictions.check();
  });
  $("practice-form").addEventListener("submit", (event) => {
    event.preventDefault();
    predictions.startPractice();
  });
  $("copy-link").addEventListener("click", () => link.copy());
  $("plan-form").addEventListener("submit", (event) => {
    event.preventDefault();
    link.makePlan();
  });
  $("link-fragment").addEventListener("focus", () => byId("link-fragment", HTMLInputElement).select());
  $("samples").addEventListener("change", () => link.sampleChosen());
  window.addEventListener("hashchange", () => link.openLocation());
}

/** @param {Parts} parts */
function listenToTheStage({ stage, code }) {
  $("present").addEventListener("change", () => stage.presentingChosen(byId("present", HTMLInputElement).checked));
  $("present-code").addEventListener("change",
                                     () => stage.presentedCodeChosen(byId("present-code", HTMLInputElement).checked));
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && stage.isPresenting()) stage.presentingChosen(false);
  });
  $("show-table").addEventListener("click", () => stage.panelChosen("table"));
  $("show-code").addEventListener("click", () => stage.panelChosen("code"));
  $("first-visit-done").addEventListener("click", () => stage.firstVisitDone());
  $("code-kind").addEventListener("change", () => code.choose(byId("code-kind", HTMLSelectElement).value));
}

/** @param {Homework} homework */
function listenToHomework(homework) {
  $("exercise-form").addEventListener("submit", (event) => {
    event.preventDefault();
    homework.make();
  });
  $("exercise-variant").addEventListener("change", () => homework.variantChosen());
  $("exercise-fragment").addEventListener("focus", () => byId("exercise-fragment", HTMLInputElement).select());
  $("student-form").addEventListener("submit", (event) => {
    event.preventDefault();
    homework.start();
  });
  $("exercise-next").addEventListener("click", () => homework.next());
  $("receipt-copy").addEventListener("click", () => homework.copyReceipt());
  $("receipts-form").addEventListener("submit", (event) => {
    event.preventDefault();
    homework.grade();
  });
  // Files dropped on the receipts' box join its text; text dropped, as the box takes it.
  $("receipts").addEventListener("drop", (event) => {
    const files = [...(event.dataTransfer?.files ?? [])];
    if (files.length === 0) return;
    event.preventDefault();
    homework.receiptsDropped(files);
  });
}

/** @param {ComparisonPanel} comparison */
function listenToTheComparison(comparison) {
  $("compare-form").addEventListener("submit", (event) => {
    event.preventDefault();
    comparison.measure();
  });
  $("cancel").addEventListener("click", () => comparison.cancel());
  $("compare-form").addEventListener("keydown", (event) => {
    if (event.key === "Escape") comparison.cancel();
  });
  $("compare-hashes").addEventListener("change", () => comparison.hashesChanged());
  $("words-file").addEventListener("change", () => comparison.filesPicked());
  $("words-text").addEventListener("input", () => comparison.wordsChanged());
  const zone = $("drop-zone");
  zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    comparison.filesDropped([...(event.dataTransfer?.files ?? [])]);
  });
  $("open-form").addEventListener("submit", (event) => {
    event.preventDefault();
    comparison.openChosen();
  });
  for (const id of ["open-size", "open-hash"]) $(id).addEventListener("input", () => comparison.openFieldsChanged());
  // A size measured, opened from the report or the picture.
  for (const id of ["report", "picture"]) {
    /** @param {Event} event */
    const open = (event) => {
      const control = event.target instanceof Element ? event.target.closest("[data-open-size]") : null;
      if (control === null) return;
      event.preventDefault();
      comparison.openSize(Number(control.getAttribute("data-open-size")), control.getAttribute("data-open-hash") ?? "");
    };
    $(id).addEventListener("click", open);
    $(id).addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === " ") open(event);
    });
  }
  $("download-csv").addEventListener("click", () => comparison.downloadCsv());
  $("download-svg").addEventListener("click", () => comparison.downloadSvg());
}

/** @param {Labs} labs */
function listenToTheLabs(labs) {
  $("collide-form").addEventListener("submit", (event) => {
    event.preventDefault();
    labs.findCollisions(byId("collide-word", HTMLInputElement).value);
  });
  $("collide-file").addEventListener("click", () => labs.fileCollisions());
  $("flood-form").addEventListener("submit", (event) => {
    event.preventDefault();
    labs.flood();
  });
  $("flood-stop").addEventListener("click", () => labs.stopFlood());
  $("flood-download-chosen").addEventListener("click", () => labs.downloadFlood("chosen"));
  $("flood-download-random").addEventListener("click", () => labs.downloadFlood("random"));
  $("cost-draw").addEventListener("click", () => labs.drawCost());
}

async function start() {
  for (const line of document.querySelectorAll(".one-line")) titledAsItSays(line);
  const wasm = await inflated("module-wasm");  // kept in the page gzipped (boot.js)
  const hashchain = await loadHashchain(createHashchain, wasm);
  // Each part asks the others through parts, once all are made.
  /** @type {Parts} */
  const parts = Object.freeze({
    get drawing() { return drawing; },
    get code() { return code; },
    get table() { return table; },
    get player() { return player; },
    get predictions() { return predictions; },
    get link() { return link; },
    get stage() { return stage; },
    get homework() { return homework; },
  });
  const scroller = new Scroller();
  const drawing = new TableDrawing(hashchain, scroller);
  const code = new CodeView(shownCode, scroller);
  const table = new TablePart(hashchain, parts);
  const player = new Player(parts);
  const predictions = new Predictions(hashchain, parts);
  const link = new Links(hashchain, parts);
  const stage = new Stage(parts);
  const homework = new Homework(hashchain, parts);
  const comparison = new ComparisonPanel(hashchain, wasm, parts);
  const labs = new Labs(hashchain, parts, comparison);
  listenToTheTable(parts);
  listenToThePlayer(player);
  listenToPredictions(parts);
  listenToTheStage(parts);
  listenToHomework(homework);
  listenToTheComparison(comparison);
  listenToTheLabs(labs);
  const opened = location.hash;  // before the first table's own link takes its place
  table.newTable();
  link.openLocation(opened);
  stage.presentAsBefore();  // a reload mid-lecture goes on presenting
  document.body.dataset.ready = "true";
}

start();
