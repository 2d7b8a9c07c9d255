// The page in a real browser: Debian's Chromium, driven by Playwright, opens
// build-web/hashchain.html from a file as a student would, types into it
// and reads it back, against the native programs run beside it.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { browserForTests, contrast, downloaded, drawnChains, explainNatively, fileWords, filed, hashNames, lastListing,
         newTable, openPage, pageUrl, root, runNatively, wordsOf } from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);
const hashes = await hashNames();

// Types each line into the word field and presses Enter, then waits until
// every word is filed.
/** @param {Page} page @param {string[]} lines */
async function type(page, lines) {
  for (const line of lines) await fileWords(page, line);
  await filed(page);
}

test("a session typed as a student types it: transcript, download, chains and explanation are the programs' own", async () => {
  const { page, seen, close } = await openPage(browser());
  const lines = ["cat dog act", "tac cat cat", "café"];
  await newTable(page, "3");
  await type(page, lines);
  const native = runNatively("3", lines, "myHash");
  assert.equal(await page.textContent("#filed"), "7");
  assert.equal((await page.textContent("#transcript")) + "\n", native.stdout);
  const download = await downloaded(page, "#download-transcript");
  assert.equal(download.name, "hashchain-transcript.txt");
  assert.equal(download.bytes.toString("utf8"), native.stdout);
  assert.deepEqual(await drawnChains(page), lastListing(native.stdout));
  // Every word and figure of the explanation, in order, laid out for the page.
  assert.deepEqual(wordsOf(await page.innerText("#explanation")), wordsOf(explainNatively(3, "café")));
  assert.equal(await page.textContent("#turn"), "Your key word hashed to 1\n");  // a chain of its own
  assert.equal(await page.textContent("#announce"), '"café" lands in bucket 1 and starts its chain.');
  assert.deepEqual(seen.errors, []);
  await close();
});

test("myHash2: the transcript of --hash=myHash2, a word with no bucket counted apart, and the buckets no square reaches",
     async () => {
  const { page, close } = await openPage(browser());
  const lines = ["cat act", "z".repeat(400)];
  await newTable(page, "10", "myHash2");
  await type(page, lines);
  const native = runNatively("10", lines, "myHash2");
  assert.equal((await page.textContent("#transcript")) + "\n", native.stdout);
  assert.match(await page.textContent("#turn"), /is not filed: there is no bucket -7\n$/);
  assert.equal(await page.textContent(".count"), "Words filed: 2, and 1 word with no bucket, not filed");
  // The not-filed line of a word of 400 bytes wraps in its box.
  assert.ok(await page.$eval("#turn", (turn) => turn.scrollWidth <= turn.clientWidth));
  assert.equal(await page.textContent("#reach"), "myHash2 can reach 6 of 10 buckets with a square that does not wrap");
  // The squares modulo 10 are 0, 1, 4, 5, 6 and 9.
  const unreachable = await page.$$eval("#table .unreachable", (rows) => rows.map((row) => Number(row.dataset.bucket)));
  assert.deepEqual(unreachable, [2, 3, 7, 8]);
  // A screen reader hears each bucket's row as the module says it.
  const label = (/** @type {string} */ selector) => page.$eval(selector, (found) => [
    found.closest("[data-bucket]")?.getAttribute("data-bucket"), found.closest("[data-bucket]")?.getAttribute("aria-label")]);
  const [bucket, said] = await label('#table [data-key="cat"]');
  assert.equal(said, `Bucket ${bucket}, 2 entries`);
  assert.deepEqual(await label('#table [data-bucket="2"]'), ["2", "Bucket 2, which no square short of wrapping reaches, empty"]);
  await close();
});

test("find takes one word by the word rule and walks the bucket's chain from the head", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "3");
  await type(page, ["cat dog act tac"]);
  const transcript = await page.textContent("#transcript");
  for (const [text, line] of [["act", "act: found after comparing 2 keys"], [" dog ", "dog: found after comparing 1 key"],
                              ["cat dog", "Find looks up one word: 'cat dog' holds more than one word"], ["", ""],
                              ["xyz", "xyz: not found after comparing 3 keys"]]) {
    await page.fill("#find", text);
    await page.press("#find", "Enter");
    assert.equal(await page.textContent("#find-result"), line, text);
  }
  // The last lookup compared every key of bucket 0, one after another.
  await page.waitForFunction(() => document.querySelectorAll('#table [data-bucket="0"] .compared').length === 3);
  assert.equal(await page.textContent("#transcript"), transcript);  // a lookup files nothing
  await close();
});

