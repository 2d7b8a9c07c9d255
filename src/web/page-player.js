// The player: the last word's filing, or a lookup, a step at a time, at the
// learner's pace, beside the code that takes each step. The steps are the
// module's (stepsOfLast, stepsOfLookup); what a step shows of the table,
// the transcript and the counts is what the module says the step leaves.
//
// A word typed at a speed short of instant is filed at once, and then
// played from before its first step: the drawing shows its bucket as it
// was until the step that files it. A paste plays word after word; at
// instant, words land at once and their last word's steps wait for Play.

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

const playerState = {
  played: null,  // the steps shown: a filing's or a lookup's
  lookup: false,  // whether they are a lookup's
  at: -1,  // the current step; -1 is before the first
  playing: false,
  timer: 0,
  speed: instant,
  whenDone: null,  // what follows the last step of a word played as it is filed
};

// ---- speed --------------------------------------------------------------------

function storedSpeed() {
  try {
    const stored = localStorage.getItem(speedKey);
    return stored === null ? instant : Math.min(instant, Math.max(0, Number(stored) || 0));
  } catch {
    return instant;  // storage may be forbidden; the page opens at instant
  }
}

function speedText(speed) {
  const ms = stepMilliseconds[speed];
  return ms === 0 ? "instant" : ms >= 1000 ? "a step every " + (ms / 1000) + " s" : "a step every " + ms + " ms";
}

function drawSpeed() {
  const speed = playerState.speed;
  $("speed").value = String(speed);
  $("speed").setAttribute("aria-valuetext", speedText(speed));
  $("speed-text").textContent = speedText(speed);
}

// ---- drawing ------------------------------------------------------------------

function currentStep() {
  const { played, at } = playerState;
  return played !== null && at >= 0 ? played.steps[at] : null;
}

// The functions the steps take, each line marked with the step it takes;
// drawn again only when the steps take other functions.
let codeDrawn = "";
function drawCode() {
  const played = playerState.played;
  const codes = new Set(played?.steps.map((step) => step.code) ?? []);
  const functions = shownCode.filter((shown) => shown.lines.some((line) => codes.has(line.step)));
  const drawn = functions.map((shown) => shown.name).join(" ");
  if (drawn === codeDrawn) return;
  codeDrawn = drawn;
  const parts = [];
  for (const shown of functions) {
    const block = element("div", "function");
    block.append(element("div", "file", shown.file));
    const code = element("code");
    for (const line of shown.lines) {
      const made = element("span", "line");
      if (line.step !== null) made.dataset.step = line.step;
      made.append(element("span", "gutter", " "), line.text + "\n");
      code.append(made);
    }
    block.append(code);
    parts.push(block);
  }
  $("code").replaceChildren(...parts);
}

function markCodeLine(step) {
  for (const old of $("code").querySelectorAll("[data-current]")) {
    old.removeAttribute("data-current");
    old.querySelector(".gutter").textContent = " ";
  }
  if (step === null) return;
  const line = $("code").querySelector('[data-step="' + step.code + '"]');
  if (line === null) return;
  line.setAttribute("data-current", "");
  line.querySelector(".gutter").textContent = "\u25B6";
  scrollIntoBox($("code"), line);
}

function stepSentence() {
  const { played, at, lookup } = playerState;
  if (played === null) return "";
  if (at < 0) return (lookup ? "Before looking up " : "Before filing ") + played.word + ".";
  return played.steps[at].sentence;
}

// The played bucket's chain as the current step leaves it, and the step's
// marks, on the rows that are on the page.
function drawStepMarks() {
  const { played, lookup } = playerState;
  const step = currentStep();
  const row = played !== null && played.bucket >= 0 ? bucketRow(played.bucket) : null;
  if (row !== null && !lookup) {
    const entries = step?.filed ? played.after : played.before;
    fillBucket(row, { bucket: played.bucket, reachable: row.dataset.reachable === "true", entries });
  }
  const stepRow = step !== null && step.bucket >= 0 ? bucketRow(step.bucket) : null;
  const entryElements = stepRow?.querySelectorAll(".entry") ?? [];
  // Every key compared so far, the one that is the word told apart.
  const compared = [], found = [];
  for (const taken of played?.steps.slice(0, playerState.at + 1) ?? []) {
    if (taken.compared >= 0) (taken.matched ? found : compared).push(entryElements[taken.compared]);
  }
  markOnly("computing", [atEnd() ? null : stepRow]);  // at the end, the bucket is marked where it landed
  markOnly("compared", compared);
  markOnly("found", found);
  markOnly("linked", [step?.linked ? entryElements[0] : null]);
}

