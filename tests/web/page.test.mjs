// The page in a real browser: Debian's Chromium, driven by Playwright, opens
// build-web/hashchain.html from a file as a student would, types into it
// and reads it back, against the native programs run beside it.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { explainNatively, lastListing, launchChromium, pageUrl, root, runNatively } from "./support.mjs";

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => browser?.close());

// A fresh page, with every request it makes and every dialog it opens noted.
async function openPage(width = 1280) {
  const context = await browser.newContext({ viewport: { width, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  const seen = { requests: [], dialogs: [], errors: [] };
  page.on("request", (request) => seen.requests.push(request.url()));
  page.on("dialog", async (dialog) => {
    seen.dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  page.on("pageerror", (error) => seen.errors.push(error.message));
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready=true]");
  return { page, seen, close: () => context.close() };
}

async function newTable(page, size, hash = "myHash") {
  await page.fill("#size", size);
  await page.selectOption("#hash", hash);
  await page.click("#new-table");
}

// Types each line into the word field and presses Enter, then waits until
// every word is filed.
async function type(page, lines) {
  for (const line of lines) {
    await page.fill("#word", line);
    await page.press("#word", "Enter");
  }
  await page.waitForFunction(() => document.getElementById("filing-progress").hidden);
}

// The chains as drawn, bucket by bucket: [key, count], head first.
function drawnChains(page) {
  return page.$$eval("#table [data-bucket]", (rows) => rows.map((row) =>
    [...row.querySelectorAll("[data-key]")].map((entry) => [entry.dataset.key, Number(entry.dataset.count)])));
}

test("a session typed as a student types it: transcript, download, chains and explanation are the programs' own", async () => {
  const { page, seen, close } = await openPage();
  const lines = ["cat dog act", "tac cat cat", "café"];
  await newTable(page, "3");
  await type(page, lines);
  const native = runNatively("3", lines, "myHash");
  assert.equal(await page.textContent("#filed"), "7");
  assert.equal((await page.textContent("#transcript")) + "\n", native.stdout);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-transcript")]);
  assert.equal(download.suggestedFilename(), "hashchain-transcript.txt");
  assert.equal(readFileSync(await download.path(), "utf8"), native.stdout);
  assert.deepEqual(await drawnChains(page), lastListing(native.stdout));
  assert.equal(await page.textContent("#explanation"), explainNatively(3, "café"));
  assert.equal(await page.textContent("#turn"), "Your key word hashed to 1\n");  // a chain of its own
  assert.deepEqual(seen.errors, []);
  await close();
});

test("myHash2: the transcript of --hash=myHash2, a word with no bucket, and the buckets no square reaches", async () => {
  const { page, close } = await openPage();
  const lines = ["cat act", "z".repeat(400)];
  await newTable(page, "10", "myHash2");
  await type(page, lines);
  const native = runNatively("10", lines, "myHash2");
  assert.equal((await page.textContent("#transcript")) + "\n", native.stdout);
  assert.match(await page.textContent("#turn"), /is not filed: there is no bucket -7\n$/);
  assert.equal(await page.textContent("#reach"), "myHash2 can reach 6 of 10 buckets with a square that does not wrap");
  // The squares modulo 10 are 0, 1, 4, 5, 6 and 9.
  const unreachable = await page.$$eval("#table .unreachable", (rows) => rows.map((row) => Number(row.dataset.bucket)));
  assert.deepEqual(unreachable, [2, 3, 7, 8]);
  await close();
});

test("find walks the bucket's chain from the head and says how many keys it compared", async () => {
  const { page, close } = await openPage();
  await newTable(page, "3");
  await type(page, ["cat dog act tac"]);
  const transcript = await page.textContent("#transcript");
  for (const [word, line] of [["act", "act: found after comparing 2 keys"], ["dog", "dog: found after comparing 1 key"],
                              ["xyz", "xyz: not found after comparing 3 keys"]]) {
    await page.fill("#find", word);
    await page.press("#find", "Enter");
    assert.equal(await page.textContent("#find-result"), line);
  }
  // The last lookup compared every key of bucket 0, one after another.
  await page.waitForFunction(() => document.querySelectorAll('#table [data-bucket="0"] .compared').length === 3);
  assert.equal(await page.textContent("#transcript"), transcript);  // a lookup files nothing
  await close();
});

test("a bad size gets the dialogue's reason beside the field, and the table stays as it was", async () => {
  const { page, close } = await openPage();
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

test("a word that looks like markup is shown as itself and runs nothing; no request leaves the page", async () => {
  const { page, seen, close } = await openPage();
  const words = ["<img src=x onerror=alert(1)>", "<script>alert(2)</script>", "&amp;"];
  await newTable(page, "4");
  await type(page, [words.join(" ")]);
  await page.waitForTimeout(200);
  const shown = await page.$$eval("#table [data-key]", (entries) => entries.map((entry) => entry.textContent));
  for (const word of ["<img", "src=x", "onerror=alert(1)>", "<script>alert(2)</script>", "&amp;"]) {
    assert.ok(shown.includes(word + ":1"), word);
  }
  assert.equal(await page.$$eval("#table img, #table script", (found) => found.length), 0);
  assert.deepEqual(seen.dialogs, []);
  // The page itself, and the comparison's worker from a blob of the page's own script: nothing from outside.
  assert.deepEqual(seen.requests.filter((url) => !url.startsWith("blob:null/")), [pageUrl]);
  await close();
});

test("at 375 px nothing is wider than the screen, long words and chains scroll in their own boxes", async () => {
  const { page, close } = await openPage(375);
  await newTable(page, "2");
  await type(page, ["w".repeat(300) + " a b c d e f g h i j k l m n o p"]);
  const widest = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(widest <= 375, "the page is " + widest + " px wide");
  if (process.env.UPDATE_GOLDEN) await page.screenshot({ path: path.join(root, "doc/page-375.png"), fullPage: false });
  await close();
});

test("the README's picture of the page", { skip: !process.env.UPDATE_GOLDEN }, async () => {
  const { page, close } = await openPage();
  await newTable(page, "10", "myHash2");
  await type(page, ["cat act tac dog god", "hello world"]);
  await page.fill("#find", "tac");
  await page.press("#find", "Enter");
  await page.waitForSelector("#table .found");
  mkdirSync(path.join(root, "doc"), { recursive: true });
  await page.screenshot({ path: path.join(root, "doc/page.png"), fullPage: false });
  await close();
});
