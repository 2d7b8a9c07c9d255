// What the page's tests share: the native programs, run as a script would
// run them, and the page's module made and driven as the page drives it.
// The types they name are Playwright's browser and page, and the module's
// (hashchain.js).
/**
 * @typedef {import("playwright-core").Browser} Browser
 * @typedef {import("playwright-core").Page} Page
 */
import { execFileSync, spawnSync } from "node:child_process";
import { closeSync, openSync, readFileSync, readSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const nativeBuild = path.resolve(root, process.env.HASHCHAIN_BUILD ?? "build");
export const webBuild = path.resolve(root, process.env.HASHCHAIN_WEB_BUILD ?? "build-web");
export const pagePath = path.join(webBuild, "hashchain.html");
export const pageUrl = pathToFileURL(pagePath).href;

// Chromium as found on PATH, or where CHROMIUM says, driven by Playwright,
// which passes --no-sandbox itself; the rest keep it from calling home.
export async function launchChromium() {
  const { chromium } = await import("playwright-core");
  const executablePath = process.env.CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  return chromium.launch({
    executablePath,
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run"],
  });
}

// hashchain with the size and the lines typed after it, as from a pipe;
// its output as bytes, when raw.
/**
 * @overload
 * @param {string} size @param {(string | Uint8Array)[]} lines @param {string} hash @param {false} [raw]
 * @returns {{stdout: string, stderr: string, status: number | null}}
 */
/**
 * @overload
 * @param {string} size @param {(string | Uint8Array)[]} lines @param {string} hash @param {true} raw
 * @returns {{stdout: Buffer, stderr: string, status: number | null}}
 */
/**
 * @param {string} size @param {(string | Uint8Array)[]} lines @param {string} hash @param {boolean} [raw]
 * @returns {{stdout: string | Buffer, stderr: string, status: number | null}}
 */
export function runNatively(size, lines, hash, raw = false) {
  const args = hash === "myHash" ? [] : ["--hash=" + hash];
  const input = Buffer.concat([Buffer.from(size + "\n"), ...lines.map((line) => Buffer.concat([Buffer.from(line), Buffer.from("\n")]))]);
  const run = spawnSync(path.join(nativeBuild, "hashchain"), args, { input, maxBuffer: 1 << 30 });
  return { stdout: raw ? run.stdout : run.stdout.toString("utf8"), stderr: run.stderr.toString("utf8"), status: run.status };
}

// What hashchain-explain writes of word at size: as the page explains a
// table of hash, or, with only, of that hash alone.
/** @param {number} size @param {string} word */
export function explainNatively(size, word, hash = "myHash", only = false) {
  const own = hash === "myHash" || hash === "myHash2";
  const hashes = only || !own ? ["--hash=" + hash] : [];
  const run = spawnSync(path.join(nativeBuild, "hashchain-explain"), ["-n", String(size), ...hashes, "--", word]);
  return run.stdout.toString("utf8");
}

// The last listing of a transcript, bucket by bucket: each a list of
// [key, count], head first.
/** @param {string} transcript @returns {[string, number][][]} */
export function lastListing(transcript) {
  const lines = transcript.split("\n");
  let end = lines.length - 1;
  while (end >= 0 && !lines[end].startsWith("Bucket #")) --end;
  let start = end;
  while (start > 0 && lines[start - 1].startsWith("Bucket #")) --start;
  return lines.slice(start, end + 1).map((line) => {
    const entries = line.slice(line.indexOf("| ") + 2).split(", ").filter((e) => e !== "");
    return entries.map((entry) => {
      const colon = entry.lastIndexOf(":");
      return /** @type {[string, number]} */ ([entry.slice(0, colon), Number(entry.slice(colon + 1))]);
    });
  });
}

// The chains as drawn, bucket by bucket: [key, count], head first.
/** @param {Page} page @returns {Promise<[string, number][][]>} */
export function drawnChains(page) {
  return page.$$eval("#table [data-bucket]", (rows) => rows.map((row) =>
    [.../** @type {NodeListOf<HTMLElement>} */ (row.querySelectorAll("[data-key]"))]
      .map((entry) => /** @type {[string, number]} */ ([entry.dataset.key ?? "", Number(entry.dataset.count)]))));
}

// The module's interface, made as the page makes it, from the same file.
/** @returns {Promise<Hashchain>} */
export async function loadModule() {
  const require = createRequire(import.meta.url);
  const createHashchain = require(path.join(webBuild, "src/page/hashchain-module.js"));
  const { loadHashchain } = require(path.join(root, "src/page/hashchain.js"));
  return loadHashchain(createHashchain, readFileSync(path.join(webBuild, "src/page/hashchain-module.wasm")));
}

// The names of the hashes the programs offer, in their order, as the module
// has them.
/** @returns {Promise<string[]>} */
export async function hashNames() {
  return (await loadModule()).hashes.map((hash) => hash.name);
}

// The chains of a table, bucket by bucket: [key, count], head first.
/** @param {Table} table @returns {[string, number][][]} */
export function chainsOf(table) {
  return table.buckets(table.drawing().filter((row) => !row.gap).map((row) => row.first))
    .map((bucket) => bucket.entries.map((entry) => /** @type {[string, number]} */ ([entry.key, entry.count])));
}

/** @param {Table} table */
export function transcriptOf(table) {
  return new TextDecoder().decode(table.transcript());
}

export const fixtures = path.join(root, "tests/e2e");

// hashchain-compare with args in the fixture folder, standard input given.
/** @param {string[]} args */
export function compareNatively(args, input = "", columns = 80) {
  const run = spawnSync(path.join(nativeBuild, "hashchain-compare"), args, {
    cwd: fixtures, input, maxBuffer: 1 << 30, env: { ...process.env, COLUMNS: String(columns) },
  });
  return { stdout: run.stdout.toString("utf8"), stderr: run.stderr.toString("utf8"), status: run.status };
}

// Reads a fixture file into a comparison a slice at a time, as the page's
// worker reads a file.
/** @param {Comparison} comparison @param {string} name */
export function readFixture(comparison, name) {
  const fd = openSync(path.join(fixtures, name), "r");
  comparison.readFile(name, (view) => readSync(fd, view, 0, view.length, null));
  closeSync(fd);
}

// The words of text, split as hashchain splits them.
/** @param {string} text */
export function wordsOf(text) {
  return text.split(/[ \t\n\v\f\r]+/).filter((word) => word !== "");
}

// Every word and figure of an explanation's parts, in order, as its text
// would have them.
/** @param {Part[]} parts */
export function wordsOfExplanation(parts) {
  /** @type {string[]} */
  const words = [];
  for (const part of parts) {
    if (part.kind !== "table") {
      words.push(...wordsOf(part.text));
      continue;
    }
    words.push(...part.columns.flatMap((column) => wordsOf(column.header)));
    for (const row of part.rows) words.push(...(row.cells.length > 0 ? row.cells.flatMap(wordsOf) : ["...", ...wordsOf(row.note)]));
  }
  return words;
}

// A fresh page in browser, width pixels wide, ready for words, with every
// request it makes, every dialog it opens and every error it throws noted;
// told that the machine has cores cores, when they are given.
/** @param {Browser} browser */
export async function openPage(browser, width = 1280, url = pageUrl, cores = 0) {
  const context = await browser.newContext({ viewport: { width, height: 900 }, acceptDownloads: true });
  if (cores > 0) {
    await context.addInitScript((n) => Object.defineProperty(navigator, "hardwareConcurrency", { get: () => n }), cores);
  }
  const page = await context.newPage();
  /** @type {{requests: string[], dialogs: string[], errors: string[]}} */
  const seen = { requests: [], dialogs: [], errors: [] };
  page.on("request", (request) => seen.requests.push(request.url()));
  page.on("dialog", async (dialog) => {
    seen.dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  page.on("pageerror", (error) => seen.errors.push(error.message));
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]");
  return { page, seen, close: () => context.close() };
}

// A file the page offers for download: its name and its bytes.
/** @param {Page} page @param {string} button */
export async function downloaded(page, button) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

// The contrast of two colours given as CSS writes them, "rgb(r, g, b)", by
// WCAG 2.1's relative luminance.
/** @param {string} first @param {string} second */
export function contrast(first, second) {
  /** @param {string} colour */
  const luminance = (colour) => {
    const [r, g, b] = (colour.match(/\d+(\.\d+)?/g) ?? []).slice(0, 3).map((c) => {
      const s = Number(c) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [a, b] = [luminance(first), luminance(second)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
}

// axe-core's WCAG 2.1 A and AA rules, and its best practices of a heading
// one and of landmarks each named its own, run on the page as it stands:
// the violations, each as its rule and the elements it found.
/** @param {Page} page @returns {Promise<string[]>} */
export async function accessibilityViolations(page) {
  const require = createRequire(import.meta.url);
  await page.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
  /** @type {{violations: {id: string, nodes: {target: string[]}[]}[]}} */
  const results = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
    rules: { "page-has-heading-one": { enabled: true }, "landmark-unique": { enabled: true } },
  }));
  return results.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", "));
}

// Chromium for a test file: launched before its tests, closed after; the
// browser, once launched.
/** @param {typeof import("node:test").before} before @param {typeof import("node:test").after} after */
export function browserForTests(before, after) {
  /** @type {Browser | undefined} */
  let browser;
  before(async () => {
    browser = await launchChromium();
  });
  after(async () => browser?.close());
  return () => {
    if (browser === undefined) throw new Error("Chromium is launched before the tests");
    return browser;
  };
}

// A new table of size buckets under hash, through the page's own fields.
/** @param {Page} page @param {string | number} size */
export async function newTable(page, size, hash = "myHash") {
  await page.fill("#size", String(size));
  await page.selectOption("#hash", hash);
  await page.click("#new-table");
}

// Types a line of words into the word field and presses Enter.
/** @param {Page} page @param {string} line */
export async function fileWords(page, line) {
  await page.fill("#word", line);
  await page.press("#word", "Enter");
}

// Chooses the speed of the steps, as the range is moved.
/** @param {Page} page @param {number} speed  0, the slowest, to 10, instant */
export async function chooseSpeed(page, speed) {
  await page.fill("#speed", String(speed));
  await page.dispatchEvent("#speed", "input");
}

// Waits until no word waits to be filed nor for its prediction.
/** @param {Page} page */
export async function filed(page) {
  await page.waitForFunction(() => document.getElementById("word-form")?.getAttribute("aria-busy") === "false" &&
                                   document.getElementById("asking")?.hidden);
}

// What of the stage is out of sight: each of the step's sentence, Play and
// Forward, and, when there is one, the bucket row the step works on and the
// key of its chain it works on (with table) and the code's current line
// (with code), that is not wholly inside
// the viewport and every box that clips it, or that another element covers;
// [] when all are in sight. It looks once the frame's drawing and
// scrolling are done, as the page scrolls its boxes at a frame's end.
/** @param {Page} page */
export async function outOfSight(page, { table = true, code = true } = {}) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page.evaluate(({ withTable, withCode }) => {
    const always = ["#step", "#play", "#step-forward"];
    const marked = [...(withTable ? ["#table .bucket[data-current]", "#table .entry[data-current]"] : []),
                    ...(withCode ? ["#code [data-current]"] : [])];
    /** @type {string[]} */
    const problems = [];
    for (const selector of [...always, ...marked]) {
      const found = document.querySelector(selector);
      if (found === null) {
        if (always.includes(selector)) problems.push(selector + " is not on the page");
        continue;
      }
      if (found.getClientRects().length === 0) {
        problems.push(selector + " is not shown");
        continue;
      }
      const { top, bottom, left, right } = found.getBoundingClientRect();
      let [seenTop, seenBottom, seenLeft, seenRight] = [0, innerHeight, 0, innerWidth];
      for (let box = found.parentElement; box !== null; box = box.parentElement) {
        const style = getComputedStyle(box);
        const r = box.getBoundingClientRect();
        if (style.overflowY !== "visible") {
          seenTop = Math.max(seenTop, r.top + box.clientTop);
          seenBottom = Math.min(seenBottom, r.top + box.clientTop + box.clientHeight);
        }
        if (style.overflowX !== "visible") {
          seenLeft = Math.max(seenLeft, r.left + box.clientLeft);
          seenRight = Math.min(seenRight, r.left + box.clientLeft + box.clientWidth);
        }
      }
      // Wholly in sight from top to bottom; across, as much of it as its box shows.
      const across = Math.min(right, seenRight) - Math.max(left, seenLeft);
      if (top < seenTop - 0.5 || bottom > seenBottom + 0.5 || across < Math.min(right - left, seenRight - seenLeft) - 1) {
        problems.push(`${selector} at ${Math.round(top)}..${Math.round(bottom)} px, in sight ` +
                      `${Math.round(seenTop)}..${Math.round(seenBottom)}`);
        continue;
      }
      const hit = document.elementFromPoint((Math.max(left, seenLeft) + Math.min(right, seenRight)) / 2,
                                            (top + bottom) / 2);
      if (hit === null || !found.contains(hit)) problems.push(selector + " is covered by " + (hit?.outerHTML.slice(0, 60) ?? "nothing"));
    }
    return problems;
  }, { withTable: table, withCode: code });
}

