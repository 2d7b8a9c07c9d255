// The page at the learner's pace, in Chromium: a filing and a lookup played
// a step at a time, their figures held against hashchain-explain, what a
// step back shows against hashchain's own transcripts, the code beside
// each step, and the page heard as well as seen.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, explainNatively, fileWords, filed, lastListing, newTable, openPage,
         runNatively, wordsOf } from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);

// The slowest speed, so that nothing moves on while a test looks.
/** @param {Page} page */
async function slowest(page) {
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
}

// Steps forward from where the player stands to the last step, each step's
// sentence and the step its code view marks.
/** @param {Page} page */
async function stepThrough(page) {
  /** @type {{sentence: string, marked: (string | undefined)[]}[]} */
  const taken = [];
  for (;;) {
    const at = Number(await page.getAttribute("#step", "data-step"));
    const count = Number(await page.getAttribute("#step", "data-steps"));
    if (at >= 0) {
      const marked = await page.$$eval("#code [data-current]", (lines) => lines.map((line) => line.dataset.step));
      taken.push({ sentence: (await page.textContent("#step")) ?? "", marked });
    }
    if (at === count - 1) return taken;
    await page.click("#step-forward");
  }
}

/** @param {Page} page */
async function state(page) {
  return {
    transcript: await page.textContent("#transcript"),
    filed: await page.textContent(".count"),
    chains: await page.$$eval("#table [data-bucket]", (rows) => rows.map((row) =>
      [.../** @type {NodeListOf<HTMLElement>} */ (row.querySelectorAll("[data-key]"))]
        .map((entry) => entry.dataset.key + ":" + entry.dataset.count))),
  };
}

// The figures a word's steps give, against what hashchain-explain writes of
// the word: its value, its bucket, and each running value or term.
const played = [
  { hash: "myHash", before: ["cat"], word: "act", size: 10 },  // a collision
  { hash: "myHash", before: ["cat"], word: "cat", size: 10 },  // a duplicate of the head
  { hash: "myHash", before: [], word: "a-word-of-more-than-16", size: 10 },  // lane by lane
  { hash: "myHash2", before: [], word: "z".repeat(400), size: 10 },  // below 0
  { hash: "myHash2", before: [], word: "caf\u00e9", size: 7 },  // a new chain
  { hash: "poly31", before: ["Aa"], word: "BB", size: 16 },
  { hash: "fnv1a", before: [], word: "hello-and-more-bytes-too", size: 16 },
];

for (const row of played) {
  test(`the steps of filing ${row.word.slice(0, 24)} under ${row.hash} give hashchain-explain's figures`, async () => {
    const { page, close } = await openPage(browser());
    await newTable(page, String(row.size), row.hash);
    for (const word of row.before) await fileWords(page, word);
    await slowest(page);
    await fileWords(page, row.word);
    await page.click("#play");  // pause, before the first step
    const sentences = (await stepThrough(page)).map((step) => step.sentence);
    const explained = explainNatively(row.size, row.word, row.hash, true);
    const lines = explained.split("\n");
    const results = lines.filter((line) => line.startsWith(row.hash === "myHash" ? "fold(" : row.hash + "("));
    assert.ok(results.length > 0);
    for (const result of results) {  // fold("...") = 0x... = D, and the bucket: D mod N = R
      const figure = result.slice(result.indexOf(") = ") + 4);
      assert.ok(sentences.some((s) => s.includes(figure)), result);
    }
    // Each running value or term of a byte or lane row, myHash2's sum and square.
    const figures = lines.filter((line) => /^ +\d+ +[0-9A-F]{2} /.test(line) || /^ +[0-3]  /.test(line))
                         .map((line) => line.trim().split(/ +/).pop() ?? "");
    for (const line of lines.filter((l) => /^ +(sum = |\()/.test(l))) figures.push(line.trim().split(/[ ,]/).slice(0, 5).join(" "));
    assert.ok(figures.length > 0);
    for (const figure of figures) assert.ok(sentences.some((s) => s.includes(figure.replace("sum = ", "the sum is "))), figure);
    const native = runNatively(String(row.size), [...row.before, row.word], row.hash);
    assert.equal((await page.textContent("#transcript")) + "\n", native.stdout);
    await close();
  });
}

test("a find's steps walk the chain to the line the page gives", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await fileWords(page, "cat dog act tac");
  await slowest(page);
  await page.fill("#find", "act");
  await page.press("#find", "Enter");
  await page.click("#play");
  const taken = await stepThrough(page);
  const sentences = taken.map((step) => step.sentence);
  assert.deepEqual(sentences.slice(-3), ['Key 1 of the chain is "tac", not the word.',
                                          'Key 2 of the chain is "act", the word.', "act: found after comparing 2 keys."]);
  assert.deepEqual(taken.slice(-3).map((step) => step.marked), [["find-compare"], ["find-compare"], ["find-end"]]);
  // The keys compared stay marked, the word found told apart.
  assert.deepEqual(await page.$$eval('#table [data-bucket="0"] .entry', (found) => found.map((entry) => entry.className)),
                   ["entry compared", "entry found", "entry"]);
  await close();
});

