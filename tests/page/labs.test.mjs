// The labs in Chromium, against the native programs: the words that
// collide with a word, each in its bucket as hashchain-explain reduces it;
// a flood, whose figures are hashchain-compare's for the words it offers;
// and the cost of a lookup against the load, each point's hit
// hashchain-compare's lookup_cost for those words at that size.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { after, before, test } from "node:test";

import {
  accessibilityViolations, browserForTests, compareNatively, downloaded, fileWords, filed, newTable, openPage, root,
  runNatively, transcriptOf, wordsOf,
} from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);

// The bucket hashchain-explain gives word under hash at size: its line
// "HASH(W, N) = ... = R".
/** @param {string} word @param {string} hash @param {number} size */
function bucketNatively(word, hash, size) {
  const run = spawnSync(path.join(root, process.env.HASHCHAIN_BUILD ?? "build", "hashchain-explain"),
                        ["-n", String(size), "--hash=" + hash, "--", word]);
  const line = run.stdout.toString("utf8").split("\n").find((l) => l.startsWith(hash + "(") && l.includes(", " + size + ")"));
  assert.ok(line !== undefined, "hashchain-explain reduces " + word);
  return Number(line.slice(line.lastIndexOf("= ") + 2));
}

// The row of hashchain-compare --csv -n size for words, as a record of its columns.
/** @param {string[]} words @param {string} hash @param {number} size */
function csvNatively(words, hash, size) {
  const run = compareNatively(["--csv", "--hash=" + hash, "-n", String(size)], words.join("\n") + "\n");
  const [header, row] = run.stdout.trim().split("\n").map((line) => line.split(","));
  return Object.fromEntries(header.map((column, i) => [column, row[i]]));
}

/** @param {Page} page @param {string} word */
async function collisionsOf(page, word) {
  await page.fill("#collide-word", word);
  await page.$eval("#collide-said", (said) => { said.textContent = ""; });
  await page.click("#collide-find");
  await page.waitForFunction(() => document.getElementById("collide-said")?.textContent !== "");
  return page.$$eval("#collisions li", (items) => items.map((li) => ({ word: li.dataset.word ?? "", cause: li.dataset.cause ?? "" })));
}

test("each cause where it is known, every word in the word's bucket as hashchain-explain reduces it", async () => {
  const { page, seen, close } = await openPage(browser());
  for (const { size, hash, word, known, cause } of [
    { size: 10, hash: "myHash2", word: "cat", known: "act", cause: "bytes" },
    { size: 31, hash: "poly31", word: "Aa", known: "BB", cause: "pairs" },
    { size: 1024, hash: "fnv1a", word: "cat", known: "", cause: "search" },
  ]) {
    await newTable(page, size, hash);
    const found = await collisionsOf(page, word);
    assert.ok(found.length > 0 && found.length <= 20, hash);
    if (known !== "") assert.ok(found.some((w) => w.word === known && w.cause === cause), `${known} for ${word} under ${hash}`);
    else assert.ok(found.every((w) => w.cause === cause), "fnv1a's are found by search alone");
    const bucket = bucketNatively(word, hash, size);
    for (const w of found) assert.equal(bucketNatively(w.word, hash, size), bucket, `${w.word} under ${hash} at ${size}`);
    assert.match(await page.textContent("#collide-said") ?? "", new RegExp(`lands in bucket ${bucket} of `));
    assert.ok(Number(await page.getAttribute("#collide-search", "data-tried")) > 0);
    assert.ok(await page.$(`#collide-why li[data-cause=${cause}]`), "the cause's sentence");
  }
  // The words listed filed into the table, a filing each, as hashchain files them; Undo takes the last back.
  const listed = await page.$$eval("#collisions li", (items) => items.map((li) => li.dataset.word ?? ""));
  await page.click("#collide-file");
  await filed(page);
  assert.equal(await page.textContent("#filed"), String(listed.length));
  const { bytes } = await downloaded(page, "#download-transcript");  // of the filings alone, which the dialogue writes
  assert.equal(bytes.toString("utf8"), runNatively("1024", listed, "fnv1a").stdout);
  await page.click("#undo");
  assert.equal(await page.textContent("#filed"), String(listed.length - 1));
  assert.deepEqual(seen.errors, []);
  await close();
});

