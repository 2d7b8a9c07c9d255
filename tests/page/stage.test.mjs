// The stage, in Chromium: at a desk, at a projector and on a phone, a word,
// a find, a delete and a growth played step by step with the step's sentence, Play, Forward,
// the bucket row and the code line in sight at every step and the page
// never scrolled between steps; the code's lines never cut; the
// pseudo-code's line moving with the steps and kept across a reload; the
// sentence for a word further down its chain; presenting, with the forms
// at hand and type that fills the screen, the table whole in its box; the
// room the table has at a desk, and each row's chain length; and what a
// first visit is shown.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, fileWords, filed, hashNames, newTable, openPage, outOfSight, pageUrl,
         root, stepAt, stepThroughInSight } from "./support.mjs";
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

// The rows of the table's box not wholly in sight, across as well as down,
// each by its bucket, and the box itself when it scrolls.
/** @param {Page} page */
function rowsCut(page) {
  return page.$eval("#table", (box) => {
    const r = box.getBoundingClientRect();
    const [top, left] = [r.top + box.clientTop, r.left + box.clientLeft];
    const [bottom, right] = [Math.min(innerHeight, top + box.clientHeight), Math.min(innerWidth, left + box.clientWidth)];
    const cut = [.../** @type {NodeListOf<HTMLElement>} */ (box.querySelectorAll(".bucket"))].filter((row) => {
      const at = row.getBoundingClientRect();
      return at.top < top - 0.5 || at.bottom > bottom + 0.5 || at.left < left - 0.5 || at.right > right + 0.5;
    }).map((row) => "#" + row.dataset.bucket);
    const scrolls = box.scrollHeight > box.clientHeight || box.scrollWidth > box.clientWidth;
    return scrolls ? [...cut, "the box scrolls"] : cut;
  });
}

// A fresh page at 1280x720 presenting the prepared table of that label.
/** @param {string} label */
async function presentingSample(label) {
  const opened = await openPage(browser());
  await opened.page.setViewportSize({ width: 1280, height: 720 });
  await opened.page.selectOption("#samples", { label });
  await filed(opened.page);
  await opened.page.click("#present");
  return opened;
}

test("presenting, a word is filed, found and deleted and the table grown from the stage, a prepared table's lesson " +
     "on it while that table is in use; the code can give the table the width, and Escape in a field ends presenting",
     async () => {
  const { page, close } = await presentingSample("Anagrams under myHash2");
  const work = ["#word", "#file-words", "#find", "#find-word", "#delete", "#delete-word", "#grow-now", "#sample-lesson"];
  const notAtHand = () => page.evaluate((selectors) => selectors.filter((selector) => {
    const found = /** @type {HTMLElement} */ (document.querySelector(selector));
    const { top, bottom, left, right } = found.getBoundingClientRect();
    const hit = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);
    return !document.getElementById("stage")?.contains(found) || top < 0 || bottom > innerHeight || left < 0 ||
           right > innerWidth || hit === null || !found.contains(hit);
  }), work);
  assert.deepEqual(await notAtHand(), []);
  assert.match(await page.innerText("#sample-lesson"), /every anagram lands in one bucket/);
  // Typed into a field, Space is the field's, not the player's.
  await page.click("#word");
  await page.keyboard.type("owl emu");
  assert.equal(await page.inputValue("#word"), "owl emu");
  assert.equal(await page.getAttribute("#play", "aria-pressed"), "false");
  await page.keyboard.press("Enter");
  assert.equal(await page.textContent("#filed"), "11");
  await page.fill("#find", "cat");
  await page.press("#find", "Enter");
  assert.match(await page.textContent("#step") ?? "", /^cat: found after comparing \d keys?\.$/);
  await page.fill("#delete", "dog");
  await page.press("#delete", "Enter");
  assert.equal(await page.getAttribute("#delete-result", "data-outcome"), "unlinked");
  await page.click("#grow-now");
  assert.equal(await page.getAttribute("#table", "data-size"), "20");
  assert.equal(await page.isChecked("#present"), true);
  assert.deepEqual(await notAtHand(), []);
  assert.deepEqual(await accessibilityViolations(page), []);
  // Without the code, the table takes the stage's width.
  await page.click("#present-code");
  assert.equal(await page.isVisible("#code"), false);
  const [table, stage] = await Promise.all(["#table", "#stage"].map((id) => page.$eval(id, (e) => e.clientWidth)));
  assert.ok(table >= stage - 4, `the table is ${table} px of ${stage}`);
  await page.click("#present-code");
  assert.equal(await page.isVisible("#code"), true);
  // Escape in a field: the forms back in their places, the focus still in the field.
  await page.click("#delete");
  await page.keyboard.press("Escape");
  assert.equal(await page.isChecked("#present"), false);
  assert.deepEqual(await page.evaluate((selectors) => selectors.filter((selector) =>
    document.querySelector(selector)?.closest(".controls, .share-view") === null), work), []);
  assert.equal(await page.evaluate(() => document.activeElement?.id), "delete");
  // Another table: the lesson goes with its own.
  await newTable(page, "10");
  assert.equal(await page.textContent("#sample-lesson"), "");
  assert.equal(await page.inputValue("#samples"), "");
  await close();
});

