// The filing rule on the page, in Chromium beside the native programs:
// hashchain's (head) and a map's (chain), each held against a plain model
// word by word, the transcript and its note under chain, a chain filing's
// steps beside fileInChain, the prepared table, the link and undo, and
// axe-core while a chain filing plays.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, chooseSpeed, drawnChains, fileWords, filed, lastListing, newTable,
         openPage, runNatively, wordsOf } from "./support.mjs";

/** @typedef {import("./support.mjs").Page} Page */
/** @typedef {[string, number][][]} Chains */

const browser = browserForTests(before, after);

// A new table of size buckets under hash, filed by rule, through the page's own fields.
/** @param {Page} page @param {number} size @param {string} hash @param {string} rule */
async function newTableBy(page, size, hash, rule) {
  await page.selectOption("#file-rule", rule);
  await newTable(page, size, hash);
}

/** @param {Page} page @param {string} line */
async function type(page, line) {
  await fileWords(page, line);
  await filed(page);
}

// The bucket of each word under hash at size, as hashchain says it: "Your key word hashed to B".
/** @param {number} size @param {string[]} words @param {string} hash */
function bucketsOf(size, words, hash) {
  return [...runNatively(String(size), words, hash).stdout.matchAll(/hashed to (-?\d+)/g)].map((m) => Number(m[1]));
}

// A map of chains, as a textbook files: the chain walked for the word, its
// count raised wherever it stands, a new key linked at the head. Each state
// after a word, and the index of the first word found further down its
// chain, where hashchain, comparing the head alone, would part from it.
/** @param {number} size @param {string[]} words @param {number[]} buckets */
function mapOfChains(size, words, buckets) {
  /** @type {Chains} */
  const chains = Array.from({ length: size }, () => []);
  /** @type {Chains[]} */
  const states = [];
  let parted = -1;
  words.forEach((word, i) => {
    const chain = chains[buckets[i]];
    if (chain !== undefined) {
      const at = chain.findIndex(([key]) => key === word);
      if (at < 0) chain.unshift([word, 1]);
      else chain[at] = [word, chain[at][1] + 1];
      if (at > 0 && parted < 0) parted = i;
    }
    states.push(chains.map((c) => c.map(([key, count]) => /** @type {[string, number]} */ ([key, count]))));
  });
  return { states, parted };
}

const sequences = [
  { size: 3, hash: "myHash", line: "cat act cat dog act tac cat cat" },
  { size: 1, hash: "myHash", line: "a b a c b a a" },
  { size: 10, hash: "myHash2", line: "cat act tac " + "z".repeat(400) + " act god dog cat" },
];

test("each filing rule files as its model: head as hashchain, chain as a map of chains, word by word", async () => {
  const { page, seen, close } = await openPage(browser());
  for (const { size, hash, line } of sequences) {
    const words = wordsOf(line);
    const buckets = bucketsOf(size, words, hash);
    const model = mapOfChains(size, words, buckets);
    for (const rule of ["head", "chain"]) {
      await newTableBy(page, size, hash, rule);
      for (let i = 0; i < words.length; ++i) {
        await type(page, words[i]);
        const expected = rule === "head" ? lastListing(runNatively(String(size), words.slice(0, i + 1), hash).stdout)
          : model.states[i];
        assert.deepEqual(await drawnChains(page), expected, `${rule}, ${hash} at ${size}, after ${i + 1} words`);
        const filedNow = buckets.slice(0, i + 1).filter((b) => b >= 0).length;
        assert.equal(await page.textContent("#filed"), String(filedNow), `${rule}: the words filed`);
      }
      // The transcript is hashchain's: whole by the head rule; by the map's, up to the first word the rules part on.
      const kept = rule === "head" || model.parted < 0 ? words : words.slice(0, model.parted);
      assert.equal((await page.textContent("#transcript")) + "\n", runNatively(String(size), kept, hash).stdout,
                   `${rule}, ${hash} at ${size}: the transcript`);
      const note = await page.textContent("#transcript-note") ?? "";
      if (rule === "chain" && model.parted >= 0) {
        assert.match(note, /^hashchain compares a word with the head alone: this is what hashchain( --hash=myHash2)? writes for the words filed before the first word found further down its chain/);
      } else {
        assert.doesNotMatch(note, /found further down/);
      }
    }
  }
  assert.deepEqual(seen.errors, []);
  await close();
});

// Words filed many at once, as a line typed or a link opened, are drawn as
// each filing leaves its chain: a count risen further down is drawn where
// the map found the word, not at the head.
test("a line of words and a link draw the chains their words filed one by one make, under each rule", async () => {
  const { page, close } = await openPage(browser());
  for (const { size, hash, line } of [{ size: 6, hash: "sum", line: "ab ba ab cat" }, ...sequences]) {
    const words = wordsOf(line);
    const model = mapOfChains(size, words, bucketsOf(size, words, hash)).states.at(-1);
    for (const rule of ["head", "chain"]) {
      const expected = rule === "head" ? lastListing(runNatively(String(size), words, hash).stdout) : model;
      await newTableBy(page, size, hash, rule);
      await type(page, line);
      assert.deepEqual(await drawnChains(page), expected, `${rule}, ${hash} at ${size}: a line`);
      const link = `#size=${size}&hash=${hash}&file-rule=${rule}&words=${words.map(encodeURIComponent).join(",")}`;
      await page.evaluate((fragment) => { location.hash = fragment; }, link);
      await page.waitForFunction((fragment) => location.hash !== fragment, link);  // the table's own link takes its place
      await filed(page);
      assert.deepEqual(await drawnChains(page), expected, `${rule}, ${hash} at ${size}: ${link}`);
    }
  }
  await close();
});