test("a flood of 1,000 at 1,024 buckets: one bucket, its lookups hashchain-compare's, beside random words", async () => {
  const { page, seen, close } = await openPage(browser());
  await newTable(page, 1024, "myHash");
  await page.fill("#flood", "1000");
  await page.click("#flood-start");
  await page.waitForFunction(() => document.getElementById("flood-result")?.dataset.flood !== "");
  const result = await page.$eval("#flood-result", (box) => ({ ...box.dataset }));
  const chosen = wordsOf((await downloaded(page, "#flood-download-chosen")).bytes.toString("utf8"));
  const random = wordsOf((await downloaded(page, "#flood-download-random")).bytes.toString("utf8"));
  assert.equal(chosen.length, 1000);
  assert.equal(random.length, 1000);
  const flooded = csvNatively(chosen, "myHash", 1024);
  assert.equal(flooded.keys, "1000");
  assert.equal(flooded.used, "1");  // every word in one bucket
  assert.equal(result.flood, flooded.lookup_cost);
  assert.equal(result.flood, "500.5");
  assert.equal(result.random, csvNatively(random, "myHash", 1024).lookup_cost);
  assert.equal(Number(result.bucket), bucketNatively(chosen[999], "myHash", 1024));
  assert.ok(Number(result.floodMs) >= 0 && Number(result.randomMs) >= 0);
  assert.deepEqual(seen.errors, []);
  await close();
});

test("a flood stopped offers and says the words it filed; its table's buckets are counted as the sentence counts them",
     async () => {
  const { page, seen, close } = await openPage(browser());
  // poly31's words chosen are made at once, by trading neighbouring bytes; filed into one chain by a map's
  // rule, 100,000 would take minutes.
  await newTable(page, 2147483647, "poly31");
  await page.fill("#flood", "100000");
  await page.click("#flood-start");
  await page.waitForFunction(() => /filing the words chosen: [1-9]/.test(document.getElementById("flood-progress-text")?.textContent ?? ""));
  await page.click("#flood-stop");
  await page.waitForFunction(() => document.getElementById("flood-result")?.dataset.flood !== "");
  const result = await page.$eval("#flood-result", (box) => ({ ...box.dataset }));
  const chosen = wordsOf((await downloaded(page, "#flood-download-chosen")).bytes.toString("utf8"));
  assert.ok(chosen.length > 0 && chosen.length < 100000, String(chosen.length));
  assert.equal(result.flood, csvNatively(chosen, "poly31", 2147483647).lookup_cost);
  const said = await page.textContent("#flood-result p") ?? "";
  assert.ok(said.startsWith(`${chosen.length.toLocaleString("en")} of the 100,000 words asked for were filed in bucket `), said);
  assert.ok(said.endsWith(` and ${(chosen.length - 1).toLocaleString("en")} made by trading neighbouring bytes.`), said);
  assert.equal(await page.isDisabled("#flood-download-random"), true, "no word made up at random was filed");
  assert.equal(await page.textContent("#flood-result thead th"), "in a table of 2,147,483,647 buckets");
  await newTable(page, 1, "sum");
  await page.fill("#flood", "10");
  await page.click("#flood-start");
  await page.waitForFunction(() => /^10 words chosen land in bucket 0 of 1 bucket /.test(document.querySelector("#flood-result p")?.textContent ?? ""));
  assert.equal(await page.textContent("#flood-result thead th"), "in a table of 1 bucket");
  assert.deepEqual(seen.errors, []);
  await close();
});