// A table under myHash2 whose bucket of stone holds its five anagrams, and
// words in other buckets: seton, filed from the stage, makes a chain of six
// short words, the last marked as landed.
const anagramsOfStone = "cat,dog,hello,world,apple,pear,plum,kiwi,lime,fig,date,ant,bee,cow,elk,stone,notes,onset,tones,steno";
const presentedScreens = /** @type {const} */ ([
  { width: 1920, height: 1080, size: 17, sentence: 38, key: 28 },
  { width: 1280, height: 720, size: 31, sentence: 24, key: 11 },
]);

// The shown items of the stage's bar that stand on a line of their own below its first.
/** @param {Page} page */
function barWrapped(page) {
  return page.$$eval(".stage-bar > *", (items) => {
    const shown = items.filter((item) => item.getClientRects().length > 0).map((item) => item.getBoundingClientRect());
    const firstBottom = Math.min(...shown.map((r) => r.bottom));
    return items.filter((item) => item.getClientRects().length > 0 && item.getBoundingClientRect().top >= firstBottom)
      .map((item) => item.id || item.className);
  });
}

for (const { width, height, size, sentence, key } of presentedScreens) {
  test(`presenting at ${width}x${height}, the sentence at ${sentence} px or more, the keys at ${key} or more, a table ` +
       `of ${size} buckets and its chain of six words are whole in their box at every step, the code beside them, ` +
       "the bar on one line with a plan's Next", async () => {
    const { page, close } = await openPage(browser(), width,
                                           `${pageUrl}#size=${size}&hash=myHash2&words=${anagramsOfStone}&plan=grow:double`);
    await page.setViewportSize({ width, height });
    await page.click("#present");
    await slowest(page);
    assert.equal(await page.textContent("#next"), "Next: grow by double");
    assert.deepEqual(await barWrapped(page), []);
    await fileWords(page, "seton");
    if ((await page.getAttribute("#play", "aria-pressed")) === "true") await page.click("#play");
    /** @type {string[]} */
    const problems = [];
    for (let [at, count] = await stepAt(page); at < count; [at, count] = await stepAt(page)) {
      const sizes = await page.evaluate(() => ["#step", "#table .entry"].map((selector) =>
        parseFloat(getComputedStyle(/** @type {Element} */ (document.querySelector(selector))).fontSize)));
      const seen = [...await rowsCut(page), ...await outOfSight(page)];
      if (sizes[0] < sentence || sizes[1] < key) seen.push(`the sentence at ${sizes[0]} px, the keys at ${sizes[1]}`);
      if (seen.length > 0) problems.push(`step ${at}: ${seen.join(", ")}`);
      if (at === count - 1) break;
      await page.click("#step-forward");
    }
    assert.deepEqual(problems, []);
    assert.equal(await page.$$eval("#table .bucket.landed .entry", (entries) => entries.length), 6);
    await close();
  });
}