// What the stage shows at a step of an operation played again: the buckets
// marked where the last word landed and where the step works, the result
// sentences of a find and a delete, the figures, the size, and a growth's
// sentence, as one string each.
/** @param {Page} page */
async function shownAtStep(page) {
  return page.evaluate(() => {
    /** @param {string} selector */
    const buckets = (selector) => [...document.querySelectorAll(selector)].map((row) => row.getAttribute("data-bucket")).join();
    /** @param {string} id */
    const text = (id) => document.getElementById(id)?.textContent ?? "";
    return {
      here: buckets("#table .landed"), now: buckets("#table .computing"), act: document.querySelector('#table [data-key="act"]') !== null,
      found: text("find-result"), deleted: text("delete-result"), grown: text("grow-result"),
      figures: [...document.querySelectorAll("#figures [data-figure]")].map((row) => row.getAttribute("data-value")).join(),
      size: [/** @type {HTMLInputElement} */ (document.getElementById("size")).value, document.getElementById("table")?.dataset.size,
             String(document.querySelectorAll("#table [data-bucket]").length)].join(),
      step: text("step"),
    };
  });
}

// From before the first step to the last, what the stage shows at each.
/** @param {Page} page */
async function shownAtEachStep(page) {
  await page.click("#restart");
  await page.click("#step-back");
  const shown = [await shownAtStep(page)];
  for (let at = -1; at < Number(await page.getAttribute("#step", "data-steps")) - 1; ++at) {
    await page.click("#step-forward");
    shown.push(await shownAtStep(page));
  }
  return shown;
}

test("what an operation played again shows comes with the step that reaches it, of the table drawn at that step",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "7");
  await fileWords(page, "cat dog");
  await filed(page);
  const ofTwo = (await shownAtStep(page)).figures;
  await fileWords(page, "act");  // at instant: 7627617 mod 7 = 4
  await filed(page);
  const landed = await shownAtStep(page);
  assert.deepEqual([landed.here, landed.now], ["4", ""]);
  // Filing act again from its first step: no mark until its bucket is worked out, the figures of 2 words until it is drawn.
  const filing = await shownAtEachStep(page);
  const reduced = filing.findIndex((step) => step.step.includes("mod 7 = 4"));
  assert.ok(reduced > 0);
  filing.forEach((step, i) => {
    assert.equal(step.here, i === filing.length - 1 ? "4" : "", step.step);
    assert.equal(step.now, i >= reduced && i < filing.length - 1 ? "4" : "", step.step);
    assert.equal(step.figures, step.act ? landed.figures : ofTwo, step.step);
  });
  // A find in another bucket: no mark of where act landed, and its answer once the walk reaches it.
  await page.fill("#find", "cat");
  await page.press("#find", "Enter");
  const finding = await shownAtEachStep(page);
  assert.deepEqual(finding.map((step) => step.here), finding.map(() => ""));
  assert.deepEqual(finding.map((step) => step.found), [...finding.slice(1).map(() => ""), "cat: found after comparing 1 key"]);
  // A delete: its sentence once its walk is done, its figures those of the table drawn.
  await page.fill("#delete", "dog");
  await page.press("#delete", "Enter");
  assert.equal(await page.getAttribute("#delete-result", "data-outcome"), "unlinked");
  const deleting = await shownAtEachStep(page);
  assert.deepEqual(deleting.slice(0, -1).map((step) => step.deleted), deleting.slice(1).map(() => ""));
  assert.match(deleting.at(-1)?.deleted ?? "", /^"dog" found after comparing 1 key/);
  assert.equal(deleting[0].figures, landed.figures);
  // A growth: the old size until the step that makes the new one, a load named by what it counts.
  await page.click("#grow-now");
  const growing = await shownAtEachStep(page);
  const sized = growing.findIndex((step) => step.step.startsWith("By the rule double"));
  assert.deepEqual(growing.map((step) => step.size), growing.map((_, i) => (i < sized ? "7,7,7" : "14,14,14")));
  assert.deepEqual(growing.map((step) => step.grown), [...growing.slice(1).map(() => ""), await page.textContent("#grow-result")]);
  assert.equal(growing[0].step, "Before the table grows.");
  assert.match(growing[1].step, /a load of 0\.29 nodes per bucket\)\.$/);
  assert.match(await page.textContent('#figures [data-figure="load"]') ?? "", /0\.14 distinct keys per bucket/);
  // Asked where a word lands, the stage marks no bucket where the last one landed.
  await fileWords(page, "hen");
  await filed(page);
  assert.notEqual((await shownAtStep(page)).here, "");
  await page.check("#predict");
  await fileWords(page, "fish");
  assert.equal(await page.isVisible("#asking"), true);
  // Nor any step of the word before: no row or code line current, no sentence of its.
  assert.deepEqual([(await shownAtStep(page)).here, (await shownAtStep(page)).step], ["", ""]);
  assert.equal(await page.$$eval("#table [data-current], #code [data-current]", (marked) => marked.length), 0);
  await close();
});

