// The table's part of the page: what it can be, what changes it, and how
// it is drawn. Words typed or pasted join the table's own queue and are
// filed one at a time, a slice of them a frame, so that a long paste never
// holds the page up and a word typed meanwhile is filed after it.

// The transcript's latest bytes that the page shows; the download is whole.
const shownTranscriptBytes = 16 * 1024;
// Words filed before the page draws again, while a long paste is filed.
const sliceMilliseconds = 12;
// A paste that takes longer than this shows its progress and a Stop.
const quietFilingMilliseconds = 300;

const tableState = {
  hashchain: null,  // the module's interface
  table: null,  // the Table in use
  problem: "",  // why the size field is no table size
  // While words wait: {table, total, started, asIs, filed, told}, the words
  // filed so far and those of them told to a screen reader one by one.
  filing: null,
  last: null,  // the last word's filing, as the module answered it
  landed: -1,  // the bucket it landed in, marked
  lookup: null,  // the last lookup's answer
  explained: null,  // what the explanation shows: {last, beforeIt}, the filing it is of and whether of the word before
};

// ---- drawing --------------------------------------------------------------

// Whether the fields ask for another table than the one in use.
function fieldsPending() {
  const table = tableState.table;
  return table !== null && ($("size").value.trim() !== String(table.size()) || $("hash").value !== table.hash());
}

function drawFields() {
  $("message").textContent = tableState.problem;
  const pending = $("pending");
  const table = tableState.table;
  pending.hidden = !fieldsPending() || tableState.problem !== "";
  pending.textContent = table === null ? "" : "In use: " + table.size() + " buckets under " + table.hash() +
    ". Press New table for a table of the size and hash above.";
}

function drawCounts(filed = tableState.table.filed(), notFiled = tableState.table.notFiled()) {
  $("filed").textContent = String(filed);
  $("not-filed").textContent = notFiled === 0 ? "" : ", and " + notFiled + (notFiled === 1 ? " word" : " words") +
    " with no bucket, not filed";
}

function drawTurn() {
  $("turn").textContent = tableState.last?.lines ?? "";
}

// Marks the bucket the last word landed in, and brings it into the
// table's sight; -1, none.
function markLanded(bucket) {
  tableState.landed = bucket;
  if (bucket >= 0) scrollToBucket(bucket);
  drawLandedMark();
}

function drawLandedMark() {
  markOnly("landed", [bucketRow(tableState.landed)]);
}

// Draws what filing one word did to the table's drawing.
function drawFiled(filed) {
  if (filed.outcome === "noBucket") return;
  const row = bucketRow(filed.bucket);
  if (row !== null) drawFiling(row, filed);
  else if (drawing.sparse && filed.outcome === "newChain") splitGap(filed.bucket);
}

function transcriptNote(table, size) {
  if (!table.transcriptKept()) {
    return table.program() + " lists all " + table.size() + " buckets after every word, so the transcript is now " +
      numberFormat.format(table.transcriptBytes()) + " bytes, more than this page can keep. " + table.program() +
      " itself writes it: download hashchain-input.txt, the size and the words, and run " +
      table.commandLine("hashchain-input.txt");
  }
  if (size <= shownTranscriptBytes) {
    return "What " + table.program() + " writes for this size and these words, up to the prompt for the next word.";
  }
  return "The transcript is " + numberFormat.format(size) +
    " bytes: shown here is its latest part, up to the prompt, and the download is whole.";
}

// The transcript, or as much of it as is written up to the byte end: its
// latest part.
function drawTranscript(end = Infinity) {
  const table = tableState.table;
  const kept = table.transcriptKept();
  const size = Math.min(end, table.transcriptBytes());
  const bytes = kept ? table.transcript(Math.max(0, size - shownTranscriptBytes - 1), size) : new Uint8Array(0);
  $("download-transcript").disabled = !kept;
  $("download-input").hidden = kept;
  $("transcript-note").textContent = transcriptNote(table, size);
  // From a line start within the last bytes: the latest turns.
  let from = Math.max(0, bytes.length - shownTranscriptBytes);
  while (from > 0 && from < bytes.length && bytes[from - 1] !== 10) ++from;
  $("transcript").textContent = new TextDecoder().decode(bytes.subarray(from));
}

// The last word explained; or, beforeIt, the word before it, as the
// explanation shows the table before the last word while its steps have
// not yet filed it. Drawn only when that changes.
function drawLastWord(beforeIt = false) {
  const table = tableState.table;
  const shown = tableState.explained;
  if (shown === null || shown.last !== tableState.last || shown.beforeIt !== beforeIt) {
    tableState.explained = { last: tableState.last, beforeIt };
    drawExplanation(beforeIt ? table.explanationBeforeLast() : table.explanation());
  }
  drawCommand($("explain-command"), table.explainCommand());
}

