// The stage, in Chromium: at a desk, at a projector and on a phone, a word,
// a find, a delete and a growth played step by step with the step's sentence, Play, Forward,
// the bucket row and the code line in sight at every step and the page
// never scrolled between steps; the code's lines never cut; the
// pseudo-code's line moving with the steps and kept across a reload; the
// sentence for a word further down its chain; presenting; and what a first
// visit is shown.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, fileWords, hashNames, newTable, openPage, outOfSight, root, stepAt,
         stepThroughInSight } from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);
const hashes = await hashNames();

/** @param {Page} page */
async function slowest(page) {
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
}

const screens = /** @type {const} */ ([[1280, 720], [1024, 768], [375, 667]]);

for (const [width, height] of screens) {
  test(`at ${width}x${height} a word, a find, a delete and a growth play with the step, Play, Forward, the bucket row` +
       (width > 400 ? " and the code line" : "") + " in sight, the page still", async () => {
    const { page, close } = await openPage(browser(), width);
    await page.setViewportSize({ width, height });
    const code = width > 400;
    await newTable(page, "10");
    await fileWords(page, "cat dog");
    await slowest(page);
    // Each operation, and the bucket whose row its steps mark from the step
    // that works it out on; none for a growth, whose steps mark the buckets
    // its nodes move to.
    /** @type {[string, () => Promise<void>, string | null][]} */
    const operations = [
      ["filing act", () => fileWords(page, "act"), "7"],  // into bucket 7, before cat
      ["finding cat", async () => {
        await page.fill("#find", "cat");
        await page.press("#find", "Enter");
      }, "7"],
      ["deleting dog", async () => {
        await page.fill("#delete", "dog");
        await page.press("#delete", "Enter");
      }, "4"],
      ["growing", () => page.click("#grow-now"), null],
    ];
    for (const [name, start, bucket] of operations) {
      await start();
      const { scrolled, steps } = await stepThroughInSight(page, { code });
      assert.ok(steps.length > 3, name);
      steps.forEach((step, i) => {
        assert.deepEqual(step.problems, [], `${name}, step ${i}`);
        assert.equal(step.scrolled, scrolled, `${name}, step ${i}: the page scrolled`);
        if (code) assert.notEqual(step.line, null, `${name}, step ${i}: no code line marked`);
      });
      const marked = steps.map((step) => step.bucket);
      if (bucket === null) {
        assert.ok(marked.some((b) => b !== null), name);  // a node moved, its new bucket marked
        continue;
      }
      // The row of the bucket is marked from the step that works it out on, and no other row.
      const first = marked.indexOf(bucket);
      assert.ok(first > 0, name);
      assert.deepEqual(marked.slice(first), marked.slice(first).map(() => bucket), name);
      assert.deepEqual(marked.slice(0, first), marked.slice(0, first).map(() => null), name);
    }
    if (!code) {
      // The code is a tap away, its line in sight; the table a tap back.
      await page.click("#show-code");
      assert.deepEqual(await outOfSight(page, { table: false }), []);
      await page.click("#show-table");
      assert.deepEqual(await outOfSight(page, { code: false }), []);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width);
    }
    await close();
  });
}

test("at 1280 px no line of the code is cut, as C++ or pseudo-code, under each hash, presenting or not", async () => {
  const { page, close } = await openPage(browser());
  await page.setViewportSize({ width: 1280, height: 720 });
  /** @type {string[]} */
  const cut = [];
  for (const hash of hashes) {
    await newTable(page, "10", hash);
    await fileWords(page, "cat act");
    for (const lookup of [false, true]) {
      if (lookup) {
        await page.fill("#find", "cat");
        await page.press("#find", "Enter");
      }
      for (const kind of ["cpp", "pseudo"]) {
        await page.selectOption("#code-kind", kind);
        for (const presenting of [true, false]) {
          await page.setChecked("#present", presenting);
          const lines = await page.$$eval("#code .line", (all) => all.filter((line) => line.scrollWidth > line.clientWidth)
            .map((line) => line.textContent));
          const box = await page.$eval("#code", (box) => box.scrollWidth > box.clientWidth);
          if (lines.length > 0 || box) cut.push(`${hash} ${kind}${presenting ? " presenting" : ""}: ${lines[0] ?? "the box"}`);
        }
      }
    }
    assert.ok((await page.$$eval("#code .line", (all) => all.length)) > 5);
  }
  assert.deepEqual(cut, []);
  await close();
});

