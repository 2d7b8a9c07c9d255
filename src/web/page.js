// The page's events: each turned into an intent of the table's part
// (page-table.js) or the comparison's (page-compare.js), which change what
// the page is and draw it (page-draw.js). The module is made first; until
// it is, nothing is asked of it.

function hashChoices(hashes) {
  $("hash").replaceChildren(...hashes.map((hash) => {
    const option = element("option", "", hash.own ? hash.name : hash.name + " (" + hash.summary + ")");
    option.value = hash.name;
    return option;
  }));
  $("compare-hashes").append(...hashes.map((hash) => {
    const label = element("label");
    const box = element("input");
    box.type = "checkbox";
    box.name = "compare-hash";
    box.value = hash.name;
    box.checked = hash.own;
    label.append(box, " " + hash.name);
    return label;
  }));
}

function listenToTheTable() {
  $("table-form").addEventListener("submit", (event) => {
    event.preventDefault();
    newTable();
  });
  // Enter in the size field makes a new table only when it asks for another.
  $("size").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !fieldsPending() && tableState.table !== null) event.preventDefault();
  });
  for (const id of ["size", "hash"]) $(id).addEventListener("input", drawFields);
  $("word-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = $("word").value;
    $("word").value = "";
    fileText(text);
  });
  $("stop-filing").addEventListener("click", stopFiling);
  $("table").addEventListener("scroll", () => requestAnimationFrame(() => drawRowsInSight()), { passive: true });
  drawing.onShown = () => {
    drawLandedMark();
    drawStepMarks();
  };
  $("find-form").addEventListener("submit", (event) => {
    event.preventDefault();
    findWord($("find").value);
  });
  $("download-transcript").addEventListener("click", downloadTranscript);
  $("download-input").addEventListener("click", downloadInput);
}

// Whether key scrolls box: an arrow across a box wider than its room, Space
// or Home down one taller.
function scrollsBy(box, key) {
  if (key === "ArrowLeft" || key === "ArrowRight") return box.scrollWidth > box.clientWidth;
  return box.scrollHeight > box.clientHeight;
}

// Whether a key typed at element belongs to it, not to the player: any key
// in a field, Space on a button, which presses it, and a key that scrolls a
// box the focus is in, as the browser would scroll it.
function keyOfTheFocused(element, key) {
  if (element.closest("input, textarea, select, [contenteditable]") !== null) return true;
  if (key === " " && element.closest("button") !== null) return true;
  const boxes = "[tabindex='0']";
  for (let box = element.closest(boxes); box !== null; box = box.parentElement?.closest(boxes) ?? null) {
    if (scrollsBy(box, key)) return true;
  }
  return false;
}

function listenToThePlayer() {
  $("play").addEventListener("click", togglePlay);
  $("step-forward").addEventListener("click", stepForward);
  $("step-back").addEventListener("click", stepBack);
  $("restart").addEventListener("click", restart);
  $("undo").addEventListener("click", undoWord);
  $("speed").addEventListener("input", () => speedChosen(Number($("speed").value)));
  document.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || keyOfTheFocused(event.target, event.key)) return;
    const intent = { " ": togglePlay, ArrowRight: stepForward, ArrowLeft: stepBack, Home: restart }[event.key];
    if (intent === undefined) return;
    event.preventDefault();
    intent();
  });
}

function listenToPredictions() {
  $("predict").addEventListener("change", () => predictSwitched($("predict").checked));
  $("asking").addEventListener("submit", (event) => {
    event.preventDefault();
    checkPrediction();
  });
  $("practice-form").addEventListener("submit", (event) => {
    event.preventDefault();
    startPractice();
  });
  $("copy-link").addEventListener("click", copyLink);
  $("samples").addEventListener("change", sampleChosen);
  window.addEventListener("hashchange", () => openLocation());
}

function listenToTheComparison() {
  $("compare-form").addEventListener("submit", (event) => {
    event.preventDefault();
    measureWords();
  });
  $("cancel").addEventListener("click", cancelMeasuring);
  $("compare-form").addEventListener("keydown", (event) => {
    if (event.key === "Escape") cancelMeasuring();
  });
  $("compare-hashes").addEventListener("change", () => {
    $("compare-hash-list").textContent = hashOption(chosenHashes());
  });
  $("words-file").addEventListener("change", filesPicked);
  $("words-text").addEventListener("input", wordsChanged);
  const zone = $("drop-zone");
  zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    filesDropped([...event.dataTransfer.files]);
  });
  $("download-csv").addEventListener("click", () => download("hashchain-compare.csv", [compareState.result.csv], "text/csv"));
  $("download-svg").addEventListener("click",
                                     () => download("hashchain-compare.svg", [compareState.result.svg], "image/svg+xml"));
}

// The module's WebAssembly, kept in the page in hexadecimal.
function wasmBytes() {
  const hex = $("module-wasm").textContent.trim();
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  return bytes;
}

async function start() {
  compareState.wasm = wasmBytes();
  tableState.hashchain = await loadHashchain(createHashchain, compareState.wasm);
  hashChoices(tableState.hashchain.hashes);
  pictureStyles(tableState.hashchain.hashes);
  playerState.speed = storedSpeed();
  drawSpeed();
  listenToTheTable();
  listenToThePlayer();
  listenToPredictions();
  listenToTheComparison();
  sampleChoices(tableState.hashchain.samples);
  compareState.worker = newWorker();  // and its module made now, so that the first run waits for neither
  const opened = location.hash;  // before the first table's own link takes its place
  newTable();
  openLocation(opened);
  document.body.dataset.ready = "true";
}

start();
