// The page asks before it shows, in Chromium beside the native programs: a
// prediction judged and its slip named, the table's figures against
// hashchain-compare's CSV, a link that carries the table byte for byte, and
// the prepared tables' lessons.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import http from "node:http";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, chainsOf, chooseSpeed, compareNatively, downloaded, fileWords, filed,
         loadModule, newTable, openPage, pagePath, pageUrl, runNatively } from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);
const hashchain = await loadModule();

// A few of the slips, through the page's own question: a number typed, the
// no-bucket choice ticked, a slip named, an ambiguous one. Every slip the
// module names is tested natively (tests/tutor/predict_test.cpp).
/** @typedef {{word: string, size: number, hash: string, answer: string, slip?: string, said?: string, right?: boolean}} Asked */
/** @type {Asked[]} */
const slips = [
  { word: "cat", size: 10, hash: "myHash", answer: "7627107", slip: "forgot-mod" },
  { word: "\u00e9", size: 11, hash: "myHash", answer: "9", slip: "unsigned-bytes" },  // the bytes C3 A9
  // The wrapped square read unsigned is the square that never wrapped: two slips give 9.
  { word: "z".repeat(400), size: 10, hash: "myHash2", answer: "9", slip: "ambiguous" },
  { word: "cat", size: 7, hash: "myHash2", answer: "no bucket", slip: "none-for-a-bucket",
    said: 'Not quite: "cat" has a bucket: it lands in bucket 0. Its square, 99225, does not wrap, and a square that '
      + "does not wrap is never below 0: every such word has a bucket." },
];

test("a wrong prediction names the slip that gives it; a right one, and no bucket for myHash2, are right; the score counts",
     async () => {
  const { page, close } = await openPage(browser());
  await page.check("#predict");
  let asked = 0, right = 0;
  for (const row of [...slips, { word: "cat", size: 10, hash: "myHash", answer: "7", right: true },
                     { word: "z".repeat(400), size: 10, hash: "myHash2", answer: "no bucket", right: true }]) {
    await newTable(page, String(row.size), row.hash);
    await fileWords(page, row.word);
    assert.equal(await page.isVisible("#asking"), true);
    assert.equal(await page.textContent("#filed"), "0");  // the word waits for its prediction
    if (row.answer === "no bucket") await page.check("#no-bucket");
    else await page.fill("#prediction", row.answer);
    await page.click("#check");
    await filed(page);
    ++asked;
    right += row.right ? 1 : 0;
    const label = row.word.slice(0, 12) + " " + row.hash + " " + row.answer;
    assert.equal(await page.getAttribute("#verdict", "data-right"), String(row.right === true), label);
    assert.equal(await page.getAttribute("#verdict", "data-slip"), row.slip ?? "", label);
    if (row.said) assert.equal(await page.textContent("#verdict"), row.said, label);
    assert.equal((await page.textContent("#transcript")) + "\n", runNatively(String(row.size), [row.word], row.hash).stdout);
  }
  assert.equal(await page.textContent("#score"), `Right: ${right} of ${asked}`);
  await close();
});

