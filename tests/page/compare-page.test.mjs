// The comparison panel in Chromium: the Debian dictionary loaded through the
// file input, measured in the page's worker, against the native
// hashchain-compare on the same file at the width the page laid out for.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { browserForTests, compareNatively, contrast, downloaded, loadModule, openPage, pageUrl, root } from "./support.mjs";
/** @typedef {import("./support.mjs").Page} Page */

const dictionary = "/usr/share/dict/american-english-insane";
const browser = browserForTests(before, after);
const { hashes } = await loadModule();

/** @param {Page} page @param {string} sizes */
async function measure(page, sizes) {
  await page.fill("#sizes", sizes);
  await page.click("#measure");
  await page.waitForFunction(() => document.getElementById("report")?.getAttribute("aria-busy") === "false",
                             null, { timeout: 120000 });
}

/** @param {Page} page @param {string} button */
async function downloadedText(page, button) {
  const { name, bytes } = await downloaded(page, button);
  return { name, text: bytes.toString("utf8") };
}

// One size under the program's own hashes, ticked as the page starts; a few
// under every hash, the others ticked too.
for (const { sizes, every } of [{ sizes: "", every: false }, { sizes: "97-103,128,1000,1024", every: true }]) {
  test(`the dictionary at ${sizes || "one size"}: report, CSV and picture are hashchain-compare's own`,
       { skip: !existsSync(dictionary) && "needs wamerican-insane" }, async () => {
    const { page, seen, close } = await openPage(browser());
    await page.setInputFiles("#words-file", [dictionary]);
    const others = every ? hashes.filter((hash) => !hash.own) : [];
    for (const hash of others) await page.check(`input[name=compare-hash][value=${hash.name}]`);
    await measure(page, sizes);
    const columns = Number(await page.getAttribute("#report", "data-columns"));
    const args = [...(every ? ["--hash=" + hashes.map((hash) => hash.name).join(",")] : []),
                  ...(sizes ? ["-n", sizes] : []), dictionary];
    assert.equal(await page.textContent("#report"), compareNatively(args, "", columns).stdout);
    const csv = await downloadedText(page, "#download-csv");
    assert.equal(csv.name, "hashchain-compare.csv");
    assert.equal(csv.text, compareNatively(["--csv", ...args]).stdout);
    const svg = await downloadedText(page, "#download-svg");
    assert.equal(svg.name, "hashchain-compare.svg");
    // The program names the file as it was given; the page as it was picked, by its own name.
    const native = compareNatively(["--svg", "-", ...args]).stdout.replaceAll(dictionary, path.basename(dictionary));
    assert.equal(svg.text, native);
    assert.equal(await page.$$eval("#picture svg", (found) => found.length), 1);
    assert.deepEqual(seen.requests.filter((url) => !url.startsWith("blob:")), [pageUrl]);
    if (process.env.UPDATE_GOLDEN && sizes) {
      await page.locator(".compare-view").screenshot({ path: path.join(root, "doc/page-compare.png") });
    }
    await close();
  });
}

test("a bad size list measures nothing, and an empty paste gets the program's message", async () => {
  const { page, close } = await openPage(browser());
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
  const { page, close } = await openPage(browser());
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
  assert.equal((await downloadedText(page, "#download-csv")).text, compareNatively(["--csv", ...args], words).stdout);
  const report = await page.textContent("#report");
  for (const hash of ["myHash2", "poly31", "fnv1a"]) await page.uncheck(`input[name=compare-hash][value=${hash}]`);
  await page.click("#measure");
  assert.equal(await page.textContent("#compare-message"), "Choose at least one hash to measure.");
  assert.equal(await page.textContent("#report"), report);
  await close();
});

test("measuring again measures the words held, and words changed since are read again", async () => {
  const { page, close } = await openPage(browser());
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
  const { page, close } = await openPage(browser());
  await page.fill("#words-text", "cat dog act");
  await measure(page, "3");
  const report = await page.textContent("#report");
  await page.setInputFiles("#words-file", [dictionary]);
  await page.fill("#words-text", "");
  await page.fill("#sizes", "1-100000");
  await page.click("#measure");
  await page.waitForSelector("#progress:not([hidden])", { timeout: 30000 });
  await page.waitForFunction(() => document.getElementById("progress-text")?.textContent?.startsWith("measuring"),
                             null, { timeout: 60000 });
  assert.equal(await page.getAttribute("#report", "aria-busy"), "true");
  await page.click("#cancel");
  assert.equal(await page.getAttribute("#report", "aria-busy"), "false");
  assert.equal(await page.textContent("#report"), report);
  assert.equal(await page.isHidden("#progress"), true);
  await close();
});