function drawTableFigures() {
  drawFigures(tableState.table.figures());
}

// Everything the table shows, drawn afresh: for a new table and after a
// word is taken back.
function drawWholeTable() {
  const table = tableState.table;
  drawFields();
  drawTable(table);
  drawCounts();
  drawTurn();
  drawTranscript();
  drawLastWord();
  markLanded(tableState.last?.bucket ?? -1);
  drawTableFigures();
  $("reach").textContent = table.reachLine();
  document.querySelector(".legend-unreachable").hidden = table.reachLine() === "";
  $("find-result").textContent = "";
}

// What a screen reader is told of words filed at once: where the word went,
// or for a paste, how many and where the last went.
function announceFiling(count, last) {
  announce(count === 1 ? last.said : count + " words filed. The last: " + last.said);
}

// ---- intents ------------------------------------------------------------------

// A new table of the fields' size and hash, in place of the one in use,
// whose words still waiting are dropped with it. The old table is freed
// first, for the new one to reuse its memory: the page never holds two.
function newTable() {
  const { hashchain } = tableState;
  const sizeText = $("size").value;
  tableState.problem = hashchain.sizeProblem(sizeText);
  if (tableState.problem !== "") {
    drawFields();
    return;
  }
  dropTable();
  const made = new hashchain.Table(Number(sizeText.trim()), $("hash").value);
  if (!made.allocated()) {
    tableState.problem = made.allocationProblem();
    made.dispose();
    drawTable(null);
    for (const id of ["word", "file-words", "find", "find-word"]) $(id).disabled = true;
    drawFields();
    return;
  }
  tableState.table = made;
  for (const id of ["word", "file-words", "find", "find-word"]) $(id).disabled = false;
  drawWholeTable();
  keepTableInAddress();
}

// Frees the table in use and forgets what was shown of it, its steps, its
// filing and its question.
function dropTable() {
  tableState.table?.dispose();
  Object.assign(tableState, { table: null, filing: null, last: null, lookup: null, explained: null });
  clearSteps();
  predictState.judged = false;
  predictState.lookup = null;
  drawQuestion("");
  drawFilingProgress();
}

// Undo and Find wait while words are being filed: they would act on a table
// that is still changing. Each that goes while it has the focus hands it to
// its field.
function drawTableControls() {
  const table = tableState.table, filing = tableState.filing !== null;
  const [undo, find] = [table === null || table.last() === null || filing, table === null || filing];
  if (undo) handFocusOn($("undo"), $("word"));
  if (find) handFocusOn($("find-word"), $("find"));
  $("undo").disabled = undo;
  $("find-word").disabled = find;
}

function drawFilingProgress() {
  drawTableControls();
  const filing = tableState.filing;
  $("word-form").setAttribute("aria-busy", String(filing !== null));
  const shown = filing !== null && performance.now() - filing.started > quietFilingMilliseconds;
  if (!shown) handFocusOn($("stop-filing"), $("word"));
  const progress = $("filing-progress");
  progress.hidden = !shown;
  $("stop-filing").hidden = !shown;
  if (shown) {
    progress.max = filing.total;
    progress.value = filing.total - filing.table.waiting();
  }
}

// Files the words waiting, a slice a frame, until none waits, the table is
// replaced or the filing is stopped. Short of instant speed, it files one
// word and plays its steps, and the next word waits for the last step; with
// Predict on, each word waits for its prediction first.
function fileSlice() {
  const filing = tableState.filing;
  if (filing === null || filing.table !== tableState.table) return;
  const table = filing.table;
  if (table.waiting() === 0) {
    endFiling(filing);
    return;
  }
  if (!filing.asIs && mustAsk(table)) {
    askForBucket(table);
    return;
  }
  if (!filing.asIs && playerState.speed !== instant) {
    fileAndPlay(filing);
    return;
  }
  const sliceEnd = performance.now() + sliceMilliseconds;
  do {
    if (fileOne(table) === null) {
      if (tableState.filing === null) return;  // memory ran out
      break;
    }
  } while (performance.now() < sliceEnd && (filing.asIs || !mustAsk(table)));
  drawCounts();
  drawTurn();
  // While a long paste lands, the drawing is not scrolled to each slice's
  // last word: finding where it is would lay the whole table out.
  if (table.waiting() === 0 || filing.total === 1) markLanded(tableState.last.bucket);
  drawTranscript();
  drawFilingProgress();
  if (table.waiting() > 0) {
    requestAnimationFrame(fileSlice);
    return;
  }
  endFiling(filing);
}