test("a bad size gets the dialogue's reason beside the field, and the table stays as it was", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "5");
  await type(page, ["cat"]);
  const before = await page.innerHTML("#table");
  for (const [size, reason] of [
    ["", "missing table size"], ["abc", "table size is not a whole number"], ["0", "table size out of range"],
    ["-5", "table size out of range"], ["2147483648", "table size out of range"]]) {
    await page.fill("#size", size);
    await page.click("#new-table");
    assert.equal(await page.textContent("#message"), reason + ": expected a whole number from 1 to 2147483647");
    assert.equal(await page.innerHTML("#table"), before);
  }
  await close();
});

test("the hash's field shows each hash chosen whole, at 1280 and 375 px", async () => {
  const { page, close } = await openPage(browser());
  /** @type {string[]} */
  const cut = [];
  for (const width of [1280, 375]) {
    await page.setViewportSize({ width, height: 720 });
    for (const hash of hashes) {
      await page.selectOption("#hash", hash);
      // The chosen option's text, in the field's font, and its room beside the field's arrow.
      const [text, room] = await page.$eval("#hash", (field) => {
        const select = /** @type {HTMLSelectElement} */ (field);
        const style = getComputedStyle(select);
        const context = /** @type {CanvasRenderingContext2D} */ (document.createElement("canvas").getContext("2d"));
        context.font = style.font;
        const shown = select.selectedOptions[0].text;
        const arrow = 16;
        return [shown, select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - arrow -
                       context.measureText(shown).width];
      });
      if (room < 0) cut.push(`${text} at ${width} px, ${Math.round(-room)} px short`);
    }
  }
  assert.deepEqual(cut, []);
  await close();
});

test("the fields and the table agree, or the change is shown as pending; Enter in an unchanged size keeps the table",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "10");
  await type(page, ["cat dog"]);
  assert.equal(await page.isHidden("#pending"), true);
  await page.press("#size", "Enter");
  assert.equal(await page.textContent("#filed"), "2");
  await page.fill("#size", "20");
  await page.selectOption("#hash", "myHash2");
  assert.equal(await page.textContent("#pending"),
               "In use: 10 buckets under myHash. Press New table for a table of the size, hash and filing rule above.");
  await type(page, ["act"]);
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("10", ["cat dog", "act"], "myHash").stdout);
  await page.press("#size", "Enter");
  assert.equal(await page.textContent("#filed"), "0");
  assert.equal(await page.isHidden("#pending"), true);
  await close();
});

test("words typed while a paste is filed are filed after it, in order; Stop and New table end a paste cleanly",
     async () => {
  const { page, seen, close } = await openPage(browser());
  const paste = Array.from({ length: 3000 }, (_, i) => "w" + (i % 1700)).join(" ");
  await newTable(page, "1000");
  await page.fill("#word", paste);
  await page.press("#word", "Enter");
  await page.fill("#word", "typed meanwhile");
  await page.press("#word", "Enter");
  await filed(page);
  const native = runNatively("1000", [paste, "typed meanwhile"], "myHash");
  assert.equal((await page.textContent("#filed")), "3002");
  assert.deepEqual(await drawnChains(page), lastListing(native.stdout));
  // Stopped, a paste keeps what it filed and files no more.
  await newTable(page, "100000");
  await page.fill("#word", Array.from({ length: 50000 }, (_, i) => "s" + i).join(" "));
  await page.press("#word", "Enter");
  await page.click("#stop-filing");
  await filed(page);
  const kept = Number(await page.textContent("#filed"));
  assert.ok(kept > 0 && kept < 50000, String(kept));
  assert.match(await page.textContent("#announce"), new RegExp(`^${kept} words filed\\. The last: "s${kept - 1}" lands`));
  await page.waitForTimeout(300);
  assert.equal(Number(await page.textContent("#filed")), kept);  // no word filed since
  // A new table mid-paste: the paste ends with the old table, and the new one files what is typed next.
  await page.fill("#word", paste);
  await page.press("#word", "Enter");
  await newTable(page, "3");
  await type(page, ["cat dog act"]);
  assert.equal((await page.textContent("#transcript")) + "\n", runNatively("3", ["cat dog act"], "myHash").stdout);
  assert.deepEqual(seen.errors, []);
  await close();
});