test("a long sweep on four cores is shared out among four workers, and after a Cancel of every one of them is "
     + "measured anew with hashchain-compare's bytes", { skip: !existsSync(dictionary) && "needs wamerican-insane" },
     async () => {
  const { page, seen, close } = await openPage(browser(), 1280, pageUrl, 4);
  await page.setInputFiles("#words-file", [dictionary]);
  await page.fill("#sizes", "1-100000");
  await page.click("#measure");
  await page.waitForFunction(() => document.getElementById("progress-text")?.textContent?.startsWith("measuring"),
                             null, { timeout: 60000 });
  await page.click("#cancel");
  // 2600, 2653, 8127 and 11522: where glibc's exp or log1p and Emscripten's
  // musl round a uniform random hash's expected empty buckets apart.
  const sizes = "1-2000,2600,2653,4096,8127,11522,65536";
  await measure(page, sizes);
  assert.equal(await page.getAttribute("#report", "data-workers"), "4");
  const columns = Number(await page.getAttribute("#report", "data-columns"));
  const args = ["-n", sizes, dictionary];
  assert.equal(await page.textContent("#report"), compareNatively(args, "", columns).stdout);
  assert.equal((await downloadedText(page, "#download-csv")).text, compareNatively(["--csv", ...args]).stdout);
  const svg = compareNatively(["--svg", "-", ...args]).stdout.replaceAll(dictionary, path.basename(dictionary));
  assert.equal((await downloadedText(page, "#download-svg")).text, svg);
  assert.deepEqual(seen.errors, []);
  await close();
});

test("a word list gone or changed since it was picked is named with its reason, and the others are measured", async () => {
  const { page, close } = await openPage(browser());
  const folder = mkdtempSync(path.join(tmpdir(), "hashchain-page-"));
  const [gone, changed, kept] = ["gone.txt", "changed.txt", "kept.txt"].map((name) => path.join(folder, name));
  for (const file of [gone, changed, kept]) writeFileSync(file, "cat dog act\n");
  await page.setInputFiles("#words-file", [gone, changed, kept]);
  rmSync(gone);
  writeFileSync(changed, "cat dog act tac\n");
  await measure(page, "3");
  assert.equal(await page.textContent("#compare-message"),
               "hashchain-compare: gone.txt: No such file or directory\n" +
               "hashchain-compare: changed.txt: it changed or went away after it was picked: pick it again");
  const columns = Number(await page.getAttribute("#report", "data-columns"));
  assert.equal(await page.textContent("#report"), compareNatively(["-n", "3", "-"], "cat dog act\n", columns).stdout);
  rmSync(folder, { recursive: true });
  await close();
});

test("Measure and Cancel keep the focus, Escape cancels, and a drop leaves the picker naming no file",
     { skip: !existsSync(dictionary) && "needs wamerican-insane" }, async () => {
  const { page, close } = await openPage(browser());
  await page.setInputFiles("#words-file", [dictionary]);
  await page.fill("#sizes", "1-100000");
  await page.focus("#measure");
  await page.keyboard.press("Enter");
  assert.equal(await page.getAttribute("#report", "aria-busy"), "true");
  assert.equal(await page.evaluate(() => document.activeElement?.id), "measure");
  await page.keyboard.press("Escape");
  assert.equal(await page.getAttribute("#report", "aria-busy"), "false");
  assert.equal(await page.textContent("#compare-message"), "Cancelled: the last finished result stays.");
  assert.equal(await page.evaluate(() => document.activeElement?.id), "measure");
  // A file dropped on the panel stands in place of those picked, and the picker says so.
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(["cat dog act"], "dropped.txt"));
    document.getElementById("drop-zone")?.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  });
  assert.equal(await page.$eval("#words-file", (/** @type {HTMLInputElement} */ input) => input.files?.length), 0);
  assert.equal(await page.textContent("#dropped"), "dropped.txt dropped");
  await close();
});