// From before the first step to the last, the rows of buckets a sparse
// drawing stands at each, the keys of bucket b's row, and the key the step
// works on.
/** @param {Page} page @param {number} b */
async function rowsAtEachStep(page, b) {
  await page.click("#restart");
  await page.click("#step-back");
  const shown = [];
  for (let at = -1; ; ++at) {
    shown.push(await page.evaluate((bucket) => ({
      step: document.getElementById("step")?.textContent ?? "",
      rows: [...document.querySelectorAll("#table .bucket")].map((row) => row.getAttribute("data-bucket")).join(),
      keys: [...document.querySelectorAll(`#table [data-bucket="${bucket}"] .entry`)].map((e) => e.getAttribute("data-key")).join(),
      now: document.querySelector("#table .entry[data-current]")?.getAttribute("data-key") ?? "",
    }), b));
    if (at === Number(await page.getAttribute("#step", "data-steps")) - 1) return shown;
    await page.click("#step-forward");
  }
}

test("in a table drawn sparsely, a word's bucket is a row of its own once its steps reach it, and a bucket a delete "
     + "empties is one, its key marked, while the steps work on it", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "5000");
  await fileWords(page, "dog cat");  // dog in bucket 3724; cat, 7627107 mod 5000, alone in 2107
  await filed(page);
  const filing = await rowsAtEachStep(page, 2107);
  const reduced = filing.findIndex((step) => step.step.includes("mod 5000 = 2107"));
  assert.ok(reduced > 0);
  assert.deepEqual(filing.map((step) => step.rows), filing.map((_, i) => (i < reduced ? "3724" : "2107,3724")));
  assert.equal(filing.at(-1)?.keys, "cat");
  await page.fill("#delete", "cat");
  await page.press("#delete", "Enter");
  const deleting = await rowsAtEachStep(page, 2107);
  assert.deepEqual(deleting.map((step) => step.rows), deleting.map(() => "2107,3724"));
  assert.deepEqual(deleting.map((step) => step.keys), [...deleting.slice(1).map(() => "cat"), ""]);
  assert.ok(deleting.some((step) => step.step === 'Key 1 of the chain is "cat", the word.' && step.now === "cat"));
  await close();
});

// The two tables a growth's step draws, each as null when hidden, else its
// size, its keys bucket by bucket, head first, where it stands, and the
// node it marks current: its bucket, its key, and whether it heads its
// chain; and the step's sentence.
/** @param {Page} page */
async function tablesAtStep(page) {
  return page.evaluate(() => {
    /** @param {string} id */
    const drawn = (id) => {
      const box = document.getElementById(id);
      if (box === null || box.hidden) return null;
      const rows = [.../** @type {NodeListOf<HTMLElement>} */ (box.querySelectorAll(".bucket"))];
      const row = rows.find((r) => r.hasAttribute("data-current"));
      const node = /** @type {HTMLElement | null} */ (box.querySelector(".entry[data-current]"));
      return {
        size: box.dataset.size,
        keys: rows.map((r) => [.../** @type {NodeListOf<HTMLElement>} */ (r.querySelectorAll(".entry"))].map((e) => e.dataset.key)),
        at: box.getBoundingClientRect().toJSON(),
        current: node === null ? null : { bucket: row?.dataset.bucket, key: node.dataset.key, head: row?.querySelector(".entry") === node },
      };
    };
    return { step: document.getElementById("step")?.textContent ?? "", old: drawn("table-old"), now: drawn("table") };
  });
}