test("a reduce question shows the hash's value and asks for its bucket, judged right and wrong with its slip; the "
     + "link keeps the kind; axe-core finds nothing", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "7");
  await page.check("#predict");
  await page.selectOption("#predict-kind", "reduce");
  await fileWords(page, "act dog");
  assert.equal(await page.textContent("#question"), "The fold of act is 7627617. Which bucket at 7?");
  const violations = { asking: await accessibilityViolations(page), verdict: /** @type {string[]} */ ([]) };
  await page.fill("#prediction", "4");
  await page.click("#check");
  assert.equal(await page.textContent("#verdict"), 'Right: 7627617 mod 7 = 4: "act" lands in bucket 4.');
  await page.waitForFunction(() => document.getElementById("question")?.textContent?.startsWith("The fold of dog"));
  assert.equal(await page.textContent("#question"), "The fold of dog is 6778724. Which bucket at 7?");
  assert.ok(page.url().endsWith("&words=act"), page.url());  // filed, while dog waits for its answer
  // The verdict on act stays under dog's question, marked as the last answer's.
  assert.deepEqual(await Promise.all(["#verdict", "#verdict-of"].map((id) => page.isVisible(id))), [true, true]);
  await page.fill("#prediction", "6778724");
  await page.click("#check");
  await filed(page);
  assert.equal(await page.isVisible("#verdict-of"), false);  // no question after it: the verdict is dog's own
  assert.equal(await page.getAttribute("#verdict", "data-right"), "false");
  assert.equal(await page.getAttribute("#verdict", "data-slip"), "forgot-mod");
  assert.equal(await page.textContent("#verdict"), "Not quite: 6778724 mod 7 = 1, not 6778724. 6778724 is what you "
               + "get with the value itself, before it is taken modulo the size.");
  violations.verdict = await accessibilityViolations(page);
  assert.deepEqual(violations, { asking: [], verdict: [] });
  assert.equal(await page.textContent("#score"), "Right: 1 of 2");
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("7", ["act", "dog"], "myHash").stdout);
  assert.ok(page.url().endsWith("#size=7&hash=myHash&mode=predict&predict=reduce&words=act,dog"), page.url());
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.inputValue("#predict-kind"), "reduce");
  await fileWords(page, "cat");
  assert.equal(await page.textContent("#question"), "The fold of cat is 7627107. Which bucket at 7?");
  // Asked again of where it lands from its bytes once the kind is changed, and a link of before the kind asks so.
  await page.selectOption("#predict-kind", "bucket");
  assert.equal(await page.textContent("#question"), "Where does cat land? A bucket from 0 to 6.");
  await page.selectOption("#predict-kind", "reduce");
  await page.goto(pageUrl + "#size=7&hash=myHash&mode=predict&words=act");
  await page.waitForFunction(() => /** @type {HTMLSelectElement} */ (document.getElementById("predict-kind")).value
                                   === "bucket");
  await close();
});

test("a find can be predicted too: how many keys it compares", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await fileWords(page, "cat dog act tac");
  await filed(page);
  await page.check("#predict");
  await page.fill("#find", "cat");
  await page.press("#find", "Enter");
  assert.equal(await page.textContent("#question"), 'How many keys does looking up cat compare?');
  await page.fill("#prediction", "4");
  await page.click("#check");
  assert.equal(await page.getAttribute("#verdict", "data-right"), "false");
  assert.equal(await page.getAttribute("#verdict", "data-slip"), "off-by-one");
  assert.equal(await page.textContent("#find-result"), "cat: found after comparing 3 keys");
  await close();
});

// The figures beside the table, held against hashchain-compare --csv -n N on the same words.
/** @param {Page} page @param {number} size @param {string} hash @param {string} words */
async function expectFiguresOfCompare(page, size, hash, words) {
  const csv = compareNatively(["--csv", "-n", String(size), "--hash=" + hash], words).stdout.trim().split("\n");
  const header = csv[0].split(","), values = csv[1].split(",");
  const shown = await page.$$eval("#figures [data-figure]", (rows) =>
    Object.fromEntries(rows.map((row) => [row.dataset.figure, row.dataset.value])));
  for (const name of ["load", "used", "empty", "expected_empty", "lookup_cost", "longest", "uniformity"]) {
    assert.equal(shown[name], values[header.indexOf(name)], name);
  }
}

test("the table's figures after a few words, and after a paste, are hashchain-compare's own", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10", "myHash2");
  await fileWords(page, "cat act dog " + "z".repeat(400));
  await filed(page);
  await expectFiguresOfCompare(page, 10, "myHash2", "cat act dog " + "z".repeat(400));
  const paste = Array.from({ length: 2000 }, (_, i) => "w" + ((i * 7919) % 1300)).join(" ");
  await newTable(page, "1000", "fnv1a");
  await fileWords(page, paste);
  await filed(page);
  await expectFiguresOfCompare(page, 1000, "fnv1a", paste);
  assert.ok(await page.$$eval("#chains-body tr", (rows) => rows.length) > 2);
  await close();
});