test("the pseudo-code's current line moves with the steps as the C++'s does, and the choice is kept across a reload",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10");
  await fileWords(page, "cat dog");
  await slowest(page);
  /** @type {Record<string, (string | null)[]>} */
  const lines = {};
  for (const kind of ["cpp", "pseudo"]) {
    await page.selectOption("#code-kind", kind);
    await fileWords(page, "act");
    lines[kind] = (await stepThroughInSight(page)).steps.map((step) => step.line);
    // Only the current line carries the mark.
    assert.deepEqual(await page.$$eval("#code .gutter", (gutters) => gutters.map((g) => g.textContent).filter((t) => t !== " ")),
                     ["\u25B6"]);
    await page.click("#undo");
  }
  const folded = lines.pseudo.filter((line, i) => line !== lines.pseudo[i - 1]);
  assert.deepEqual(folded, ["fold", "reduce", "hashed", "compare", "new-head", "listing"]);
  assert.deepEqual(lines.pseudo, lines.cpp);
  assert.match(await page.textContent("#code") ?? "", /else: word becomes the new head/);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.inputValue("#code-kind"), "pseudo");
  await fileWords(page, "cat");
  assert.match(await page.textContent("#code") ?? "", /word starts its chain, count 1/);
  assert.doesNotMatch(await page.textContent("#code") ?? "", /startChain\(/);
  await close();
});

test("a word filed again while it stands further down its chain says why, in its step and under its lines", async () => {
  const { page, close } = await openPage(browser());
  const why = 'Another node of "cat" stays further down the chain: a filing compares the head alone.';
  assert.match(await page.textContent(".legend") ?? "", /A word can stand in its chain twice: a filing compares the head alone\./);
  await newTable(page, "1");
  await fileWords(page, "cat act");
  assert.equal(await page.textContent("#turn-note"), "");
  await fileWords(page, "cat");  // the head is act: cat is filed as a new head
  assert.equal(await page.textContent("#turn-note"), why);
  assert.match(await page.textContent("#turn") ?? "", /cat collides with act/);
  await page.click("#restart");  // the first step: none of its lines written yet
  assert.equal(await page.textContent("#turn-note"), "");
  const sentences = [];
  for (let [at, count] = await stepAt(page); at < count - 1; [at, count] = await stepAt(page)) {
    await page.click("#step-forward");
    sentences.push(await page.textContent("#step"));
  }
  assert.equal(sentences.filter((sentence) => sentence?.endsWith(" " + why)).length, 1);
  assert.equal(await page.textContent("#turn-note"), why);
  await fileWords(page, "cat");  // now the head: its count rises, and nothing is said of it
  assert.equal(await page.textContent("#turn-note"), "");
  await close();
});

test("the table's legend says what each mark of a bucket is, and a bucket no square reaches is not drawn struck out",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10", "myHash2");
  await fileWords(page, "cat");
  const legend = await page.innerText(".table-view .legend");
  for (const mark of ["\u25C0 here", "\u25C0 now", "\u2298"]) {
    assert.equal(legend.split(mark).length, 2, mark);  // said once, there
    assert.equal((await page.innerText("body")).split(mark + " marks").length, 2, mark);
  }
  const number = await page.$eval('#table [data-bucket="2"] .number', (found) => [found.textContent,
    getComputedStyle(found).textDecorationLine, found.closest(".bucket")?.classList.contains("unreachable")]);
  assert.deepEqual(number, ["#2 \u2298", "none", true]);
  await close();
});