test("the focus ring stands out at 3:1 or more against the page", async () => {
  const { page, close } = await openPage(browser());
  await page.focus("#size");
  await page.keyboard.press("Tab");
  const [ring, ground] = await page.evaluate(() => [getComputedStyle(/** @type {Element} */ (document.activeElement)).outlineColor,
                                                    getComputedStyle(document.body).backgroundColor]);
  assert.ok(contrast(ring, ground) >= 3, ring + " on " + ground);
  await close();
});

test("a large table is drawn sparsely, only the rows in sight on the page, and a find brings its bucket into sight",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "100000");
  await type(page, [Array.from({ length: 5000 }, (_, i) => "s" + i).join(" ")]);
  const rows = () => page.$$eval("#table .bucket, #table .gap", (found) => found.map((row) =>
    row.dataset.bucket !== undefined ? [Number(row.dataset.bucket), Number(row.dataset.bucket)]
                                     : [Number(row.dataset.first), Number(row.dataset.last)]));
  const shown = await rows();
  assert.ok(shown.length > 10 && shown.length < 200, String(shown.length));
  shown.slice(1).forEach(([first], i) => assert.equal(first, shown[i][1] + 1));  // in order, none left out
  const gaps = await page.$$eval("#table .gap", (found) => found.map((gap) => gap.textContent));
  const [first, last] = shown.find(([a, b]) => a < b) ?? [];
  assert.ok(first !== undefined && last !== undefined);
  assert.ok(gaps.includes(`buckets #${first} to #${last}: ${last - first + 1} empty`), JSON.stringify(gaps.slice(0, 3)));
  await page.fill("#find", "s4999");
  await page.press("#find", "Enter");
  assert.match(await page.textContent("#find-result"), /^s4999: found after comparing \d+ keys?$/);
  assert.equal(await page.$$eval("#table .found", (found) => found.map((entry) => entry.dataset.key)).then((k) => k.at(-1)),
               "s4999");
  // On a phone a gap of ten-digit buckets keeps its line whole, across the box as a long chain runs.
  await page.setViewportSize({ width: 375, height: 667 });
  await newTable(page, "2147483647");
  await type(page, ["cat zebra"]);
  assert.deepEqual(await page.$$eval("#table .gap", (found) => found.filter((gap) => gap.scrollHeight > gap.clientHeight)
    .map((gap) => gap.textContent)), []);
  await close();
});

test("filing never scrolls the page, at 1280 and 375 px, and the table's box is one tab stop", async () => {
  for (const width of [1280, 375]) {
    const { page, close } = await openPage(browser(), width);
    await newTable(page, "1000");
    await page.evaluate(() => window.scrollTo(0, 0));
    await type(page, [Array.from({ length: 200 }, (_, i) => "word" + i).join(" "), "last"]);
    assert.equal(await page.evaluate(() => window.scrollY), 0, width + " px");
    assert.equal(await page.$$eval("#table [tabindex], #table a, #table button", (found) => found.length), 0);
    assert.equal(await page.getAttribute("#table", "tabindex"), "0");
    await close();
  }
});

test("the explanation's rows are tinted by the lanes it says, 0 to 3, under every hash", async () => {
  const { page, close } = await openPage(browser());
  for (const hash of hashes) {
    await newTable(page, "10", hash);
    await type(page, ["a-word-of-22-bytes-too"]);
    const rows = await page.$$eval("#explanation tr[data-lane]", (/** @type {HTMLTableRowElement[]} */ found) => found.map((row) => {
      const headers = [...(row.closest("table")?.querySelectorAll("th") ?? [])].map((th) => th.textContent);
      const cells = [...row.cells].map((td) => td.textContent);
      const lane = headers.indexOf("lane");
      return { lane: Number(row.dataset.lane), className: row.className,
               said: lane >= 0 ? Number(cells[lane]) : Number(cells[headers.indexOf("position")]) % 4 };
    }));
    assert.ok(rows.length > 0, hash);
    for (const row of rows) {
      assert.equal(row.lane, row.said, hash);
      assert.equal(row.className, "lane" + row.said, hash);
    }
  }
  await close();
});