test("a growth's moves stand the table grown from beside the one it makes, side by side at 1280 px and stacked at " +
     "375, each node marked in both and its reduction at the new size hashchain-explain's; at the end the new " +
     "table stands alone", async () => {
  const growths = [
    { width: 1280, size: 7, hash: "myHash", words: "cat dog act tac hen" },  // act and cat turn round in bucket 4
    { width: 375, size: 1, hash: "myHash2", words: "z".repeat(400) + " cat" },  // the z's square wraps: no bucket at 2
  ];
  for (const { width, size, hash, words } of growths) {
    const { page, close } = await openPage(browser(), width);
    await newTable(page, size, hash);
    await fileWords(page, words);
    await filed(page);
    await slowest(page);
    await page.click("#grow-now");
    await page.click("#play");  // paused
    await page.click("#restart");
    await page.click("#step-back");
    const steps = [await tablesAtStep(page)];
    while (Number(await page.getAttribute("#step", "data-step")) < Number(await page.getAttribute("#step", "data-steps")) - 1) {
      await page.click("#step-forward");
      steps.push(await tablesAtStep(page));
      if (steps.length === 4) assert.deepEqual(await accessibilityViolations(page), [], width + " px, a move");
    }
    const [grown, end] = [String(2 * size), steps.pop()];
    const sized = steps.findIndex((step) => step.old !== null);
    assert.ok(sized > 0 && steps.slice(0, sized).every((step) => step.now?.size === String(size)), width + " px");
    const nodes = steps[sized].old?.keys.flat().length ?? 0;
    assert.equal(nodes, wordsOf(words).length);
    assert.deepEqual(steps[sized].now?.keys.flat(), []);
    const moves = steps.slice(sized + 1);
    assert.equal(moves.length, nodes);
    let landed = 0;
    moves.forEach(({ step, old, now }, i) => {
      assert.ok(old !== null && now !== null, step);
      assert.deepEqual([old.size, now.size], [String(size), grown], step);
      if (width === 375) assert.ok(old.at.bottom <= now.at.top && old.at.left === now.at.left, step);
      else assert.ok(old.at.right <= now.at.left && old.at.top === now.at.top, step);
      // The node leaves the head of its old chain, which has lost every node moved before it.
      assert.equal(old.current?.head, true, step);
      assert.equal(old.keys.flat().length, nodes - i, step);
      const key = old.current?.key ?? "";
      const reduction = explainNatively(Number(grown), key, hash, true).match(/^\w+\(.*\) = (-?\d+ (?:mod|rem) \d+ = (-?\d+))$/m);
      assert.ok(reduction !== null && step.includes(` leaves bucket ${old.current?.bucket}: `) && step.includes(" " + reduction[1] + ","), step);
      const bucket = Number(reduction[2]);
      if (bucket >= 0) ++landed;
      // It arrives at the head of its new bucket's chain, or leaves the table.
      assert.deepEqual(now.current, bucket < 0 ? null : { bucket: String(bucket), key, head: true }, step);
      assert.match(step, bucket < 0 ? /, below 0: it has no bucket at \d+, and leaves the table, not filed\.$/ : / to the head of bucket \d+, /);
      assert.equal(now.keys.flat().length, landed, step);
    });
    assert.equal(end?.old, null);
    assert.equal(end?.now?.size, grown);
    assert.deepEqual(end?.now?.keys, moves.at(-1)?.now?.keys);
    assert.equal(await page.isVisible("#table-caption"), false);
    // Back from the end, each step draws both tables again as it did going forward.
    /** @param {Awaited<ReturnType<typeof tablesAtStep>> | undefined} shown */
    const drawnOf = (shown) => [shown?.step, ...[shown?.old, shown?.now].map((table) => [table?.keys, table?.current])];
    for (const move of moves.slice(-2).reverse()) {
      await page.click("#step-back");
      assert.deepEqual(drawnOf(await tablesAtStep(page)), drawnOf(move));
    }
    await close();
  }
});