test("the cost of a lookup against the load: each point's hit and miss as hashchain-compare measures its words", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, 10, "myHash");
  const words = Array.from({ length: 60 }, (_, i) => "w" + (i * 7919 % 1000)).concat(["w0", "cat", "dog"]);
  await fileWords(page, words.join(" "));
  await filed(page);
  await page.click("#cost-draw");
  const points = await page.$$eval("#cost-plot [data-rule]", (marks) => marks.map((m) => ({
    rule: m.getAttribute("data-rule"), size: Number(m.getAttribute("data-size")), keys: Number(m.getAttribute("data-keys")),
    hit: m.getAttribute("data-hit"), miss: Number(m.getAttribute("data-miss")),
  })));
  const distinct = [...new Set(words)];
  assert.deepEqual([...new Set(points.map((p) => p.rule))], ["double", "double+1", "prime"]);
  assert.ok(points.some((p) => p.keys === distinct.length), "the end is measured");
  for (const point of points) {
    const row = csvNatively(distinct.slice(0, point.keys), "myHash", point.size);
    assert.equal(point.hit, row.lookup_cost, `${point.rule} at ${point.size}, ${point.keys} keys`);
    assert.equal(point.miss, (Number(row.keys) - Number(row.negative)) / point.size);
  }
  assert.equal(await page.$$eval("#cost-body tr", (rows) => rows.length), points.length);
  assert.ok(await page.$("#cost-plot svg[role=img] title"));
  await close();
});

test("the labs, filled, have no accessibility violation, wide and narrow", async () => {
  for (const width of [1280, 375]) {
    const { page, close } = await openPage(browser(), width);
    await newTable(page, 10, "myHash2");
    await collisionsOf(page, "cat");
    await page.fill("#flood", "200");
    await page.click("#flood-start");
    await page.waitForFunction(() => document.getElementById("flood-result")?.dataset.flood !== "");
    await fileWords(page, "cat dog act tac bird fish");
    await filed(page);
    await page.click("#cost-draw");
    assert.deepEqual(await accessibilityViolations(page), [], `at ${width} pixels`);
    await close();
  }
});

/** @param {Page} page @param {string} words @param {string} sizes @param {string[]} hashes */
async function measureWords(page, words, sizes, hashes) {
  await page.fill("#words-text", words);
  for (const box of await page.$$("input[name=compare-hash]")) {
    if (hashes.includes(await box.getAttribute("value") ?? "")) await box.check();
    else await box.uncheck();
  }
  await page.fill("#sizes", sizes);
  await page.click("#measure");
  await page.waitForFunction(() => document.getElementById("report")?.getAttribute("aria-busy") === "false");
}

/** @param {Page} page @param {string} control */
async function openFrom(page, control) {
  await page.$eval("#open-note", (note) => { note.textContent = ""; });
  await page.click(control);
  await page.waitForFunction(() => document.getElementById("open-note")?.textContent !== "");
  await filed(page);
}