test("a transcript too big to keep is written by a short command over a file of the words, offered byte for byte",
     async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "2147483647");
  await type(page, ["cat d\u00f8g"]);
  assert.match(await page.textContent("#transcript-note"),
               /hashchain < hashchain-input.txt > hashchain-transcript.txt$/);
  const input = await downloaded(page, "#download-input");
  assert.equal(input.name, "hashchain-input.txt");
  assert.equal(input.bytes.toString("utf8"), "2147483647\ncat\nd\u00f8g\n");
  await close();
});

test("a word that looks like markup is shown as itself and runs nothing; no request leaves the page", async () => {
  const { page, seen, close } = await openPage(browser());
  const words = ["<img src=x onerror=alert(1)>", "<script>alert(2)</script>", "&amp;"];
  await newTable(page, "4");
  await type(page, [words.join(" ")]);
  const shown = await page.$$eval("#table [data-key]", (entries) => entries.map((entry) => entry.textContent));
  for (const word of ["<img", "src=x", "onerror=alert(1)>", "<script>alert(2)</script>", "&amp;"]) {
    assert.ok(shown.includes(word + ":1"), word);
  }
  assert.equal(await page.$$eval("#table img, #table script, #explanation img", (found) => found.length), 0);
  assert.deepEqual(seen.dialogs, []);
  // The page itself, and the comparison's worker from a blob of the page's own script: nothing from outside.
  assert.deepEqual(seen.requests.filter((url) => !url.startsWith("blob:null/")), [pageUrl]);
  await close();
});

test("a long key is drawn cut at 48 characters, never inside one, its title the whole key", async () => {
  const { page, close } = await openPage(browser());
  await newTable(page, "1");
  const a47 = "a".repeat(47);
  // An emoji of two UTF-16 units, a family of five code points, an e with its accent apart, where the cut falls.
  const keys = [a47 + "\u{1F600}bbb", a47 + "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}bbb", a47 + "e\u0301bbb"];
  await type(page, [keys.join(" ")]);
  const drawn = await page.$$eval("#table [data-key]", (/** @type {HTMLElement[]} */ entries) => entries.map((entry) => {
    const characters = [...new Intl.Segmenter("en", { granularity: "grapheme" }).segment(entry.dataset.key ?? "")];
    return { key: entry.dataset.key, title: entry.title, text: entry.textContent,
             cut: characters.slice(0, 48).map((c) => c.segment).join("") };
  }));
  assert.deepEqual(drawn.map((entry) => entry.key), [...keys].reverse());
  for (const entry of drawn) assert.deepEqual([entry.text, entry.title], [entry.cut + "\u2026:1", entry.key]);
  await close();
});

test("at 375 px nothing is wider than the screen, long words and chains scroll in their own boxes", async () => {
  const { page, close } = await openPage(browser(), 375);
  await newTable(page, "2");
  await type(page, ["w".repeat(300) + " a b c d e f g h i j k l m n o p"]);
  const widest = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(widest <= 375, "the page is " + widest + " px wide");
  if (process.env.UPDATE_GOLDEN) await page.screenshot({ path: path.join(root, "doc/page-375.png"), fullPage: false });
  await close();
});

test("at 375 px the page is no wider than the screen under any hash, its command lines wrapped between words",
     async () => {
  const { page, close } = await openPage(browser(), 375);
  /** @type {[string, number][]} */
  const widths = [];
  for (const hash of hashes) {
    await newTable(page, "2147483647", hash);
    await type(page, ["cat"]);
    widths.push([hash, await page.evaluate(() => document.documentElement.scrollWidth)]);
  }
  assert.deepEqual(widths.filter(([, width]) => width > 375), []);
  assert.equal(await page.textContent("#explain-command"),
               "hashchain-explain -n 2147483647 --hash=" + hashes[hashes.length - 1] + " WORD");
  await close();
});

test("the README's picture of the page", { skip: !process.env.UPDATE_GOLDEN }, async () => {
  const { page, close } = await openPage(browser());
  await page.emulateMedia({ reducedMotion: "reduce" });  // each mark drawn as it stands, none fading
  await newTable(page, "10", "myHash2");
  await type(page, ["cat act tac dog god", "hello world"]);
  await page.fill("#find", "tac");
  await page.press("#find", "Enter");
  await page.waitForSelector("#table .found");
  mkdirSync(path.join(root, "doc"), { recursive: true });
  await page.screenshot({ path: path.join(root, "doc/page.png"), fullPage: false });
  await close();
});