test("an arrow key scrolls a focused box that is wider than its room, and steps everywhere else", async () => {
  const { page, close } = await openPage(browser(), 375);
  await newTable(page, "3");
  await fileWords(page, "x".repeat(150));  // fold's table of lanes, wider than a phone
  await fileWords(page, "y");  // whose first steps show the word before explained
  await page.click("#restart");
  await page.focus("#explanation .table-box");
  await page.keyboard.press("ArrowRight");
  await page.waitForFunction(() => (document.querySelector("#explanation .table-box")?.scrollLeft ?? 0) > 0);
  assert.equal(await page.getAttribute("#step", "data-step"), "0");
  await page.focus("#play");
  await page.keyboard.press("ArrowRight");
  assert.equal(await page.getAttribute("#step", "data-step"), "1");
  await close();
});

test("the code's current line moves through the filing in order, one line a step", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10");
  await fileWords(page, "cat");
  await slowest(page);
  await fileWords(page, "act");  // a collision with cat in bucket 7
  await page.click("#play");
  const marked = (await stepThrough(page)).map((step) => step.marked);
  assert.ok(marked.every((lines) => lines.length === 1), JSON.stringify(marked));
  const order = marked.map((lines) => lines[0]).filter((name, i, all) => name !== all[i - 1]);
  assert.deepEqual(order, ["fold", "reduce", "hashed", "compare", "new-head", "listing"]);
  // The key compared stays marked where it stands once act is its head: cat, never act.
  assert.deepEqual(await page.$$eval("#table .compared", (found) => found.map((entry) => entry.getAttribute("data-key"))),
                   ["cat"]);
  await close();
});

test("under every hash the page offers, each step of a filing marks one line of the code beside it", async () => {
  const { page, close } = await openPage(browser());
  const hashes = await page.$$eval("#hash option", (/** @type {HTMLOptionElement[]} */ options) => options.map((option) => option.value));
  assert.ok(hashes.length >= 4);
  for (const hash of hashes) {
    await newTable(page, "10", hash);
    await slowest(page);
    await fileWords(page, "caf\u00e9");
    await page.click("#play");
    const marked = (await stepThrough(page)).map((step) => step.marked);
    assert.ok(marked.every((lines) => lines.length === 1), hash + " " + JSON.stringify(marked));
    assert.ok(marked.length > 6, hash);  // the bytes' steps, the value's, the reduction, the filing and the listing
  }
  await close();
});

test("a step back to before the word, and Undo, give the earlier table, transcript and count byte for byte",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await fileWords(page, "cat dog act");
  const earlier = await state(page);
  assert.deepEqual(earlier.chains, lastListing(runNatively("3", ["cat dog act"], "myHash").stdout)
    .map((chain) => chain.map(([key, count]) => key + ":" + count)));
  await slowest(page);
  await fileWords(page, "tac");
  await page.click("#play");
  await page.click("#step-forward");
  await page.click("#step-forward");
  while (Number(await page.getAttribute("#step", "data-step")) > -1) await page.click("#step-back");
  assert.deepEqual(await state(page), earlier);
  await page.keyboard.press("ArrowRight");  // the keys step too
  assert.equal(await page.getAttribute("#step", "data-step"), "0");
  // Undo and Find wait while the word is being filed, which ends at its last step.
  assert.deepEqual([await page.isDisabled("#undo"), await page.isDisabled("#find-word")], [true, true]);
  await stepThrough(page);
  assert.deepEqual([await page.isDisabled("#undo"), await page.isDisabled("#find-word")], [false, false]);
  assert.notDeepEqual(await state(page), earlier);
  await page.click("#undo");
  assert.deepEqual(await state(page), earlier);
  await fileWords(page, "tac");
  await page.click("#play");
  await stepThrough(page);
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("3", ["cat dog act", "tac"], "myHash").stdout);
  await close();
});

