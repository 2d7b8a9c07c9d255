// The page asks before it shows: with Predict on, each word waiting is held
// until the student says which bucket it lands in, and a lookup until they
// say how many keys it compares. The module judges the answer, names the
// likely slip of a wrong one, and the filing or the lookup then plays as
// usual. Practice fills a fresh table with made-up words of a seed that a
// class can share, one prediction at a time.

// The words a practice round files.
const practiceWords = 20;

const predictState = {
  on: false,
  judged: false,  // whether the next word waiting has its verdict
  lookup: null,  // the text of a lookup waiting for its prediction, if any
  asked: 0,
  right: 0,
};

// Whether the next word waiting must wait for a prediction.
function mustAsk(table) {
  return predictState.on && !predictState.judged && table.waiting() > 0;
}

// Whether a word may have no bucket under the table's hash: one that
// reducesSigned.
function mayHaveNoBucket(table) {
  return tableState.hashchain.hashes.find((hash) => hash.name === table.hash()).reducesSigned;
}

function drawScore() {
  $("score").textContent = predictState.asked === 0 ? ""
    : "Right: " + predictState.right + " of " + predictState.asked;
}

function drawQuestion(question) {
  $("question").textContent = question;
  $("asking").hidden = question === "";
  $("no-bucket-choice").hidden = question === "" || predictState.lookup !== null ||
    !mayHaveNoBucket(tableState.table);
  if (question !== "") {
    $("prediction").value = "";
    $("no-bucket").checked = false;
    $("prediction").focus({ preventScroll: true });
  }
}

function drawVerdict(verdict) {
  const box = $("verdict");
  box.textContent = verdict?.sentence ?? "";
  box.dataset.slip = verdict?.slip ?? "";
  box.dataset.right = verdict === null ? "" : String(verdict.right);
  box.hidden = verdict === null;
}

// Asks where the next word waiting lands.
function askForBucket(table) {
  const last = table.size() - 1;
  drawQuestion("Where does " + table.nextWaiting() + " land? A bucket from 0 to " + last +
               (mayHaveNoBucket(table) ? ", or no bucket." : "."));
}

function predictionTyped() {
  return $("no-bucket").checked ? "no bucket" : $("prediction").value;
}

// Judges the answer given, and, once it is judged, lets the filing or the
// lookup go on. The focus, when it was in the question and no next question
// takes it, goes back to the field the word or the lookup came from, never
// to the page's body.
function checkPrediction() {
  const table = tableState.table;
  if (table === null || $("asking").hidden) return;
  const lookup = predictState.lookup;
  const verdict = lookup !== null ? table.judgeLookup(lookup, predictionTyped()) : table.judgeNext(predictionTyped());
  if (verdict.problem !== "") {
    $("prediction-problem").textContent = verdict.problem;
    return;
  }
  $("prediction-problem").textContent = "";
  ++predictState.asked;
  if (verdict.right) ++predictState.right;
  drawScore();
  drawVerdict(verdict);
  const focused = $("asking").contains(document.activeElement);
  drawQuestion("");
  if (lookup !== null) {
    predictState.lookup = null;
    lookUp(lookup);
  } else {
    predictState.judged = true;
    fileSlice();
  }
  if (focused && $("asking").hidden) $(lookup !== null ? "find" : "word").focus();
}

function predictSwitched(on) {
  predictState.on = on;
  $("predict").setAttribute("aria-checked", String(on));
  keepTableInAddress();
  if (!on) {
    predictState.lookup = null;
    drawQuestion("");
    if (tableState.filing !== null) fileSlice();  // the words waiting land without asking
  }
}

// A new round of practice: a fresh table of the fields' size and hash, and
// made-up words of the seed, each asked before it lands; a seed the module
// takes exactly, or with none typed, one picked at random. A field that
// holds no seed says so beside it, and the table stays as it was.
function startPractice() {
  const typed = $("seed").value.trim();
  const seed = typed === "" ? String(Math.floor(Math.random() * 100000)) : typed;
  $("seed-message").textContent = tableState.hashchain.seedProblem(seed);
  if ($("seed-message").textContent !== "") return;
  $("seed").value = seed;
  newTable();
  const table = tableState.table;
  if (table === null || tableState.problem !== "") return;
  $("predict").checked = true;
  predictSwitched(true);
  Object.assign(predictState, { asked: 0, right: 0 });
  drawScore();
  drawVerdict(null);
  table.queuePractice(seed, practiceWords);
  $("practice-note").textContent = "Practice: " + practiceWords + " words of the seed " + seed + ", into " +
    table.size() + " buckets under " + table.hash() + ". The same seed gives the same words.";
  startFiling(table);
}