// A fragment carrying bytes no field can type: NUL, 0x80, 0xFF, and the
// characters a URL or markup would take for its own.
const carried = [Buffer.from([0x61, 0x00, 0x62]), Buffer.from([0x80, 0xFF]), Buffer.from("<b>&x#y")];
const fragment = "#size=5&hash=myHash&mode=watch&words=" +
  carried.map((word) => [...word].map((b) => "%" + b.toString(16).toUpperCase().padStart(2, "0")).join("")).join(",");

/** @param {Page} page */
async function transcriptBytes(page) {
  return (await downloaded(page, "#download-transcript")).bytes;
}

test("a link carries the table byte for byte, from file:// and over http, and the page's own link is the same",
     async () => {
  const native = runNatively("5", carried, "myHash", true).stdout;
  const fromFile = await openPage(browser(), 1280, pageUrl + fragment);
  assert.deepEqual(await transcriptBytes(fromFile.page), native);
  await fromFile.page.click("#copy-link");
  const href = await fromFile.page.getAttribute("#link", "href");
  assert.ok(href !== null);
  assert.match(await fromFile.page.textContent("#link"), /^A link to this table: 5 buckets under myHash, 3 words(, copied|$)/);
  assert.equal(href.slice(href.indexOf("#")), fragment.replace(/%([0-9A-F]{2})/g, (all, hex) =>
    /[A-Za-z0-9\-._~]/.test(String.fromCharCode(parseInt(hex, 16))) ? String.fromCharCode(parseInt(hex, 16)) : all));
  // Opened from a file, the link opens on this computer only: the page says so beside it, and gives its fragment.
  assert.equal(await fromFile.page.isVisible("#link-note"), true);
  assert.match(await fromFile.page.textContent("#link-note") ?? "", /opens on this computer only/);
  assert.equal(await fromFile.page.inputValue("#link-fragment"), href.slice(href.indexOf("#")));
  const again = await openPage(browser(), 1280, href);
  assert.deepEqual(await transcriptBytes(again.page), native);
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "content-type": "text/html" });
    response.end(readFileSync(pagePath));
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  const overHttp = await openPage(browser(), 1280, `http://127.0.0.1:${server.address().port}/hashchain.html${fragment}`);
  assert.deepEqual(await transcriptBytes(overHttp.page), native);
  await overHttp.page.click("#copy-link");
  assert.equal(await overHttp.page.isVisible("#link-note"), false);
  for (const opened of [fromFile, again, overHttp]) await opened.close();
  server.close();
});

// A table of size under myHash that grows at a load of 1 by the rule
// double, made by the module under Node: the words filed, then deleted;
// its link, and its chains, bucket by bucket.
/** @param {number} size @param {string[]} words @param {string[]} deleted */
function grownTable(size, words, deleted) {
  const table = new hashchain.Table(size, "myHash");
  assert.equal(table.growAs("1", "double"), "");
  for (const word of words) table.file(word);
  for (const word of deleted) table.remove(word);
  const made = { fragment: new URL(table.link("file:///p.html", false).href).hash, size: table.size(),
                 chains: chainsOf(table) };
  table.dispose();
  return made;
}

test("a link's deletes and growths are drawn as the module's table, at the size it grew to, and so is a growth a "
     + "word typed then asks for", async () => {
  const opened = grownTable(2, ["cat", "dog", "act"], ["dog"]);
  assert.ok(opened.size > 2);
  const { page, seen, close } = await openPage(browser(), 1280, pageUrl + opened.fragment);
  await filed(page);
  const drawnChains = () => page.$$eval("#table [data-bucket]", (rows) => rows.map((row) =>
    [.../** @type {NodeListOf<HTMLElement>} */ (row.querySelectorAll("[data-key]"))]
      .map((entry) => [entry.dataset.key, Number(entry.dataset.count)])));
  assert.deepEqual(await drawnChains(), opened.chains);
  // Words typed after it, which grow the table again: the module's table of the link and the words.
  await fileWords(page, "tac bird fish");
  await filed(page);
  const table = new hashchain.Table(2, "myHash");
  table.queueCarried(opened.fragment);
  table.queue("tac bird fish");
  while (table.fileNext() !== null);
  assert.ok(table.size() > opened.size);
  assert.deepEqual(await drawnChains(), chainsOf(table));
  table.dispose();
  assert.deepEqual(seen.errors, []);
  await close();
});