test("a chain filing plays its walk beside fileInChain, each key compared marked, in C++ and in pseudo-code",
     async () => {
  const { page, close } = await openPage(browser());
  await newTableBy(page, 3, "myHash", "chain");
  await type(page, "cat act");
  await chooseSpeed(page, 0);
  await fileWords(page, "cat");
  await page.click("#play");  // pause
  /** @type {(mark: string) => Promise<(string | null)[]>} */
  const marked = (mark) => page.$$eval(`#table .entry.${mark}`, (entries) => entries.map((e) => e.getAttribute("data-key")));
  /** @type {string[]} */
  const codes = [];
  for (;;) {
    const line = await page.$("#code [data-current]");
    const code = line === null ? null : await line.getAttribute("data-step");
    if (code !== null && codes.at(-1) !== code) codes.push(code);
    const [at, count] = [await page.getAttribute("#step", "data-step"), await page.getAttribute("#step", "data-steps")];
    if (code === "chain-count" || Number(at) + 1 >= Number(count)) break;
    await page.click("#step-forward");
  }
  assert.deepEqual(codes.slice(codes.indexOf("hashed")), ["hashed", "chain-walk", "chain-compare", "chain-count"]);
  assert.match(await page.textContent("#code") ?? "", /Filing ChainedTable::fileInChain\(/);
  assert.deepEqual([await marked("compared"), await marked("found")], [["act"], ["cat"]]);
  assert.match(await page.textContent("#step") ?? "",
               /^Its count rises to 2, .* hashchain compares the head alone: it would have filed "cat" as a new head, before "act"\.$/);
  await page.selectOption("#code-kind", "pseudo");
  assert.equal(await page.getAttribute("#code [data-current]", "data-step"), "chain-count");
  assert.match(await page.textContent("#code") ?? "", /file in the chain\(word, b\):/);
  await page.selectOption("#code-kind", "cpp");
  await close();
});

test("the prepared map, Next, its link and undo: the rule in the field, the legend and the pending note", async () => {
  const { page, close } = await openPage(browser());
  await page.selectOption("#samples", { label: "A map counts a word wherever it stands" });
  await filed(page);
  assert.equal(await page.inputValue("#file-rule"), "chain");
  assert.match(await page.textContent("#sample-lesson") ?? "", /the second cat, found further down, raises the count/);
  assert.equal(await page.textContent("#rule-legend"), "A word stands in its chain once: a filing walks the chain for it.");
  assert.deepEqual((await drawnChains(page))[0], [["act", 1], ["cat", 1]]);
  assert.equal(await page.textContent("#next"), 'Next: file "cat"');
  await page.click("#next");
  await filed(page);
  assert.deepEqual((await drawnChains(page))[0], [["act", 1], ["cat", 2]]);
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("3", ["cat act"], "myHash").stdout);
  await page.click("#copy-link");
  const href = (await page.getAttribute("#link", "href")) ?? "";
  assert.match(href, /#size=3&hash=myHash&mode=watch&file-rule=chain&ops=cat,act,planned:cat$/);
  const opened = await openPage(browser(), 1280, href);
  await filed(opened.page);
  assert.equal(await opened.page.inputValue("#file-rule"), "chain");
  assert.deepEqual(await drawnChains(opened.page), await drawnChains(page));
  await opened.close();
  await page.click("#undo");
  assert.deepEqual((await drawnChains(page))[0], [["act", 1], ["cat", 1]]);
  assert.equal(await page.textContent("#next"), 'Next: file "cat"');
  assert.match(await page.textContent("#transcript-note") ?? "",
               /^What hashchain writes .* hashchain compares a word with the head alone: it files as this table does until/);
  // Another rule chosen is pending until New table makes it.
  await page.selectOption("#file-rule", "head");
  assert.equal(await page.textContent("#pending"), "In use: 3 buckets under myHash, filed by the rule chain. Press New "
                                                   + "table for a table of the size, hash and filing rule above.");
  await page.click("#new-table");
  assert.equal(await page.isHidden("#pending"), true);
  assert.equal(await page.textContent("#rule-legend"),
               "A word can stand in its chain twice: a filing compares the head alone.");
  await close();
});

test("axe-core finds nothing under chain, while a chain filing plays, at 1280 and 375 px", async () => {
  for (const width of [1280, 375]) {
    const { page, close } = await openPage(browser(), width);
    await newTableBy(page, 3, "myHash", "chain");
    await type(page, "cat act");
    await chooseSpeed(page, 0);
    await fileWords(page, "cat");
    await page.click("#play");
    for (let i = 0; i < 5; ++i) await page.click("#step-forward");
    assert.deepEqual(await accessibilityViolations(page), [], width + " px, mid-play");
    await close();
  }
});
