// Delete and grow on the page, in Chromium beside the native programs: the
// ids a script drives, what each leaves drawn, undo and the link after them,
// the figures against hashchain-compare, the transcript's note, the
// predictions they ask, and axe-core in their states.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, compareNatively, drawnChains, fileWords, filed, newTable, openPage,
         runNatively, stepThroughInSight } from "./support.mjs";

/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);

// The words a drawing holds, each as often as its count.
/** @param {[string, number][][]} chains */
function heldWords(chains) {
  return chains.flat().flatMap(([key, count]) => Array(count).fill(key)).join(" ");
}

// The size the table's box says the table has, once it is size.
/** @param {Page} page @param {string} size */
function sizeIs(page, size) {
  return page.waitForFunction((size) => document.getElementById("table")?.dataset.size === size, size);
}

/** @param {Page} page @param {string} name */
async function attribute(page, name) {
  const [id, data] = name.split("@");
  return await page.getAttribute("#" + id, data);
}

/** @param {Page} page @param {string} line */
async function type(page, line) {
  await fileWords(page, line);
  await filed(page);
}

// Deletes word through the delete form, and waits for what it did.
/** @param {import("playwright-core").Page} page @param {string} word */
async function deleteWord(page, word) {
  await page.$eval("#delete-result", (result) => { if (result instanceof HTMLElement) result.dataset.outcome = ""; });
  await page.fill("#delete", word);
  await page.click("#delete-word");
  await page.waitForFunction(() => document.getElementById("delete-result")?.dataset.outcome !== "");
}

/** @param {Page} page @param {string} at */
async function growthAt(page, at, rule = "double") {
  await page.fill("#grow-at", at);
  await page.selectOption("#grow-rule", rule);
  await page.dispatchEvent("#grow-at", "change");
}

test("a delete lowers a count, unlinks a node, finds nothing, or finds no bucket, and says which", async () => {
  const { page, seen, close } = await openPage(browser());
  await newTable(page, "1");
  await type(page, "a b a a");  // a:2 b:1 a:1
  const rows = [
    { word: "a", outcome: "lowered", compared: "1", chains: [[["a", 1], ["b", 1], ["a", 1]]] },
    { word: "a", outcome: "unlinked", compared: "1", chains: [[["b", 1], ["a", 1]]] },
    { word: "zzz", outcome: "absent", compared: "2", chains: [[["b", 1], ["a", 1]]] },
    { word: "b", outcome: "unlinked", compared: "1", chains: [[["a", 1]]] },
    { word: "a", outcome: "unlinked", compared: "1", chains: [[]] },
  ];
  for (const row of rows) {
    await deleteWord(page, row.word);
    assert.equal(await page.getAttribute("#delete-result", "data-outcome"), row.outcome, row.word);
    assert.equal(await page.getAttribute("#delete-result", "data-compared"), row.compared, row.word);
    assert.deepEqual(await drawnChains(page), row.chains, row.word);
  }
  // An emptied chain starts again with the next word there.
  await type(page, "c");
  assert.deepEqual(await drawnChains(page), [[["c", 1]]]);
  await newTable(page, "10", "myHash2");
  await deleteWord(page, "z".repeat(400));
  assert.equal(await page.getAttribute("#delete-result", "data-outcome"), "no-bucket");
  assert.equal(await page.getAttribute("#delete-result", "data-compared"), "0");
  assert.deepEqual(seen.errors, []);
  await close();
});

test("a delete that leaves a second node of its word says so", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await type(page, "cat dog act cat");
  await deleteWord(page, "cat");
  assert.equal(await page.getAttribute("#delete-result", "data-outcome"), "unlinked");
  assert.match(await page.textContent("#delete-result"), /Another node of "cat" stays further down the chain/);
  // The last operation's panel says it too, as the dialogue has no lines for a delete.
  assert.equal(await page.textContent("#turn"), await page.textContent("#delete-result"));
  await close();
});