test("a size opened from a sweep is hashchain's table of the list's distinct words at that size", async () => {
  const { page, seen, close } = await openPage(browser());
  const words = "cat dog act tac bird fish rat mouse horse cat dog Aa BB cat zebra";
  const distinct = [...new Set(wordsOf(words))];
  await measureWords(page, words, "5-8,31", ["myHash", "myHash2", "poly31"]);
  for (const { control, size, hash } of [
    { control: "#report [data-open-size='7'][data-open-hash='myHash2']", size: 7, hash: "myHash2" },
    { control: "#picture [data-open-size='31'][data-open-hash='poly31']", size: 31, hash: "poly31" },
  ]) {
    await openFrom(page, control);
    assert.equal(await page.getAttribute("#table", "data-size"), String(size));
    assert.equal(await page.inputValue("#hash"), hash);
    assert.equal(await page.textContent("#filed"), String(distinct.length));
    const { bytes } = await downloaded(page, "#download-transcript");
    assert.equal(bytes.toString("utf8"), runNatively(String(size), distinct, hash).stdout, `${size} under ${hash}`);
    const lookupCost = await page.getAttribute("#figures-body tr[data-figure=lookup_cost]", "data-value");
    assert.equal(lookupCost, csvNatively(distinct, hash, size).lookup_cost);
    assert.match(await page.textContent("#open-note") ?? "", new RegExp(`list's ${distinct.length} distinct words`));
  }
  // With a list measured, the labs work on its words: the search tries them, the cost files them.
  const found = await collisionsOf(page, "cat");
  assert.match(await page.textContent("#collide-search") ?? "", /words of the word list/);
  assert.ok(found.some((f) => f.cause === "search"));
  assert.ok(Number(await page.getAttribute("#collide-search", "data-tried")) <= distinct.length);
  for (const w of found.filter((f) => f.cause === "search")) assert.ok(distinct.includes(w.word), w.word);
  await page.click("#cost-draw");
  await page.waitForFunction(() => /word list/.test(document.getElementById("cost-said")?.textContent ?? ""));
  const last = await page.$eval("#cost-plot [data-rule=prime]:last-of-type", (m) => [m.getAttribute("data-size"), m.getAttribute("data-keys"), m.getAttribute("data-hit")]);
  assert.equal(last[1], String(distinct.length));
  assert.equal(last[2], csvNatively(distinct, "poly31", Number(last[0])).lookup_cost);
  assert.deepEqual(await accessibilityViolations(page), []);
  // A size beyond the controls' reach, from the open form; and one never measured is refused.
  await page.fill("#open-size", "9");
  await page.click("#open-table");
  assert.match(await page.textContent("#open-message") ?? "", /9 is no size measured/);
  assert.deepEqual(seen.errors, []);
  await close();
});

test("a size opened from a list of more than 100,000 words files the first 100,000 and says so, its progress and "
     + "Stop in view while it files, then the stage", async () => {
  const { page, close } = await openPage(browser());
  const words = Array.from({ length: 100005 }, (_, i) => "w" + i).join(" ");
  await measureWords(page, words, "7,100003", ["myHash"]);
  await openFrom(page, "#report [data-open-size='100003'][data-open-hash='myHash']");
  assert.equal(await page.textContent("#filed"), "100000");
  assert.match(await page.textContent("#open-note") ?? "", /the first 100,000 of the list's 100,005 distinct words/);
  // At 7 buckets the filing takes a while: at each frame while it files, the word form that holds its progress
  // and Stop is in view, and so are they once they show.
  await page.$eval("#compare-heading", (heading) => heading.scrollIntoView());
  await page.evaluate(() => {
    const frames = /** @type {boolean[]} */ ([]);
    Object.assign(window, { filingInView: frames });
    /** @param {string} id */
    const inView = (id) => {
      const box = document.getElementById(id)?.getBoundingClientRect();
      return box !== undefined && box.top >= 0 && box.bottom <= innerHeight;
    };
    const look = () => {
      const busy = document.getElementById("word-form")?.getAttribute("aria-busy") === "true";
      const shown = !document.getElementById("filing-progress")?.hidden;
      if (busy) frames.push(inView("word-form") && (!shown || (inView("filing-progress") && inView("stop-filing"))));
      if (busy || frames.length === 0) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await openFrom(page, "#report [data-open-size='7'][data-open-hash='myHash']");
  const frames = await page.evaluate(() => /** @type {{filingInView: boolean[]}} */ (/** @type {unknown} */ (window)).filingInView);
  assert.ok(frames.length > 0, "frames drawn while it files");
  assert.equal(frames.filter((inView) => !inView).length, 0, `frames of ${frames.length} with the filing out of view`);
  assert.ok(Math.abs(await page.$eval("#stage", (stage) => stage.getBoundingClientRect().top)) < 1, "the stage, once filed");
  await close();
});
