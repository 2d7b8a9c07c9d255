// Homework by link, in Chromium beside the native programs: a teacher makes
// an exercise of a table, two students do it from its link with words of
// their own, and the teacher's page grades their receipts again into its
// table and a CSV; receipts changed by hand or of another exercise are
// flagged; a reload goes on where it was; nothing is fetched.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, downloaded, explainNatively, fileWords, filed, newTable, openPage,
         pageUrl, runNatively } from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);

// The teacher's table: 7 buckets under myHash, five words filed (cat and god
// share bucket 5, act and bee bucket 4), a find of cat and a delete of act.
const teachersWords = ["cat", "dog", "act", "god", "bee"];

// A page that has made the exercise of the teacher's table, filed by rule,
// and its link; where a word lands asked of kind, as Predict first asks it.
async function teachersPage(title = "Chains at 7", feedback = "each", kind = "bucket", rule = "head") {
  const opened = await openPage(browser());
  const { page } = opened;
  await page.selectOption("#predict-kind", kind);
  await page.selectOption("#file-rule", rule);
  await newTable(page, 7);
  await fileWords(page, teachersWords.join(" "));
  await filed(page);
  await page.fill("#find", "cat");
  await page.press("#find", "Enter");
  await page.fill("#delete", "act");
  await page.press("#delete", "Enter");
  await page.fill("#exercise-title", title);
  await page.selectOption("#exercise-feedback", feedback);
  await page.click("#exercise-make");
  const href = await page.getAttribute("#exercise-link", "href");
  assert.ok(href !== null && href.startsWith(pageUrl + "#exercise=1&"), String(href));
  // Opened from a file, the link opens on this computer only: beside it, its fragment for a copy elsewhere.
  assert.match(await page.textContent("#exercise-file-note") ?? "", /opens on this computer only/);
  assert.equal(await page.inputValue("#exercise-fragment"), href.slice(href.indexOf("#")));
  return { ...opened, href };
}

// The bucket hashchain files word in at 7 under myHash.
/** @param {string} word */
function nativeBucket(word) {
  return Number(/hashed to (-?\d+)/.exec(runNatively("7", [word], "myHash").stdout)?.[1]);
}

// The keys a walk for word compares in the table the stage draws: up to
// and with the word, or the whole chain.
/** @param {Page} page @param {string} word */
async function comparedOnTheStage(page, word) {
  const chain = await page.$eval(`#table [data-bucket="${nativeBucket(word)}"]`, (row) =>
    [.../** @type {NodeListOf<HTMLElement>} */ (row.querySelectorAll("[data-key]"))].map((entry) => entry.dataset.key));
  const at = chain.indexOf(word);
  return at < 0 ? chain.length : at + 1;
}

// Starts the round of name, and answers each question right; see answerAll.
/** @param {Page} page @param {string} name @param {number[]} slips */
async function doTheExercise(page, name, slips = []) {
  await page.fill("#student", name);
  await page.click("#exercise-start");
  return answerAll(page, slips);
}

// Answers each question left on the stage right, but those whose index is
// in slips, one more than right: what each asked and how it was judged, and
// the receipt.
/** @param {Page} page @param {number[]} slips */
async function answerAll(page, slips = []) {
  /** @type {{kind: string, word: string, index: number, right: string, slip: string}[]} */
  const asked = [];
  while (await page.isVisible("#asking")) {
    const { kind = "", word = "", index = "" } = await page.$eval("#question", (q) => ({ ...q.dataset }));
    // Before it is checked, nothing tells the answer: no verdict, no mark of where a word landed.
    assert.equal(await page.isVisible("#verdict"), false);
    assert.equal(await page.$$eval("#table .landed", (marked) => marked.length), 0);
    const right = kind === "bucket" ? nativeBucket(word) : await comparedOnTheStage(page, word);
    await page.fill("#prediction", String(slips.includes(Number(index)) ? right + 1 : right));
    await page.click("#check");
    asked.push({ kind, word, index: Number(index), right: (await page.getAttribute("#verdict", "data-right")) ?? "",
                 slip: (await page.getAttribute("#verdict", "data-slip")) ?? "" });
    await page.click("#exercise-next");
  }
  return { asked, receipt: (await page.textContent("#receipt")) ?? "" };
}

// The rows of the grades: each receipt's name, score and flag as its row's data has them, and each answer's slip.
/** @param {Page} page */
async function gradedRows(page) {
  return page.$$eval("#receipts-table tbody tr", (rows) => rows.map((row) => {
    const { student = "", score = "", flag = "" } = (/** @type {HTMLElement} */ (row)).dataset;
    const cells = /** @type {HTMLElement[]} */ ([...row.querySelectorAll("td[data-slip]")]);
    return { student, score, flag, slips: cells.map((cell) => cell.dataset.slip ?? "") };
  }));
}