test("the table grows above its load factor by each rule, its size shown; Grow now grows once", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "2");
  await growthAt(page, "1", "double");
  await type(page, "a b");
  assert.equal(await page.getAttribute("#table", "data-size"), "2");
  await type(page, "c");  // 3 nodes in 2 buckets
  assert.equal(await page.getAttribute("#table", "data-size"), "4");
  assert.equal(await page.inputValue("#size"), "4");
  assert.equal(await page.$$eval("#table [data-bucket]", (rows) => rows.length), 4);
  for (const [rule, size] of [["double+1", "9"], ["prime", "19"], ["double", "38"]]) {
    await page.selectOption("#grow-rule", rule);
    await page.click("#grow-now");
    await sizeIs(page, size);
  }
  // Every node moved with its count.
  const chains = (await drawnChains(page)).flat().map(([key, count]) => key + ":" + count).sort();
  assert.deepEqual(chains, ["a:1", "b:1", "c:1"]);
  await close();
});

test("undo takes back a delete and a growth, and a link carries them, rebuilding the table exactly", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await type(page, "cat dog act tac");
  const before = await drawnChains(page);
  await deleteWord(page, "act");
  await page.click("#undo");
  assert.deepEqual(await drawnChains(page), before);
  // What the delete said is no longer so.
  assert.deepEqual([await page.textContent("#delete-result"), await page.getAttribute("#delete-result", "data-outcome")],
                   ["", ""]);
  await page.click("#grow-now");
  await sizeIs(page, "6");
  await page.click("#undo");
  await sizeIs(page, "3");
  assert.deepEqual(await drawnChains(page), before);
  assert.equal(await page.textContent("#grow-result"), "");
  await deleteWord(page, "dog");
  await page.click("#grow-now");
  await sizeIs(page, "6");
  const grown = await drawnChains(page);
  await page.click("#copy-link");
  const href = (await page.getAttribute("#link", "href")) ?? "";
  assert.match(href, /&ops=cat,dog,act,tac,delete:dog,grow:double$/);
  const opened = await openPage(browser(), 1280, href);
  await filed(opened.page);
  assert.equal(await opened.page.getAttribute("#table", "data-size"), "6");
  assert.deepEqual(await drawnChains(opened.page), grown);
  await opened.close();
  await close();
});

test("after a delete and a growth the figures are hashchain-compare's on the words the table holds", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "5", "poly31");
  await type(page, "a b c a d e f");
  await deleteWord(page, "a");
  await page.click("#grow-now");
  await sizeIs(page, "10");
  const held = heldWords(await drawnChains(page));
  const csv = compareNatively(["--csv", "-n", "10", "--hash=poly31"], held).stdout.trim().split("\n");
  const header = csv[0].split(","), values = csv[1].split(",");
  const shown = await page.$$eval("#figures [data-figure]", (rows) =>
    Object.fromEntries(rows.map((row) => [row.getAttribute("data-figure"), row.getAttribute("data-value")])));
  for (const name of ["load", "used", "empty", "expected_empty", "lookup_cost", "longest", "uniformity"]) {
    assert.equal(shown[name], values[header.indexOf(name)], name);
  }
  await close();
});

test("from the first delete on, the transcript stays hashchain's for the words before it, and says why", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await type(page, "cat dog");
  await deleteWord(page, "cat");
  await type(page, "act");
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("3", ["cat dog"], "myHash").stdout);
  assert.match(await page.textContent("#transcript-note"), /The dialogue neither deletes nor grows/);
  await close();
});

test("with Predict on, a delete asks how many keys it compares, and a growth where a moved word lands", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await type(page, "cat dog act");
  await page.check("#predict");
  await page.fill("#delete", "cat");
  await page.click("#delete-word");
  assert.equal(await page.textContent("#question"), "How many keys does deleting cat compare?");
  await page.fill("#prediction", "2");
  await page.click("#check");
  await page.waitForFunction(() => document.getElementById("delete-result")?.dataset.outcome !== "");
  assert.equal(await page.getAttribute("#verdict", "data-right"), "true");
  await page.click("#grow-now");
  assert.match(await page.textContent("#question"), /^The table grows to 6 buckets\. Where does act, the first node to move, land\?/);
  await page.fill("#prediction", "3");  // fold("act") = 7627617, 3 modulo 6
  await page.click("#check");
  await sizeIs(page, "6");
  assert.equal(await page.getAttribute("#verdict", "data-right"), "true");
  await close();
});

