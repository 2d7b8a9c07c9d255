// The comparison panel in Chromium: the Debian dictionary loaded through the
// file input, measured in the page's worker, against the native
// hashchain-compare on the same file at the width the page laid out for.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { compareNatively, launchChromium, pageUrl, root } from "./support.mjs";

const dictionary = "/usr/share/dict/american-english-insane";
let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => browser?.close());

async function openPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready=true]");
  return { page, requests, close: () => context.close() };
}

async function measure(page, sizes) {
  await page.fill("#sizes", sizes);
  await page.click("#measure");
  await page.waitForFunction(() => document.getElementById("report").getAttribute("aria-busy") === "false",
                             null, { timeout: 120000 });
}

async function downloaded(page, button) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return { name: file.suggestedFilename(), text: readFileSync(await file.path(), "utf8") };
}

// One size under the program's two hashes, a few under all four.
for (const { sizes, hashes } of [{ sizes: "", hashes: null }, { sizes: "97-103,128,1000,1024", hashes: ["poly31", "fnv1a"] }]) {
  test(`the dictionary at ${sizes || "one size"}: report, CSV and picture are hashchain-compare's own`,
       { skip: !existsSync(dictionary) && "needs wamerican-insane" }, async () => {
    const { page, requests, close } = await openPage();
    await page.setInputFiles("#words-file", [dictionary]);
    for (const hash of hashes ?? []) await page.check(`input[name=compare-hash][value=${hash}]`);
    await measure(page, sizes);
    const columns = Number(await page.getAttribute("#report", "data-columns"));
    const args = [...(hashes ? ["--hash=myHash,myHash2," + hashes.join(",")] : []), ...(sizes ? ["-n", sizes] : []),
                  dictionary];
    assert.equal(await page.textContent("#report"), compareNatively(args, "", columns).stdout);
    const csv = await downloaded(page, "#download-csv");
    assert.equal(csv.name, "hashchain-compare.csv");
    assert.equal(csv.text, compareNatively(["--csv", ...args]).stdout);
    const svg = await downloaded(page, "#download-svg");
    assert.equal(svg.name, "hashchain-compare.svg");
    // The program names the file as it was given; the page as it was picked, by its own name.
    const native = compareNatively(["--svg", "-", ...args]).stdout.replaceAll(dictionary, path.basename(dictionary));
    assert.equal(svg.text, native);
    assert.equal(await page.$$eval("#picture svg", (found) => found.length), 1);
    assert.deepEqual(requests.filter((url) => !url.startsWith("blob:")), [pageUrl]);
    if (process.env.UPDATE_GOLDEN && sizes) {
      await page.locator(".compare-view").screenshot({ path: path.join(root, "doc/page-compare.png") });
    }
    await close();
  });
}

test("a bad size list measures nothing, and an empty paste gets the program's message", async () => {
  const { page, close } = await openPage();
  await page.fill("#words-text", "cat dog");
  await measure(page, "3");
  const report = await page.textContent("#report");
  await page.fill("#sizes", "5-1");
  await page.click("#measure");
  assert.equal(await page.textContent("#compare-message"), "invalid size list '5-1': range '5-1' ends below its start");
  assert.equal(await page.textContent("#report"), report);
  await page.fill("#words-text", " \n ");
  await measure(page, "");
  assert.equal(await page.textContent("#compare-message"), "hashchain-compare: no words read");
  assert.equal(await page.textContent("#report"), report);  // nothing lost from the panel
  await close();
});

test("the hashes ticked are measured in the program's order, and none ticked measures nothing", async () => {
  const { page, close } = await openPage();
  const words = "cat dog act tac cat cat Aa BB hello a foobar";
  await page.fill("#words-text", words);
  await page.uncheck("input[name=compare-hash][value=myHash]");
  await page.check("input[name=compare-hash][value=fnv1a]");
  await page.check("input[name=compare-hash][value=poly31]");
  assert.equal(await page.textContent("#compare-hash-list"), "--hash=myHash2,poly31,fnv1a");
  await measure(page, "7,31,62");
  const columns = Number(await page.getAttribute("#report", "data-columns"));
  const args = ["--hash=myHash2,poly31,fnv1a", "-n", "7,31,62", "-"];
  assert.equal(await page.textContent("#report"), compareNatively(args, words, columns).stdout);
  assert.equal((await downloaded(page, "#download-csv")).text, compareNatively(["--csv", ...args], words).stdout);
  const report = await page.textContent("#report");
  for (const hash of ["myHash2", "poly31", "fnv1a"]) await page.uncheck(`input[name=compare-hash][value=${hash}]`);
  await page.click("#measure");
  assert.equal(await page.textContent("#compare-message"), "Choose at least one hash to measure.");
  assert.equal(await page.textContent("#report"), report);
  await close();
});

test("measuring again measures the words held, and words changed since are read again", async () => {
  const { page, close } = await openPage();
  await page.fill("#words-text", "cat dog act tac");
  await measure(page, "3");
  await measure(page, "5,7");  // the same words, held by the worker
  const columns = Number(await page.getAttribute("#report", "data-columns"));
  assert.equal(await page.textContent("#report"), compareNatively(["-n", "5,7", "-"], "cat dog act tac", columns).stdout);
  await page.fill("#words-text", "cat dog act tac hello");
  await measure(page, "5,7");
  assert.equal(await page.textContent("#report"),
               compareNatively(["-n", "5,7", "-"], "cat dog act tac hello", columns).stdout);
  await close();
});

test("a long sweep shows its progress and stops when cancelled, the last result kept",
     { skip: !existsSync(dictionary) && "needs wamerican-insane" }, async () => {
  const { page, close } = await openPage();
  await page.fill("#words-text", "cat dog act");
  await measure(page, "3");
  const report = await page.textContent("#report");
  await page.setInputFiles("#words-file", [dictionary]);
  await page.fill("#words-text", "");
  await page.fill("#sizes", "1-100000");
  await page.click("#measure");
  await page.waitForSelector("#progress:not([hidden])", { timeout: 30000 });
  await page.waitForFunction(() => document.getElementById("progress-text").textContent.startsWith("measuring"),
                             null, { timeout: 60000 });
  assert.equal(await page.getAttribute("#report", "aria-busy"), "true");
  await page.click("#cancel");
  assert.equal(await page.getAttribute("#report", "aria-busy"), "false");
  assert.equal(await page.textContent("#report"), report);
  assert.equal(await page.isHidden("#progress"), true);
  await close();
});
