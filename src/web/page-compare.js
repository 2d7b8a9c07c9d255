// The comparison panel: hashchain-compare's run in a worker, and what the
// panel shows of it. The worker is one object with a phase: idle (made,
// its module ready or being made), reading, measuring, or cancelled (ended
// by the page, a new one made for the next run).

// A run that takes longer than this shows its progress.
const quietRunMilliseconds = 1000;

const compareState = {
  wasm: null,  // the module's WebAssembly, for each worker made
  worker: null,  // the worker of the next or current run
  phase: "idle",
  started: 0,  // when the current run started
  progress: null,  // what the worker last said of the run
  message: "",  // the panel's message: the program's lines, or the page's own
  result: null,  // the outputs of the last finished run: {report, csv, svg, columns, memory}
  dropped: null,  // files dropped on the panel, in place of those picked
  // The words the panel gives change with each file picked or dropped and
  // each edit of the paste; the worker holds those of wordsHeld, read by its
  // last run, and measures them again without reading them while they are
  // still the panel's.
  wordsVersion: 0,
  wordsHeld: -1,
};

function newWorker() {
  const source = ["module-script", "interface-script", "worker-script"].map((id) => $(id).textContent).join("\n");
  const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  worker.postMessage({ wasm: compareState.wasm });  // its module is made now, so that no run waits for it
  worker.onmessage = ({ data }) => (data.progress ? runProgressed(data.progress) : runDone(data.done));
  return worker;
}

// Whether a run is under way.
function running() {
  return compareState.phase === "reading" || compareState.phase === "measuring";
}

// ---- drawing --------------------------------------------------------------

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
function pictureStyles(hashes) {
  const sheet = document.querySelector("style").sheet;
  for (const hash of hashes) {
    sheet.insertRule(`#picture [stroke="${hash.colour}"] { stroke: ${hash.pageColour}; `
                     + `stroke-dasharray: ${hash.dashes === "" ? "none" : hash.dashes}; }`, sheet.cssRules.length);
    sheet.insertRule(`#picture [fill="${hash.colour}"] { fill: ${hash.pageColour}; }`, sheet.cssRules.length);
  }
}

function drawPicture(svg) {
  const picture = $("picture");
  picture.replaceChildren();
  if (svg === "") return;
  const parsed = new DOMParser().parseFromString(svg, "image/svg+xml").documentElement;
  if (parsed.nodeName === "svg") picture.append(document.importNode(parsed, true));
}

function drawRun() {
  const busy = running();
  $("report").setAttribute("aria-busy", String(busy));
  $("measure").setAttribute("aria-disabled", String(busy));
  $("cancel").hidden = !busy;
  $("compare-message").textContent = compareState.message;
  const progress = compareState.progress;
  const shown = busy && progress !== null && performance.now() - compareState.started >= quietRunMilliseconds;
  const bar = $("progress");
  bar.hidden = !shown;
  $("progress-text").textContent = !shown ? ""
    : progress.phase === "reading" ? "reading " + progress.file
    : "measuring: " + progress.done + " of " + progress.total + " measures (each size for each hash)";
  if (shown) {
    bar.max = progress.total;
    bar.value = progress.done;
  }
}

function drawResult() {
  const result = compareState.result;
  $("report").textContent = result?.report ?? "";
  $("report").dataset.columns = String(result?.columns ?? 80);
  if (result?.memory !== undefined) $("report").dataset.memory = String(result.memory);  // for the benchmark
  drawPicture(result?.svg ?? "");
  $("download-csv").disabled = result === null;
  $("download-svg").disabled = result === null;
}

// ---- intents ------------------------------------------------------------------

// The hashes ticked, in the programs' order, as --hash takes them.
function chosenHashes() {
  return [...document.querySelectorAll("input[name=compare-hash]:checked")].map((box) => box.value).join(",");
}

// The --hash option the command line needs for the hashes ticked: none for
// the programs' own.
function hashOption(hashes) {
  const own = tableState.hashchain.hashes.filter((hash) => hash.own).map((hash) => hash.name).join(",");
  return hashes === own || hashes === "" ? "" : "--hash=" + hashes;
}

function measureWords() {
  if (running()) return;
  const hashes = chosenHashes();
  const sizes = $("sizes").value.trim();
  compareState.message = hashes === "" ? "Choose at least one hash to measure."
                                       : tableState.hashchain.sizesProblem(sizes);
  if (compareState.message !== "") {
    drawRun();
    return;
  }
  const files = compareState.dropped ?? [...$("words-file").files];
  const pasted = $("words-text").value;
  const text = pasted !== "" || files.length === 0 ? pasted : null;
  const reuse = compareState.wordsHeld === compareState.wordsVersion && compareState.phase === "idle";
  compareState.version = compareState.wordsVersion;
  compareState.phase = reuse ? "measuring" : "reading";
  compareState.started = performance.now();
  compareState.progress = null;
  compareState.worker ??= newWorker();
  compareState.worker.postMessage({ run: { files, text, sizes, hashes, width: reportColumns(), reuse } });
  drawRun();
}

function runProgressed(progress) {
  compareState.phase = progress.phase;
  compareState.progress = progress;
  drawRun();
}

function runDone(done) {
  compareState.phase = "idle";
  compareState.wordsHeld = compareState.version;
  compareState.message = (done.messages + done.problem).replace(/\n$/, "");
  if (done.problem === "") {
    compareState.result = done;
    drawResult();
  }  // else the last result stays on the panel
  drawRun();
}

function cancelMeasuring() {
  if (!running()) return;
  compareState.worker.terminate();
  compareState.worker = newWorker();
  compareState.phase = "cancelled";
  compareState.wordsHeld = -1;
  compareState.message = "Cancelled: the last finished result stays.";
  drawRun();
}

function wordsChanged() {
  ++compareState.wordsVersion;
}

function filesDropped(files) {
  compareState.dropped = files;
  $("words-file").value = "";  // the picker names no file it no longer stands for
  $("dropped").textContent = files.length === 1 ? files[0].name + " dropped"
                                                : files.length + " files dropped: " + files.map((f) => f.name).join(", ");
  wordsChanged();
}

function filesPicked() {
  compareState.dropped = null;
  $("dropped").textContent = "or drop files here";
  wordsChanged();
}