test("presenting at 1280 and 1920 px the bar keeps to one line with a long word's Next, cut, its whole text its name",
     async () => {
  const word = "supercalifragilisticexpialidocious";
  for (const { width, height } of presentedScreens) {
    const { page, close } = await openPage(browser(), width, `${pageUrl}#size=7&hash=myHash&plan=${word},cat`);
    await page.setViewportSize({ width, height });
    await page.click("#present");
    assert.deepEqual(await barWrapped(page), [], `${width}x${height}`);
    const next = await page.$eval("#next", (button) => ({ text: button.textContent ?? "", title: button.getAttribute("title"),
                                                          cut: button.scrollWidth > button.clientWidth }));
    assert.match(next.text, /^Next: file "supercalifragilistic/);
    assert.deepEqual(next, { text: next.text, title: next.text, cut: true }, `${width}x${height}`);
    assert.equal(await page.getByRole("button", { name: next.text, exact: true }).count(), 1);
    await close();
  }
});

test("presenting at 1280x720, the lesson of myHash doubled from 16 leaves the 32 buckets it grows to whole in their box",
     async () => {
  const { page, close } = await presentingSample("myHash doubled from 16: the first byte still decides");
  while (await page.isEnabled("#next")) {
    await page.click("#next");
    await filed(page);
  }
  assert.equal(await page.getAttribute("#table", "data-size"), "32");
  assert.match(await page.innerText("#sample-lesson"), /the table doubles to 32/);
  assert.deepEqual(await rowsCut(page), []);
  await close();
});

test("presenting at 1280x720 and 1920x1080, a growth's two tables are drawn at one scale, that of the larger, rows level",
     async () => {
  for (const [width, height] of [[1280, 720], [1920, 1080]]) {
    const { page, close } = await openPage(browser());
    await page.setViewportSize({ width, height });
    await newTable(page, "16");
    await fileWords(page, "cat dog act tac hen");
    await filed(page);
    await page.click("#present");
    await slowest(page);
    await page.click("#grow-now");
    await page.click("#play");  // paused
    while (await page.isHidden("#table-old")) await page.click("#step-forward");
    await page.click("#step-forward");  // a node moved
    const scales = await page.evaluate(() => ["table-old", "table"].map((id) => {
      const rows = [.../** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll(`#${id} .bucket`))];
      return { keys: rows.map((row) => getComputedStyle(row).fontSize), tops: rows.slice(0, 16).map((row) => row.getBoundingClientRect().top) };
    }));
    const [old, now] = scales;
    assert.equal(now.keys.length, 32);
    assert.deepEqual([...new Set([...old.keys, ...now.keys])].length, 1, `${width}x${height}: ${old.keys[0]} and ${now.keys[0]}`);
    assert.deepEqual(old.tops, now.tops, `${width}x${height}: the rows level`);
    await close();
  }
});

test("a reload mid-lecture goes on presenting, the code as it was, and a delete played when it came says its result",
     async () => {
  const { page, close } = await openPage(browser());
  await page.setViewportSize({ width: 1280, height: 720 });
  await newTable(page, "7");
  await fileWords(page, "cat dog act");
  await filed(page);
  await page.click("#present");
  await page.click("#present-code");  // the code hidden
  await slowest(page);
  await page.fill("#delete", "cat");
  await page.press("#delete", "Enter");
  assert.equal(await page.textContent("#delete-result"), "");  // mid-play: not yet reached
  /** @param {boolean} code */
  const presentingAfterReload = async (code) => {
    await page.reload();
    await page.waitForSelector("body[data-ready=true]");
    await filed(page);
    return { presenting: await page.evaluate(() => document.body.classList.contains("presenting")),
             switch: await page.isChecked("#present"), code: await page.isChecked("#present-code") === code };
  };
  assert.deepEqual(await presentingAfterReload(false), { presenting: true, switch: true, code: true });
  const result = await page.textContent("#delete-result") ?? "";
  assert.match(result, /^"cat" found after comparing \d+ keys?: its count falls to 0, and its node is unlinked\.$/);
  assert.match(await page.textContent("#step") ?? "", /unlink/i);
  await page.keyboard.press("Escape");
  assert.deepEqual(await presentingAfterReload(true), { presenting: false, switch: false, code: true });
  await close();
});

test("at 1024x768 the table's box shows 14 rows of a table of 20 on the first screen, each with its chain's length",
     async () => {
  const { page, close } = await openPage(browser(), 1024);
  await page.setViewportSize({ width: 1024, height: 768 });
  await newTable(page, "20");
  await fileWords(page, "cat dog act tac god hello world apple pear plum kiwi lime fig date cat");
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  const rows = await page.$$eval("#table .bucket", (all) => {
    const box = /** @type {HTMLElement} */ (document.getElementById("table")).getBoundingClientRect();
    return all.map((row) => {
      const length = /** @type {HTMLElement} */ (row.querySelector(".length"));
      const [at, shown] = [row.getBoundingClientRect(), length.getBoundingClientRect()];
      return { whole: at.top >= box.top && at.bottom <= Math.min(box.bottom, innerHeight), entries: row.getAttribute("data-entries"),
               length: length.textContent, shown: shown.width > 0 && shown.left >= at.left && shown.right <= at.right,
               hidden: length.getAttribute("aria-hidden"), name: row.getAttribute("aria-label") };
    });
  });
  assert.ok(rows.filter((row) => row.whole).length >= 14, `${rows.filter((row) => row.whole).length} rows in sight`);
  for (const row of rows) {
    const entries = Number(row.entries);
    assert.equal(row.length, entries > 0 ? "\u00D7" + entries : "", row.name ?? "");
    assert.ok(row.shown || entries === 0, row.name ?? "");
    assert.equal(row.hidden, "true");  // the row's name says it
    assert.match(row.name ?? "", entries > 0 ? new RegExp(`, ${entries} entr(y|ies)$`) : /, empty$/);
  }
  // The lengths change as a chain does: a word filed at the head, then taken back.
  const bucket = await page.$eval('#table [data-key="hello"]', (entry) => entry.closest("[data-bucket]")?.getAttribute("data-bucket"));
  const lengthOf = () => page.textContent(`#table [data-bucket="${bucket}"] .length`);
  const before = await lengthOf();
  await fileWords(page, "hello");
  assert.notEqual(await lengthOf(), before);
  await page.click("#undo");
  assert.equal(await lengthOf(), before);
  await close();
});

// Each result and message line above the stage takes one line where the
// stage shares the first screen, its whole text kept as its title.
test("at 1024x768 the lines a find, a delete and a load factor say above the stage keep to one line each",
     async () => {
  const { page, close } = await openPage(browser(), 1024);
  await page.setViewportSize({ width: 1024, height: 768 });
  await page.click("#first-visit-done");
  await newTable(page, "20");
  await fileWords(page, "cat dog act tac hen bee");
  await filed(page);
  const top = () => page.$eval("#stage", (stage) => stage.getBoundingClientRect().top);
  const clean = await top();
  /** @type {[string, string][]} */
  const typed = [["#find", "x".repeat(80)], ["#delete", "y".repeat(80)], ["#grow-at", "abc"]];
  for (const [field, text] of typed) {
    await page.fill(field, text);
    await page.press(field, "Enter");
  }
  await page.focus("#word");  // where a word is typed, to watch it land
  const lines = await page.$$eval(".controls .one-line", (shown) => shown.filter((line) => line.getClientRects().length > 0).map((line) => ({
    id: line.id, lines: Math.round(line.getBoundingClientRect().height / parseFloat(getComputedStyle(line).lineHeight)),
    titled: line.getAttribute("title") === line.textContent,
  })));
  assert.deepEqual(lines, ["delete-result", "grow-message"].map((id) => ({ id, lines: 1, titled: true })));
  // The find's line, said once its walk was done, is gone with the delete, which drew the table anew.
  assert.ok(await top() - clean <= 2 * 30, `the stage moved down ${await top() - clean} px`);  // two lines, each with its gap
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
  for (const [width, height, file, present] of /** @type {const} */ ([[1280, 720, "page-play.png", false],
    [375, 667, "page-play-375.png", false], [1280, 720, "page-present.png", true]])) {
    const { page, close } = await openPage(browser(), width);
    await page.setViewportSize({ width, height });
    await page.emulateMedia({ reducedMotion: "reduce" });  // each mark drawn as it stands, none fading
    await page.click("#first-visit-done");
    await newTable(page, "10");
    await fileWords(page, "cat dog");
    await slowest(page);
    if (present) await page.click("#present");
    await fileWords(page, "act");  // to collide with cat in bucket 7, from the stage when presenting
    await page.click("#play");
    for (let i = 0; i < 7; ++i) await page.click("#step-forward");  // the head compared
    await outOfSight(page);
    await page.screenshot({ path: path.join(root, "doc", file), fullPage: false });
    await close();
  }
});