test("two students do one exercise with words of their own, and the teacher's page grades both receipts into its "
     + "table and its CSV", async () => {
  const teacher = await teachersPage();
  // The exercise of a seed of the test's own, whose slips are the test's: a seed drawn at random could give Bo a
  // word that two slips take to the answer he gives. The teacher grades it from its link.
  const href = teacher.href.replace(/seed=\d+/, "seed=42");
  const ann = await openPage(browser(), 1280, href);
  const bo = await openPage(browser(), 1280, href);
  assert.equal(await ann.page.textContent("#exercise-heading"), "Homework: Chains at 7");
  const anns = await doTheExercise(ann.page, "Ann Lee");
  const bos = await doTheExercise(bo.page, "Bo Chen", [1, 5]);
  // Five filings, a find and a delete; the same kinds in the same places, each with its own words, as long as the
  // teacher's, one student word for each of the teacher's.
  assert.deepEqual(anns.asked.map((q) => q.kind), ["bucket", "bucket", "bucket", "bucket", "bucket", "compared",
                                                   "compared"]);
  assert.deepEqual(bos.asked.map((q) => q.kind), anns.asked.map((q) => q.kind));
  assert.notDeepEqual(bos.asked.map((q) => q.word), anns.asked.map((q) => q.word));
  for (const { asked } of [anns, bos]) {
    assert.deepEqual(asked.slice(0, 5).map((q) => q.word.length), teachersWords.map((word) => word.length));
    assert.equal(asked[5].word, asked[0].word);  // the find of the first word filed
    assert.equal(asked[6].word, asked[2].word);  // the delete of the third
  }
  assert.deepEqual(anns.asked.map((q) => q.right), Array(7).fill("true"));
  assert.deepEqual(bos.asked.map((q) => q.slip), ["", "off-by-one", "", "", "", "off-by-one", ""]);
  assert.match(anns.receipt, /^-----BEGIN HASHCHAIN RECEIPT-----\nExercise: Chains at 7\n/);
  assert.match(anns.receipt, /\nStudent: Ann Lee\n[^]*\nScore: 7 of 7\n/);
  assert.match(bos.receipt, /\nScore: 5 of 7\n/);

  const { page } = teacher;
  await page.goto(href);
  await page.waitForSelector("body[data-ready=true]");
  await page.fill("#receipts", "Re: homework\n> " + bos.receipt.split("\n").join("\n> ") + "\nand Ann's:\n" +
                  anns.receipt);
  await page.click("#receipts-check");
  assert.deepEqual(await gradedRows(page), [
    { student: "Ann Lee", score: "7", flag: "", slips: Array(7).fill("") },
    { student: "Bo Chen", score: "5", flag: "", slips: ["", "off-by-one", "", "", "", "off-by-one", ""] },
  ]);
  const csv = (await downloaded(page, "#receipts-csv")).bytes.toString("utf8").trim().split("\n");
  assert.equal(csv[0], "student,score,questions,receipt_score,flag,exercise," +
    Array.from({ length: 7 }, (_, i) => `q${i + 1},q${i + 1}_verdict`).join(","));
  assert.deepEqual(csv.slice(1).map((row) => row.split(",").slice(0, 5).join(",")),
                   ["Ann Lee,7,7,7,", "Bo Chen,5,7,5,"]);
  assert.deepEqual(csv[2].split(",").filter((cell, i) => i > 5 && i % 2 === 1),
                   ["right", "off-by-one", "right", "right", "right", "off-by-one", "right"]);
  for (const opened of [teacher, ann, bo]) {
    assert.deepEqual(opened.seen.requests.filter((url) => !url.startsWith("blob:null/")), [opened.page.url().split("#")[0]]);
    assert.deepEqual(opened.seen.errors, []);
    await opened.close();
  }
});

test("a receipt with its score edited, one with an answer edited, one of another exercise and a name on two are each "
     + "flagged", async () => {
  const teacher = await teachersPage();
  const cy = await openPage(browser(), 1280, teacher.href);
  const cys = await doTheExercise(cy.page, "Cy Dow", [0]);
  // Another exercise: the same table with another seed, so other words.
  const di = await openPage(browser(), 1280, teacher.href.replace(/seed=\d+/, "seed=1"));
  const dis = (await doTheExercise(di.page, "Di Eng")).receipt;
  const ed = await openPage(browser(), 1280, teacher.href);
  const eds = (await doTheExercise(ed.page, "Ed Fox")).receipt;
  const { page } = teacher;
  await page.fill("#receipts", [
    cys.receipt.replace("Score: 6 of 7", "Score: 7 of 7"),
    cys.receipt.replace(/\n1=\d+/, "\n1=" + nativeBucket(cys.asked[0].word)),
    dis, eds, eds.replace(/7=\d+/, "7=9"),
  ].join("\n"));
  await page.click("#receipts-check");
  const rows = await gradedRows(page);
  assert.deepEqual(rows.map((row) => [row.student, row.score, row.flag]), [
    ["Cy Dow", "6", "check"],  // the score recomputed, never the receipt's
    ["Cy Dow", "7", "check"],  // the answer edited, judged as it reads
    ["Di Eng", "", "exercise"],
    ["Ed Fox", "7", "twice"],
    ["Ed Fox", "6", "check"],
  ]);
  assert.match(await page.textContent("#receipts-table") ?? "", /check: its check code is not its own/);
  assert.equal(await page.textContent("#receipts-said"), "5 receipts graded, 5 flagged.");
  for (const opened of [teacher, cy, di, ed]) await opened.close();
});