function endFiling(filing) {
  const table = filing.table;
  if (filing.filed > filing.told) announceFiling(filing.filed - filing.told, tableState.last);
  tableState.filing = null;
  drawFilingProgress();
  drawLastWord();
  drawTableFigures();
  keepTableInAddress();
  const played = table.stepsOfLast();
  if (playerState.played === null || playerState.lookup || !playerState.playing) {
    showSteps(played, { at: played.steps.length - 1 });
  }
}

// Files the next word waiting and draws what it did; null when none waits,
// or when memory ran out, which ends the filing and says so.
function fileOne(table) {
  const filed = table.fileNext();
  if (filed === null) return null;
  if (filed.outcome === "outOfMemory") {
    outOfMemory(filed.lines);
    return null;
  }
  predictState.judged = false;
  tableState.last = filed;
  ++tableState.filing.filed;
  drawFiled(filed);
  return filed;
}

// Memory ran out in filing a word: the table is to be made anew.
function outOfMemory(line) {
  tableState.filing = null;
  tableState.problem = line + " in filing the next word: make a new table to go on.";
  drawFields();
  drawFilingProgress();
}

// Files the next word waiting and plays its steps; the word after it waits
// for the last of them. A screen reader is told the steps as they play, or,
// when they play too fast to be told, where the word went once it is filed.
function fileAndPlay(filing) {
  const table = filing.table;
  const filed = fileOne(table);
  if (filed === null) {
    if (tableState.filing !== null) endFiling(filing);
    return;
  }
  drawFilingProgress();
  markLanded(-1);
  showSteps(table.stepsOfLast(), {
    play: true,
    whenDone: () => {
      if (!stepsTold()) announce(filed.said);
      ++filing.told;
      drawCounts();
      drawTurn();
      markLanded(filed.bucket);
      drawTranscript();
      drawTableFigures();
      if (table.waiting() > 0) requestAnimationFrame(fileSlice);
      else endFiling(filing);
    },
  });
}

// Starts filing the words waiting in table, unless a filing is under way;
// asIs, at once and without asking, whatever the speed and the mode, as a
// link's words are.
function startFiling(table, { asIs = false } = {}) {
  if (tableState.filing !== null || table.waiting() === 0) return;
  tableState.filing = { table, total: table.waiting(), started: performance.now(), asIs, filed: 0, told: 0 };
  drawFilingProgress();
  fileSlice();
}

// Files every word of text, in order, after any still waiting.
function fileText(text) {
  const table = tableState.table;
  if (table === null) return;
  if (tableState.filing === null && !playerState.lookup) finishPlaying();
  const before = table.waiting();
  if (table.queue(text) === before) return;  // no word in it
  if (tableState.filing === null) startFiling(table);
  else tableState.filing.total += table.waiting() - before;
}

// Drops the words still waiting; those filed stay.
function stopFiling() {
  if (tableState.filing === null) return;
  tableState.table.dropQueue();
  drawQuestion("");
  if (!playerState.playing) fileSlice();
}

// Looks up the one word of the find field; with Predict on, once the
// student has said how many keys it compares.
function findWord(text) {
  const table = tableState.table;
  if (table === null || tableState.filing !== null) return;
  const lookup = table.find(text);
  if (predictState.on && (lookup.outcome === "walked" || lookup.outcome === "noBucket")) {
    predictState.lookup = text;
    drawQuestion("How many keys does looking up " + lookup.word + " compare?");
    return;
  }
  lookUp(text);
}

// Looks up the one word of text, and plays its steps; at instant, marks
// every key it compared at once.
function lookUp(text) {
  const table = tableState.table;
  finishPlaying();
  const lookup = table.find(text);
  tableState.lookup = lookup;
  $("find-result").textContent = lookup.line;
  const played = table.stepsOfLookup(text);
  // At instant, its last step, which marks every key compared.
  const play = playerState.speed !== instant && played.steps.length > 0;
  showSteps(played, { lookup: true, play, at: play ? -1 : played.steps.length - 1 });
  if (!(play && stepsTold()) && lookup.line !== "") announce(lookup.line + ".");
}

// Takes the last word back, as though it had never been typed: the table,
// the transcript and the counts as they were before it.
function undoWord() {
  const table = tableState.table;
  if (table === null || tableState.filing !== null) return;
  finishPlaying();
  if (!table.undo()) return;
  tableState.last = table.last();
  drawWholeTable();
  keepTableInAddress();
  const played = table.stepsOfLast();
  showSteps(played, { at: played.steps.length - 1 });
  announce("The last word is taken back.");
}

function downloadTranscript() {
  // What hashchain writes when the input ends here: the prompt line ended.
  download("hashchain-transcript.txt", [tableState.table.transcript(), "\n"], "text/plain");
}

function downloadInput() {
  download("hashchain-input.txt", [tableState.table.input()], "text/plain");
}