test("a delete and a growth play step by step, with the code of each, and land at once at instant", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await type(page, "cat dog act");
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
  await page.fill("#delete", "cat");
  await page.click("#delete-word");
  await page.click("#play");  // pause
  const codes = [];
  for (let at = Number(await attribute(page, "step@data-step")); ; ++at) {
    const line = await page.$("#code [data-current]");
    if (line !== null) codes.push(await line.getAttribute("data-step"));
    if (at + 1 >= Number(await attribute(page, "step@data-steps"))) break;
    await page.click("#step-forward");
  }
  assert.ok(codes.includes("delete-compare") && codes.includes("delete-unlink"), codes.join(" "));
  await page.click("#step-forward");
  await page.fill("#speed", "10");
  await page.dispatchEvent("#speed", "input");
  await page.click("#grow-now");
  await sizeIs(page, "6");
  assert.equal(await attribute(page, "step@data-step"), String(Number(await attribute(page, "step@data-steps")) - 1));
  await close();
});

test("a delete deep in a long chain keeps the key it works on in sight at 375 px, and once it unlinks the node " +
     "marks the keys it compared, none as found", async () => {
  const { page, close } = await openPage(browser(), 375);
  await page.setViewportSize({ width: 375, height: 667 });
  await newTable(page, "10");
  await type(page, "cat act tac dog god hello world");  // bucket 7: hello, tac, act, cat
  const chain = (await drawnChains(page))[7].map(([key]) => key);
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
  await deleteWord(page, "act");
  const { steps } = await stepThroughInSight(page, { code: false });
  steps.forEach((step, i) => assert.deepEqual(step.problems, [], `step ${i}`));
  const marked = (/** @type {string} */ mark) =>
    page.$$eval(`#table .entry.${mark}`, (entries) => entries.map((entry) => entry.getAttribute("data-key")));
  assert.deepEqual([await marked("compared"), await marked("found")], [chain.slice(0, chain.indexOf("act")), []]);
  await close();
});

test("axe-core finds nothing after a delete, a growth, and while a growth plays, at 1280 and 375 px", async () => {
  for (const width of [1280, 375]) {
    const { page, close } = await openPage(browser(), width);
    await newTable(page, "4");
    await type(page, "cat dog act");
    await deleteWord(page, "dog");
    assert.deepEqual(await accessibilityViolations(page), [], width + " px, after a delete");
    await page.fill("#speed", "0");
    await page.dispatchEvent("#speed", "input");
    await page.click("#grow-now");
    await page.click("#play");
    for (let i = 0; i < 3; ++i) await page.click("#step-forward");
    assert.deepEqual(await accessibilityViolations(page), [], width + " px, mid-growth");
    await close();
  }
});

test("a long chain is drawn by its first hundred entries and how many more, and said whole", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "1");
  await type(page, Array.from({ length: 150 }, (_, i) => "w" + i).join(" "));
  const row = '#table [data-bucket="0"]';
  assert.equal(await page.$$eval(row + " .entry", (entries) => entries.length), 100);
  assert.equal(await page.textContent(row + " .more"), "and 50 more");
  assert.equal(await page.textContent(row + " .entry"), "w149:1");
  assert.equal(await page.getAttribute(row, "aria-label"), "Bucket 0, 150 entries");
  await type(page, "w150");
  assert.equal(await page.$$eval(row + " .entry", (entries) => entries.length), 100);
  assert.equal(await page.textContent(row + " .more"), "and 51 more");
  await deleteWord(page, "w150");  // drawn afresh from the module
  assert.equal(await page.textContent(row + " .more"), "and 50 more");
  await close();
});

test("after myHash2's table grows by its load, its reach and the buckets it cannot reach are the new size's", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10", "myHash2");
  await growthAt(page, "0.1");
  await type(page, "cat dog");  // 2 nodes in 10 buckets
  await sizeIs(page, "20");
  assert.equal(await page.textContent("#reach"), "myHash2 can reach 6 of 20 buckets with a square that does not wrap");
  // The squares modulo 20 are 0, 1, 4, 5, 9 and 16.
  const unreachable = await page.$$eval("#table .unreachable", (rows) => rows.length);
  assert.equal(unreachable, 14);
  await close();
});