test("a name typed in one Unicode form or another is one student, with the same words, flagged twice", async () => {
  const teacher = await teachersPage();
  const nfc = await openPage(browser(), 1280, teacher.href);
  const nfd = await openPage(browser(), 1280, teacher.href);
  const composed = await doTheExercise(nfc.page, "Zo\u00EB");
  const decomposed = await doTheExercise(nfd.page, "Zoe\u0308", [0]);
  assert.deepEqual(decomposed.asked.map((q) => q.word), composed.asked.map((q) => q.word));
  // The second receipt as a mail program may send it, its name decomposed: its check code still holds.
  await teacher.page.fill("#receipts", composed.receipt + "\n" + decomposed.receipt.normalize("NFD"));
  await teacher.page.click("#receipts-check");
  assert.deepEqual((await gradedRows(teacher.page)).map((row) => [row.student, row.score, row.flag]),
                   [["Zo\u00EB", "7", "twice"], ["Zo\u00EB", "6", "twice"]]);
  for (const opened of [teacher, nfc, nfd]) await opened.close();
});

test("where a word lands is asked as Predict first asks it, from the hash's value of the student's word, and the "
     + "table files by the teacher's rule", async () => {
  const teacher = await teachersPage("Chains at 7, reduced", "each", "reduce", "chain");
  assert.match(teacher.href, /&predict=reduce&file-rule=chain&/);
  const { page, close } = await openPage(browser(), 1280, teacher.href);
  assert.equal(await page.inputValue("#file-rule"), "chain");
  await page.fill("#student", "Ann Lee");
  await page.click("#exercise-start");
  const word = (await page.getAttribute("#question", "data-word")) ?? "";
  const value = /fold\("[a-z]+"\) = 0x[0-9A-F]+ = (\d+)/.exec(explainNatively(7, word))?.[1] ?? "";
  assert.equal(await page.textContent("#question"), `The fold of ${word} is ${value}. Which bucket at 7?`);
  await page.fill("#prediction", value);
  await page.click("#check");
  assert.equal(await page.getAttribute("#verdict", "data-slip"), "forgot-mod");
  await close();
  await teacher.close();
});

test("a reload mid-exercise keeps the name and the answers given, and goes on from the next question", async () => {
  const teacher = await teachersPage();
  const { page, close } = await openPage(browser(), 1280, teacher.href);
  await page.fill("#student", "Ann Lee");
  await page.click("#exercise-start");
  const first = [];
  for (let i = 0; i < 3; ++i) {
    first.push(await page.getAttribute("#question", "data-word"));
    await page.fill("#prediction", "0");
    await page.click("#check");
    await page.click("#exercise-next");
  }
  const fourth = await page.getAttribute("#question", "data-word");
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.inputValue("#student"), "Ann Lee");
  assert.equal(await page.textContent("#exercise-start"), "Go on");
  await page.click("#exercise-start");
  assert.equal(await page.getAttribute("#question", "data-index"), "3");
  assert.equal(await page.getAttribute("#question", "data-word"), fourth);
  // The table the fourth question finds: the three words filed.
  assert.deepEqual((await page.$$eval("#table [data-key]", (keys) => keys.map((k) => (/** @type {HTMLElement} */ (k)).dataset.key))).sort(),
                   [...first].sort());
  const { receipt } = await answerAll(page);
  assert.match(receipt, /\n1=0 2=0 3=0 4=/);
  await close();
  await teacher.close();
});

test("with feedback end the stage shows nothing of the table until the receipt; every state is accessible",
     async () => {
  const teacher = await teachersPage("Chains at 7, on paper", "end");
  assert.deepEqual(await accessibilityViolations(teacher.page), []);
  const { page, close } = await openPage(browser(), 375, teacher.href);
  await page.setViewportSize({ width: 375, height: 667 });
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.fill("#student", "Ann Lee");
  await page.click("#exercise-start");
  assert.equal(await page.isVisible("#table"), false);
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.fill("#prediction", "1");
  await page.click("#check");
  assert.equal(await page.isVisible("#verdict"), false);
  assert.match(await page.textContent("#exercise-progress") ?? "", /^Question 1 of 7 answered, and kept\./);
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.click("#exercise-next");
  while (await page.isVisible("#asking")) {
    await page.fill("#prediction", "1");
    await page.click("#check");
    await page.click("#exercise-next");
  }
  // The receipt, each answer's verdict, and the table at last, as every task leaves it.
  assert.equal(await page.isVisible("#receipt"), true);
  assert.equal(await page.$$eval("#exercise-results li", (items) => items.length), 7);
  assert.equal(await page.isVisible("#table"), true);
  assert.equal(await page.$$eval("#table [data-key]", (keys) => keys.length), 4);
  assert.deepEqual(await accessibilityViolations(page), []);
  await teacher.page.fill("#receipts", (await page.textContent("#receipt")) ?? "");
  await teacher.page.click("#receipts-check");
  assert.deepEqual(await accessibilityViolations(teacher.page), []);
  await close();
  await teacher.close();
});