test("the explanation, like the table, shows the word before until the step that files the word, back and forth",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10");
  await slowest(page);
  await fileWords(page, "cat");
  await page.click("#play");  // paused before the first step: no word yet to explain
  assert.equal(await page.innerText("#explanation"), "");
  await stepThrough(page);
  await fileWords(page, "dog");
  await page.click("#play");
  const shown = async () => [await page.$$eval('#table [data-key="dog"]', (found) => found.length === 1),
                             (await page.innerText("#explanation")).includes('"dog"')];
  const seen = [];
  for (;;) {
    seen.push(await shown());
    if (await page.getAttribute("#step", "data-step") === String(Number(await page.getAttribute("#step", "data-steps")) - 1)) break;
    await page.click("#step-forward");
  }
  assert.ok(seen.every(([drawn, explained]) => drawn === explained), JSON.stringify(seen));
  assert.deepEqual([seen[0], seen.at(-1)], [[false, false], [true, true]]);
  while (Number(await page.getAttribute("#step", "data-step")) > -1) await page.click("#step-back");
  assert.deepEqual(await shown(), [false, false]);
  assert.deepEqual(wordsOf(await page.innerText("#explanation")), wordsOf(explainNatively(10, "cat")));
  await close();
});

// The panel says, heading and body alike, the last word a filing, a find
// or a delete worked on, at the size the table is drawn at: at instant at
// once, played once the steps end, and Undo gives back the word before.
test("the last word explained is the last a filing, find or delete worked on, at the size drawn, heading and body alike",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "7");
  await fileWords(page, "cat dog act");
  await filed(page);
  /** @param {string} word @param {number} size */
  const explains = async (word, size) => {
    assert.equal(await page.textContent("#explain-command"), `hashchain-explain -n ${size} WORD`, `${word} at ${size}`);
    assert.deepEqual(wordsOf(await page.innerText("#explanation")), wordsOf(explainNatively(size, word)), `${word} at ${size}`);
  };
  /** @param {string} form @param {string} word */
  const submit = async (form, word) => {
    await page.fill(`#${form}`, word);
    await page.press(`#${form}`, "Enter");
  };
  await submit("delete", "zzz");  // absent, at instant
  await explains("zzz", 7);
  await submit("find", "dog");
  await explains("dog", 7);
  await slowest(page);
  await submit("delete", "cat");  // played: the word before until its last step
  await page.click("#play");
  await explains("dog", 7);
  await stepThrough(page);
  await explains("cat", 7);
  await page.click("#grow-now");
  await page.click("#play");
  await explains("cat", 7);  // the old size, drawn until the step that makes the new one
  await stepThrough(page);
  await explains("cat", 14);
  await page.click("#undo");  // the growth
  await explains("cat", 7);
  await page.click("#undo");  // the delete of cat: the find made before it stays
  await explains("dog", 7);
  await page.click("#undo");  // the delete of zzz, and the find made after it
  await explains("act", 7);
  await close();
});

test("a paste plays word after word at the speed chosen, which a reload keeps; a fresh page opens at instant",
     async () => {
  const { page, close } = await openPage(browser());
  assert.equal(await page.inputValue("#speed"), "10");
  assert.equal(await page.textContent("#speed-text"), "instant");
  await newTable(page, "3");
  await page.fill("#speed", "9");
  await page.dispatchEvent("#speed", "input");
  await fileWords(page, "cat dog act");
  assert.equal(await page.textContent("#filed"), "0");  // the first word is still being played
  await page.waitForFunction(() => document.getElementById("filed")?.textContent === "3" &&
                                   document.getElementById("stop-filing")?.hidden, null, { timeout: 20000 });
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("3", ["cat dog act"], "myHash").stdout);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.inputValue("#speed"), "9");
  await close();
});

test("nothing in the explanation scrolls sideways at 1280 px; at 375 px only the byte table may", async () => {
  for (const [width, mayScroll] of /** @type {[number, string[]][]} */ ([[1280, []], [375, ["table-box"]]])) {
    const { page, close } = await openPage(browser(), width);
    await fileWords(page, "caf\u00e9-au-lait abc");
    const scrolling = await page.$$eval("#explanation, #explanation *", (all) =>
      all.filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== "visible")
         .map((e) => e.className || e.id));
    assert.deepEqual(scrolling.filter((name) => !mayScroll.includes(name)), [], width + " px");
    assert.ok(await page.$eval("#explanation", (e) => e.scrollWidth <= e.clientWidth + 1), width + " px");
    await close();
  }
});