// The player's current step and its count of steps.
/** @param {Page} page */
export async function stepAt(page) {
  return [Number(await page.getAttribute("#step", "data-step")), Number(await page.getAttribute("#step", "data-steps"))];
}

// Pauses what plays and steps through it to its last step, Forward a click at
// a time: where the page stood once paused, and at each step what of the
// stage is out of sight (outOfSight, with the code when code), where the page
// stands, and the bucket and the code line the step marks.
/** @param {Page} page @param {{code?: boolean}} [how] */
export async function stepThroughInSight(page, { code = true } = {}) {
  if ((await page.getAttribute("#play", "aria-pressed")) === "true") await page.click("#play");
  const scrolled = await page.evaluate(() => window.scrollY);
  /** @type {{problems: string[], scrolled: number, bucket: string | null, line: string | null}[]} */
  const steps = [];
  for (;;) {
    const [at, count] = await stepAt(page);
    if (at === count - 1) return { scrolled, steps };
    await page.click("#step-forward");
    steps.push({
      problems: await outOfSight(page, { code }),
      scrolled: await page.evaluate(() => window.scrollY),
      bucket: await page.$eval("#table", (table) => table.querySelector("[data-current]")?.getAttribute("data-bucket") ?? null),
      line: await page.$eval("#code", (box) => box.querySelector("[data-current]")?.getAttribute("data-step") ?? null),
    });
  }
}