test("the picture's series differ by more than colour, each line at 3:1 or more against white; at 375 px the "
     + "report fits its box and the picture's text stays readable", async () => {
  const { page, close } = await openPage(browser(), 375);
  await page.fill("#words-text", "cat dog act tac hello world Aa BB foo bar baz");
  for (const hash of ["poly31", "fnv1a"]) await page.check(`input[name=compare-hash][value=${hash}]`);
  await measure(page, "1-40");
  const series = await page.$$eval("#picture path[class]", (paths) => paths.map((p) => {
    const style = getComputedStyle(p);
    return { name: p.getAttribute("class"), stroke: style.stroke, dashes: style.strokeDasharray };
  }));
  assert.equal(series.length, 4);
  assert.equal(new Set(series.map((s) => s.dashes)).size, 4);
  for (const s of series) assert.ok(contrast(s.stroke, "rgb(255, 255, 255)") >= 3, s.name + " " + s.stroke);
  assert.ok(await page.$eval("#report", (report) => report.scrollWidth <= report.clientWidth));
  const textHeight = await page.$eval("#picture svg text", (text) => text.getBoundingClientRect().height);
  assert.ok(textHeight >= 7, "the picture's text is " + textHeight + " px tall");
  await close();
});

test("a sweep of more than 100 sizes opens the size a pointer is on: myHash's worst over 1-2000, the spike at "
     + "1024, its picture downloaded still hashchain-compare's own", { skip: !existsSync(dictionary) && "needs wamerican-insane" },
     async () => {
  const { page, seen, close } = await openPage(browser());
  await page.setInputFiles("#words-file", [dictionary]);
  for (const box of await page.$$("input[name=compare-hash]")) {
    if (await box.getAttribute("value") === "myHash") await box.check(); else await box.uncheck();
  }
  await measure(page, "1-2000");
  const args = ["--hash=myHash", "-n", "1-2000", dictionary];
  const rows = compareNatively(["--csv", ...args]).stdout.trim().split("\n").slice(1).map((row) => row.split(","));
  const worst = rows.reduce((a, b) => (Number(b[9]) > Number(a[9]) ? b : a));  // the greatest uniformity
  assert.equal(worst[0], "1024");
  // Where the picture draws each size, in the viewport's pixels; the sizes drawn are sizes measured.
  await page.$eval("#picture", (picture) => picture.scrollIntoView({ block: "center" }));
  const drawn = await page.$eval("#picture svg", (svg) => {
    const matrix = /** @type {SVGSVGElement} */ (svg).getScreenCTM();
    const line = svg.querySelector("[data-open-hash=myHash][data-open-points]");
    return (line?.getAttribute("data-open-points") ?? "").split(" ").map((point) => {
      const [x, y, size] = point.split(",").map(Number);
      const at = new DOMPoint(x, y).matrixTransform(matrix ?? undefined);
      return { x: at.x, y: at.y, size };
    });
  });
  const measured = new Set(rows.map((row) => Number(row[0])));
  assert.ok(drawn.length > 100 && drawn.every((point) => measured.has(point.size)), String(drawn.length));
  const spike = drawn.find((point) => point.size === 1024);
  assert.ok(spike !== undefined, "1024 is drawn");
  await page.mouse.move(spike.x, spike.y - 2);
  assert.equal(await page.getAttribute("#picture svg", "data-open-size"), "1024");
  const top = await page.$eval("#picture svg", (svg) => svg.getBoundingClientRect().top);
  await page.mouse.move(spike.x, top + 5);  // over the picture's title: no size there
  assert.equal(await page.getAttribute("#picture svg", "data-open-size"), null);
  await page.mouse.click(spike.x + 1, spike.y);
  await page.waitForFunction(() => /^Opened 1,024 buckets under myHash/.test(document.getElementById("open-note")?.textContent ?? ""));
  assert.equal(await page.getAttribute("#table", "data-size"), "1024");
  assert.equal(await page.inputValue("#hash"), "myHash");
  const svg = await downloadedText(page, "#download-svg");
  assert.equal(svg.text, compareNatively(["--svg", "-", ...args]).stdout.replaceAll(dictionary, path.basename(dictionary)));
  assert.deepEqual(seen.errors, []);
  await close();
});