test("every step's sentence goes to a polite live region; reduced motion stills every movement", async () => {
  const { page, close } = await openPage(browser());
  assert.deepEqual([await page.getAttribute("#announce", "aria-live"), await page.getAttribute("#step", "aria-live")],
                   ["polite", null]);
  await fileWords(page, "cat");
  const moving = () => page.$$eval("body *", (all) => all.filter((e) => {
    const style = getComputedStyle(e);
    return parseFloat(style.transitionDuration) > 0 || style.animationName !== "none";
  }).length);
  assert.ok(await moving() > 0);
  await page.emulateMedia({ reducedMotion: "reduce" });
  assert.equal(await moving(), 0);
  await close();
});

// Notes what a screen reader is told from now on: the text of each live
// region that changed, once a task, as the browser tells it.
/** @param {Page} page */
async function listenToLiveRegions(page) {
  await page.evaluate(() => {
    const listening = window.told !== undefined;
    window.told = [];
    if (listening) return;
    new MutationObserver((records) => {
      const regions = new Set(records.map((record) => (record.target instanceof Element ? record.target
        : record.target.parentElement)?.closest("[aria-live], [role=status], [role=alert], [role=log]")));
      for (const region of regions) if (region && region.textContent) window.told?.push(region.textContent);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

test("a screen reader is told each word once when the steps play fast, each step when stepped or played slowly",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10");
  await page.fill("#speed", "9");  // a step every 60 ms
  await page.dispatchEvent("#speed", "input");
  await listenToLiveRegions(page);
  const words = ["cat", "dog", "act", "cat", "z".repeat(40)];
  await fileWords(page, words.join(" "));
  await page.waitForFunction(() => document.getElementById("filed")?.textContent === "5", null, { timeout: 20000 });
  await page.waitForFunction(() => document.getElementById("word-form")?.getAttribute("aria-busy") === "false");
  assert.deepEqual(await page.evaluate(() => window.told), [
    '"cat" lands in bucket 7 and starts its chain.', '"dog" lands in bucket 4 and starts its chain.',
    '"act" lands in bucket 7 and becomes its head, before "cat".',
    '"cat" lands in bucket 7 and becomes its head, before "act".',
    `"${"z".repeat(32)}"... lands in bucket 6 and starts its chain.`]);
  // Stepped, or played a step a second or slower: each step, once.
  await slowest(page);
  await listenToLiveRegions(page);
  await fileWords(page, "tac");
  await page.click("#play");  // pauses
  const sentences = [await page.textContent("#step")];
  for (const button of ["#step-forward", "#step-forward", "#step-back"]) {
    await page.click(button);
    sentences.push(await page.textContent("#step"));
  }
  assert.deepEqual(await page.evaluate(() => window.told), sentences);
  assert.equal(sentences[0], 'Before filing "tac".');
  await close();
});

test("the page passes axe-core's WCAG 2.1 AA rules fresh, after words, while a word plays, after a find, with a "
     + "bad size and with the comparison's report shown, at 1280 and 375 pixels wide", async () => {
  for (const width of [1280, 375]) await passesAxeInEachState(width);
});

/** @param {number} width */
async function passesAxeInEachState(width) {
  const { page, close } = await openPage(browser(), width);
  const states = {
    fresh: async () => {},
    "after words": () => fileWords(page, "cat dog act caf\u00e9"),
    "while a word plays": async () => {
      await slowest(page);
      await fileWords(page, "tac");
      await page.click("#step-forward");
      await page.click("#step-forward");
    },
    "a find": async () => {
      await stepThrough(page);  // the word is filed, and the table free for a find
      await page.fill("#find", "act");
      await page.press("#find", "Enter");
      await page.click("#play");  // paused, then walked to its answer
      await stepThrough(page);
      assert.notEqual(await page.textContent("#find-result"), "");
    },
    "a bad size": async () => {
      await page.fill("#size", "0");
      await page.click("#new-table");
    },
    "the comparison's report": async () => {
      await page.fill("#words-text", "cat dog act tac");
      await page.fill("#sizes", "3,5");
      await page.click("#measure");
      await page.waitForFunction(() => document.getElementById("report")?.textContent !== "");
    },
  };
  for (const [name, reach] of Object.entries(states)) {
    await reach();
    assert.deepEqual(await accessibilityViolations(page), [], `${width} px: ${name}`);
  }
  await close();
}