// The table, the transcript, the counts, the word's lines and its
// explanation as the current step leaves them.
function drawStepState() {
  const { played, lookup } = playerState;
  const step = currentStep();
  const table = tableState.table;
  if (step !== null && step.bucket >= 0) scrollToBucket(step.bucket);
  drawStepMarks();
  if (!lookup) {
    const end = step?.transcriptEnd ?? played.transcriptBefore;
    if (step?.filed) drawCounts(played.filedAfter, played.notFiledAfter);
    else drawCounts(played.filedBefore, played.notFiledBefore);
    drawTranscript(end);
    const lines = (table.last()?.lines ?? "").split("\n");
    $("turn").textContent = lines.slice(0, step?.linesWritten ?? 0).map((line) => line + "\n").join("");
    drawLastWord(!(step?.filed ?? false));
  }
}

function drawStep() {
  const { played, at } = playerState;
  const stepBox = $("step");
  stepBox.textContent = stepSentence();
  stepBox.dataset.step = String(at);
  stepBox.dataset.steps = String(played?.steps.length ?? 0);
  $("play").textContent = playerState.playing ? "Pause" : "Play";
  $("play").setAttribute("aria-pressed", String(playerState.playing));
  for (const id of ["play", "step-forward", "step-back", "restart"]) $(id).disabled = played === null;
  drawTableControls();
  if (played === null) return;
  drawStepState();
  markCodeLine(currentStep());
}

// ---- intents --------------------------------------------------------------------

function stopTimer() {
  clearTimeout(playerState.timer);
  playerState.timer = 0;
}

// Stops playing; the current step stays.
function pause() {
  playerState.playing = false;
  stopTimer();
}

// Shows steps, at step at; playing them on, when play, at the speed chosen.
function showSteps(played, { lookup = false, at = -1, play = false, whenDone = null } = {}) {
  pause();
  playerState.played = played.steps.length > 0 ? played : null;
  playerState.lookup = lookup;
  playerState.at = at;
  playerState.whenDone = whenDone;
  drawCode();
  drawStep();
  if (play && playerState.played !== null) startPlaying();
}

function atEnd() {
  return playerState.played !== null && playerState.at === playerState.played.steps.length - 1;
}

// Takes the next step, told to a screen reader when told. The last step of
// a word, or of a lookup, that no word waits behind ends there and then,
// its filing with it, so that the table is free for Undo and Find; a word
// waiting begins a step later, so that the last step stays in sight until
// then.
function advance(told) {
  ++playerState.at;
  drawStep();
  if (told) tellStep();
  if (atEnd() && tableState.table.waiting() === 0) finishWord();
}

function tick() {
  playerState.timer = 0;
  if (!playerState.playing) return;
  if (atEnd()) {
    finishWord();
    return;
  }
  advance(stepsTold());
  if (playerState.playing) playerState.timer = setTimeout(tick, stepMilliseconds[playingSpeed()]);
}

function playingSpeed() {
  return playerState.speed === instant ? replaySpeed : playerState.speed;
}

// Whether the steps are told as they play.
function stepsTold() {
  return stepMilliseconds[playingSpeed()] >= toldStepMilliseconds;
}

function tellStep() {
  announce(stepSentence());
}

function startPlaying() {
  if (playerState.played === null) return;
  if (atEnd()) playerState.at = -1;  // at any speed, Play at the end plays the word again
  playerState.playing = true;
  drawStep();
  if (playerState.at === -1 && stepsTold()) tellStep();
  stopTimer();
  playerState.timer = setTimeout(tick, stepMilliseconds[playingSpeed()]);
}

// The word's last step is taken: what was to follow it, a paste's next word.
function finishWord() {
  pause();
  drawStep();
  const whenDone = playerState.whenDone;
  playerState.whenDone = null;
  whenDone?.();
}

function togglePlay() {
  if (playerState.playing) {
    pause();
    drawStep();
  } else {
    startPlaying();
  }
}

function stepForward() {
  if (playerState.played === null) return;
  pause();
  if (atEnd()) {
    finishWord();
    return;
  }
  advance(true);
}

function stepBack() {
  if (playerState.played === null || playerState.at < 0) return;
  pause();
  --playerState.at;
  drawStep();
  tellStep();
}

function restart() {
  if (playerState.played === null) return;
  pause();
  playerState.at = 0;
  drawStep();
  tellStep();
}

function speedChosen(speed) {
  playerState.speed = speed;
  try {
    localStorage.setItem(speedKey, String(speed));
  } catch {
    // kept for this visit only
  }
  drawSpeed();
}

// Ends what is played at once, as it would end, before the table changes.
function finishPlaying() {
  if (playerState.played === null) return;
  pause();
  playerState.at = playerState.played.steps.length - 1;
  drawStep();
}

// Forgets the steps: for a new table.
function clearSteps() {
  stopTimer();
  Object.assign(playerState, { played: null, lookup: false, at: -1, playing: false, whenDone: null });
  drawCode();
  drawStep();
}