test("presenting at 1280x720 shows the stage alone, in type a room can read, the keys at work; off, the page is as it was",
     async () => {
  const { page, close } = await openPage(browser());
  await page.setViewportSize({ width: 1280, height: 720 });
  await newTable(page, "10");
  await fileWords(page, "cat dog act");
  await page.selectOption("#code-kind", "pseudo");
  await page.evaluate(() => window.scrollTo(0, 100));
  const layout = () => page.evaluate(() => ({
    scrolled: window.scrollY,
    height: document.documentElement.scrollHeight,
    boxes: ["stage", "table", "code", "word", "transcript"].map((id) => {
      const { top, left, width, height } = /** @type {HTMLElement} */ (document.getElementById(id)).getBoundingClientRect();
      return [id, top, left, width, height].join(" ");
    }),
  }));
  const before = await layout();
  await page.click("#present");
  assert.equal(await page.getAttribute("#present", "aria-checked"), "true");
  const shown = await page.evaluate(() => {
    const stage = /** @type {HTMLElement} */ (document.getElementById("stage"));
    const outside = [...document.body.querySelectorAll("*")].filter((e) => !stage.contains(e) && !e.contains(stage) &&
                                                                           e.getClientRects().length > 0);
    return { outside: outside.map((e) => e.tagName + "#" + e.id), fontSize: parseFloat(getComputedStyle(document.getElementById("step") ?? stage).fontSize),
             bottom: stage.getBoundingClientRect().bottom, height: document.documentElement.scrollHeight };
  });
  assert.deepEqual(shown.outside, []);
  assert.ok(shown.fontSize >= 24, "the step's sentence is " + shown.fontSize + " px");
  assert.ok(shown.bottom <= 720 && shown.height <= 720, JSON.stringify(shown));
  assert.deepEqual(await outOfSight(page), []);
  // The keys: Home to the first step, → a step on, Space to play and to pause.
  await page.keyboard.press("Home");
  await page.keyboard.press("ArrowRight");
  assert.equal(await page.getAttribute("#step", "data-step"), "1");
  await page.keyboard.press(" ");
  assert.equal(await page.getAttribute("#play", "aria-pressed"), "true");
  await page.keyboard.press(" ");
  assert.equal(await page.getAttribute("#play", "aria-pressed"), "false");
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.keyboard.press("Escape");
  assert.equal(await page.isChecked("#present"), false);
  assert.deepEqual(await layout(), before);
  // On and off by the switch itself.
  await page.click("#present");
  await page.click("#present");
  assert.deepEqual(await layout(), before);
  await close();
});

test("axe-core finds nothing in the pseudo-code mid-play, at 1280 and 375 px, the code a tap away on a phone", async () => {
  for (const width of [1280, 375]) {
    const { page, close } = await openPage(browser(), width);
    await page.setViewportSize({ width, height: width > 400 ? 720 : 667 });
    await fileWords(page, "cat");
    await slowest(page);
    await fileWords(page, "act");
    await page.click("#play");
    await page.click("#step-forward");
    if (width < 400) await page.click("#show-code");
    await page.selectOption("#code-kind", "pseudo");
    await page.click("#step-forward");
    assert.notEqual(await page.$("#code [data-current]"), null);
    assert.deepEqual(await accessibilityViolations(page), [], `${width} px`);
    await close();
  }
});

test("a first visit shows what to do in a line, and Play offers the steps of the word that landed", async () => {
  const { page, close } = await openPage(browser());
  assert.equal(await page.isVisible("#first-visit"), true);
  assert.match(await page.innerText("#first-visit"), /table size, file a word, then press Play/);
  await fileWords(page, "cat");  // lands at once, at instant
  const [, count] = await stepAt(page);
  assert.equal(await page.textContent("#play"), `Play the ${count} steps of "cat"`);
  await page.click("#play");
  assert.equal(await page.textContent("#play"), "Pause");
  await page.waitForFunction(() => document.getElementById("play")?.getAttribute("aria-pressed") === "false",
                             null, { timeout: 20000 });
  assert.equal(await page.textContent("#play"), `Play the ${count} steps of "cat"`);
  await page.fill("#find", "cat");
  await page.press("#find", "Enter");
  assert.match(await page.textContent("#play") ?? "", /^Play the \d+ steps of finding "cat"$/);
  assert.equal(await page.isVisible("#first-visit"), true);  // for this visit, until it is dismissed
  await page.reload();  // Play was used: the line has done its work
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.isVisible("#first-visit"), false);
  await close();
  // Dismissed, it is not shown again.
  const other = await openPage(browser());
  await other.page.click("#first-visit-done");
  assert.equal(await other.page.isVisible("#first-visit"), false);
  assert.equal(await other.page.evaluate(() => document.activeElement?.id), "word");
  await other.page.reload();
  await other.page.waitForSelector("body[data-ready=true]");
  assert.equal(await other.page.isVisible("#first-visit"), false);
  await other.close();
});

test("the README's pictures of the stage mid-play", { skip: !process.env.UPDATE_GOLDEN }, async () => {
  for (const [width, height, file] of /** @type {const} */ ([[1280, 720, "page-play.png"], [375, 667, "page-play-375.png"]])) {
    const { page, close } = await openPage(browser(), width);
    await page.setViewportSize({ width, height });
    await page.emulateMedia({ reducedMotion: "reduce" });  // each mark drawn as it stands, none fading
    await page.click("#first-visit-done");
    await newTable(page, "10");
    await fileWords(page, "cat dog");
    await slowest(page);
    await fileWords(page, "act");  // to collide with cat in bucket 7
    await page.click("#play");
    for (let i = 0; i < 7; ++i) await page.click("#step-forward");  // the head compared
    await outOfSight(page);
    await page.screenshot({ path: path.join(root, "doc", file), fullPage: false });
    await close();
  }
});