test("a link that holds no table says why beside the size, in one sentence, and the table stays as it was", async () => {
  const { page, close } = await openPage(browser());
  await fileWords(page, "cat");
  await filed(page);
  for (const [link, sentence] of [
    ["#size=3&hash=myHash", "This link holds no table: it needs a size, a hash and words."],
    ["#size=0&hash=myHash&words=a", "This link holds no table: its size is not a whole number from 1 to 2147483647."]]) {
    await page.goto(pageUrl + link);
    assert.equal(await page.textContent("#message"), sentence, link);
    assert.equal(await page.textContent("#filed"), "1", link);
  }
  await close();
});

test("the address keeps the table: a reload gives it back, and its link opened again after more words reopens it",
     async () => {
  const { page, close } = await openPage(browser());
  const transcript = async () => (await page.textContent("#transcript")) + "\n";
  await newTable(page, "5", "myHash2");
  await fileWords(page, "cat d\u00f8g");
  await filed(page);
  const link = page.url();
  assert.ok(link.endsWith("#size=5&hash=myHash2&mode=watch&words=cat,d%C3%B8g"), link);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await filed(page);
  const native = runNatively("5", ["cat", "d\u00f8g"], "myHash2").stdout;
  assert.equal(await transcript(), native);
  // Played at the slowest speed, a word is in the address as soon as it is filed: a reload mid-play keeps it.
  await chooseSpeed(page, 0);
  await fileWords(page, "act");
  assert.equal(await page.getAttribute("#play", "aria-pressed"), "true");
  assert.ok(page.url().endsWith(",act"), page.url());
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await filed(page);
  assert.equal(await transcript(), runNatively("5", ["cat", "d\u00f8g", "act"], "myHash2").stdout);
  await chooseSpeed(page, 10);
  await page.goto(link);
  await filed(page);
  assert.equal(await transcript(), native);
  await page.click("#undo");
  assert.ok(page.url().endsWith("&words=cat"), page.url());
  await page.check("#predict");
  assert.ok(page.url().endsWith("&mode=predict&words=cat"), page.url());
  await page.uncheck("#predict");
  await newTable(page, "7");
  assert.ok(page.url().endsWith("#size=7&hash=myHash&mode=watch&words="), page.url());
  // A table too long for a link: the address holds none, and the page says so.
  await fileWords(page, Array.from({ length: 40 }, (_, i) => String(i).padStart(1000, "x")).join(" "));
  await filed(page);
  assert.equal(new URL(page.url()).hash, "");
  assert.match(await page.textContent("#address-note"), /^This table's link would be \d+ characters long.* The page's address keeps no table/);
  await close();
});

test("a link too long for an address bar is refused in #link, which then holds no link", async () => {
  const { page, close } = await openPage(browser());
  await fileWords(page, Array.from({ length: 40 }, (_, i) => String(i).padStart(1000, "x")).join(" "));
  await filed(page);
  await page.click("#copy-link");
  assert.equal(await page.getAttribute("#link", "href"), null);
  assert.match(await page.textContent("#link"), /^This table's link would be \d+ characters long, more than an address bar takes/);
  await close();
});

test("a prepared table shows its lesson: the anagrams in one bucket under myHash2", async () => {
  const { page, close } = await openPage(browser());
  await page.selectOption("#samples", { label: "Anagrams under myHash2" });
  await filed(page);
  assert.match(await page.textContent("#sample-lesson"), /every anagram lands in one bucket/);
  /** @param {string} key */
  const bucketOf = (key) => page.$eval(`#table [data-key="${key}"]`,
                                       (entry) => /** @type {HTMLElement | null} */ (entry.closest("[data-bucket]"))?.dataset.bucket);
  for (const group of [["cat", "act", "tac"], ["listen", "silent", "enlist", "tinsel"], ["dog", "god"]]) {
    const buckets = await Promise.all(group.map(bucketOf));
    assert.equal(new Set(buckets).size, 1, group.join(" "));
  }
  await close();
});

test("practice asks of made-up words one at a time, the same for the same seed; axe-core finds nothing in the "
     + "predict states", async () => {
  const { page, close } = await openPage(browser());
  const violations = {};
  await page.fill("#seed", "2026");
  await page.click("#practice");
  const first = await page.textContent("#question");
  violations.asking = await accessibilityViolations(page);
  await page.fill("#prediction", "0");
  await page.click("#check");
  violations.verdict = await accessibilityViolations(page);
  await page.fill("#seed", "2026");
  await page.click("#practice");
  assert.equal(await page.textContent("#question"), first);
  assert.equal(await page.textContent("#score"), "");
  assert.deepEqual(violations, { asking: [], verdict: [] });
  await close();
});

// A seed is a whole number from 0 to 2^64 - 1, taken exactly; anything else
// is refused beside the field, and the table stays as it was.
const seeds = [
  { seed: "abc" }, { seed: "-5" }, { seed: "1e3" }, { seed: "1.5" }, { seed: "18446744073709551616" },
  { seed: " 9007199254740993 ", taken: "9007199254740993" }, { seed: "18446744073709551615", taken: "18446744073709551615" },
  { seed: "0", taken: "0" }, { seed: "", taken: /^\d+$/ },
];

test("a seed is taken exactly or refused with a message beside it; an empty one is picked at random", async () => {
  const { page, close } = await openPage(browser());
  await fileWords(page, "cat");
  await filed(page);
  for (const { seed, taken } of seeds) {
    await page.fill("#seed", seed);
    await page.click("#practice");
    if (taken === undefined) {
      assert.equal(await page.textContent("#seed-message"), "A seed is a whole number from 0 to 18446744073709551615.",
                   seed);
      assert.equal(await page.isHidden("#asking"), true, seed);
      assert.equal(await page.textContent("#filed"), "1", seed);
      continue;
    }
    assert.equal(await page.textContent("#seed-message"), "", seed);
    const used = await page.inputValue("#seed");
    if (taken instanceof RegExp) assert.match(used, taken);
    else assert.equal(used, taken);
    assert.match(await page.textContent("#practice-note"), new RegExp("^Practice: 20 words of the seed " + used + ","));
    assert.equal(await page.isVisible("#asking"), true, seed);
    await page.fill("#seed", "");
    await newTable(page, "10");
    await fileWords(page, "cat");
    await page.uncheck("#predict");
    await filed(page);
  }
  await close();
});

// Controls that go, hidden or disabled, while they have the focus: where it
// goes then, never to the page's body.
/** @type {{name: string, to: string, act: (page: Page) => Promise<void>}[]} */
const focusKept = [
  { name: "the last prediction answered with Enter", to: "word", act: async (page) => {
    await page.check("#predict");
    await fileWords(page, "cat");
    await page.fill("#prediction", "7");
    await page.press("#prediction", "Enter");
  } },
  { name: "a lookup's prediction answered with Enter", to: "find", act: async (page) => {
    await fileWords(page, "cat");
    await filed(page);
    await page.check("#predict");
    await page.fill("#find", "cat");
    await page.press("#find", "Enter");
    await page.fill("#prediction", "1");
    await page.press("#prediction", "Enter");
  } },
  { name: "Undo pressed by keyboard down to the empty table", to: "word", act: async (page) => {
    await fileWords(page, "cat dog");
    await filed(page);
    await page.focus("#undo");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
  } },
  { name: "Stop pressed by keyboard", to: "word", act: async (page) => {
    await newTable(page, "100000");
    await fileWords(page, Array.from({ length: 50000 }, (_, i) => "s" + i).join(" "));
    await page.waitForSelector("#stop-filing:not([hidden])");
    await page.focus("#stop-filing");
    await page.keyboard.press("Enter");
  } },
];

test("a control that goes while it has the focus hands it on, never to the page's body", async () => {
  const focused = [];
  for (const { name, act } of focusKept) {
    const { page, close } = await openPage(browser());
    await act(page);
    await filed(page);
    focused.push([name, await page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName)]);
    await close();
  }
  assert.deepEqual(focused, focusKept.map(({ name, to }) => [name, to]));
});
