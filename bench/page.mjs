// The page's speed in headless Chromium: how soon it can be used after it
// opens, how long filing one word and redrawing a table of 1,000 buckets
// takes, and one step of a word played; how long 2,000 words pasted at once
// into 1,000 buckets, and 100 words of 100 KB into 10, take to be filed and
// drawn, against the native hashchain writing the same transcript to a
// file, with the longest task the page ran meanwhile; every step of a
// filing, a find, a delete and a growth at 100,000 buckets, a step a task,
// with the longest step and the longest task; 20,000 words filed
// into a table that starts at 7 buckets and doubles above a load of 1,
// against the same with no growth; 100,000 words filed at instant into 100
// buckets, as a size opened from the comparison is; one step of a growth
// to 1,000 buckets;
// and the comparison against hashchain-compare, in pairs: the page's run
// and the program's on the same input in turn, one size with the file read
// and sweeps of 1-1000 and 1-20000 on the words held, on one worker against
// -j 1, on 4 and on every core against -j 1 and -j N, with the medians and
// the minimums of each, the first run of each apart, and the page's bytes.
// Run after `make all web`:
//   node bench/page.mjs [RUNS]
// The comparison alone, of the page and the programs built in ROOT (its
// build-web/ and build/; this checkout's when not given):
//   node bench/page.mjs --compare [RUNS] [ROOT]
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, openSync, closeSync, statSync, writeFileSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

const compareOnly = process.argv[2] === "--compare";
const [runsArgument, rootArgument] = process.argv.slice(compareOnly ? 3 : 2);
const root = path.resolve(rootArgument ?? path.join(path.dirname(new URL(import.meta.url).pathname), ".."));
const runs = Number(runsArgument ?? 5);
/** @param {number[]} xs */
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pagePath = path.join(root, "build-web/hashchain.html");
const executablePath = process.env.CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();

// 2,000 words of 1,500 kinds, the same for the page and the program.
const words = [];
for (let i = 0, x = 12345; i < 2000; ++i) {
  x = (x * 1103515245 + 12345) % 2147483648;
  words.push("w" + (x % 1500));
}

// 10,000 distinct words, for a table of 100,000 buckets drawn sparsely, and
// 100 words of 100 KB, for ten buckets.
const sparseWords = Array.from({ length: 10000 }, (_, i) => "s" + i);
const longWordsText = Array.from({ length: 100 }, (_, i) => String(i).padStart(100 * 1024, "x")).join(" ");

const browser = await chromium.launch({
  executablePath,
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});
// The comparison on the Debian dictionary, in pairs: the page's run, from
// the click to the report, and hashchain-compare's on the same input, one
// after the other, the first of each pair taking turns, so that whatever
// else the machine does falls on both alike. Each pair is run on a page told
// that the machine has so many cores (navigator.hardwareConcurrency, the
// most workers it shares a sweep among) against the program on so many
// threads: one size with the file read, then sweeps on the words held, on
// one worker against -j 1 and on every core against -j 1 and -j N.
const dictionary = "/usr/share/dict/american-english-insane";
const cores = availableParallelism();
const pairs = [
  { what: "the dictionary at one size, read", cores: 1, sizes: "", jobs: 1 },
  { what: "the dictionary at -n 1-1000, its words held, on one worker", cores: 1, sizes: "1-1000", jobs: 1 },
  { what: `the dictionary at -n 1-1000, its words held, on up to ${cores} workers`, cores, sizes: "1-1000", jobs: cores },
  { what: "the dictionary at -n 1-20000, its words held, on one worker", cores: 1, sizes: "1-20000", jobs: 1 },
  { what: "the dictionary at -n 1-20000, its words held, on 4 workers", cores: 4, sizes: "1-20000", jobs: 1 },
  { what: `the dictionary at -n 1-20000, its words held, on ${cores} workers`, cores, sizes: "1-20000", jobs: 1 },
  { what: `the dictionary at -n 1-20000, its words held, on ${cores} workers`, cores, sizes: "1-20000", jobs: cores },
];

// The page's run of sizes from the click to the report; with the file picked
// anew first, so that it is read, for one size: the input tells of a change
// only when its files change.
async function measureOnPage(page, sizes) {
  if (sizes === "") {
    await page.setInputFiles("#words-file", []);
    await page.setInputFiles("#words-file", [dictionary]);
  }
  await page.fill("#sizes", sizes);
  const time = await page.evaluate(() => new Promise((resolve) => {
    const report = document.getElementById("report");
    report.textContent = "";
    const before = performance.now();
    const watch = new MutationObserver(() => {
      if (report.getAttribute("aria-busy") === "false" && report.textContent !== "") {
        watch.disconnect();
        resolve(performance.now() - before);
      }
    });
    watch.observe(report, { attributes: true, childList: true, subtree: true });
    document.getElementById("measure").click();
  }));
  const [memory, workers] = await Promise.all(["data-memory", "data-workers"].map((name) => page.getAttribute("#report", name)));
  return { time, memory: Number(memory), workers: Number(workers) };
}

// hashchain-compare's run of sizes on jobs threads, and its peak memory.
function measureNatively(sizes, jobs) {
  const args = ["-f", "%M", path.join(root, "build/hashchain-compare"), "-j", String(jobs),
                ...(sizes === "" ? [] : ["-n", sizes]), dictionary];
  const before = process.hrtime.bigint();
  const run = spawnSync("/usr/bin/time", args, { stdio: ["ignore", "ignore", "pipe"] });
  const time = Number(process.hrtime.bigint() - before) / 1e6;
  return { time, memory: Number(run.stderr.toString().trim().split("\n").pop()) * 1024 };
}

async function comparePaired() {
  const timed = pairs.map(() => ({ page: [], native: [], first: 0, workers: 0, memory: 0, nativeMemory: 0 }));
  /** @type {Map<number, import("playwright-core").Page>} a page for each count of cores */
  const pages = new Map();
  for (const [i, pair] of pairs.entries()) {
    let page = pages.get(pair.cores);
    if (page === undefined) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
      await context.addInitScript((n) => Object.defineProperty(navigator, "hardwareConcurrency", { get: () => n }),
                                  pair.cores);
      page = await context.newPage();
      await page.goto(pathToFileURL(pagePath).href);
      await page.waitForSelector("body[data-ready=true]");
      await page.waitForTimeout(1000);  // as a person takes to click: the worker is made with the page
      await measureOnPage(page, "");  // the words read, held from now on
      pages.set(pair.cores, page);
    }
    // The first run, its workers made as it shares the sweep out.
    const t = timed[i];
    t.first = (await measureOnPage(page, pair.sizes)).time;
    for (let run = 0; run < runs; ++run) {
      const onPage = async () => {
        const { time, memory, workers } = await measureOnPage(page, pair.sizes);
        t.page.push(time);
        t.memory = Math.max(t.memory, memory);
        t.workers = workers;
      };
      const natively = () => {
        const { time, memory } = measureNatively(pair.sizes, pair.jobs);
        t.native.push(time);
        t.nativeMemory = Math.max(t.nativeMemory, memory);
      };
      if (run % 2 === 0) {
        await onPage();
        natively();
      } else {
        natively();
        await onPage();
      }
    }
  }
  for (const page of pages.values()) await page.context().close();
  return timed;
}

const mib = (bytes) => (bytes / 2 ** 20).toFixed(1) + " MiB";

function reportCompared(timed) {
  console.log(`the page: ${statSync(pagePath).size} bytes (${pagePath})`);
  const least = (xs) => Math.min(...xs);
  for (const [i, { what, jobs }] of pairs.entries()) {
    const { page, native, first, workers, memory, nativeMemory } = timed[i];
    console.log(`${what} (${runs} pairs): the page ${median(page).toFixed(0)} ms (least ${least(page).toFixed(0)}, ` +
                `first ${first.toFixed(0)}; ${workers} workers, ${mib(memory)}), hashchain-compare -j ${jobs} ` +
                `${median(native).toFixed(0)} ms (least ${least(native).toFixed(0)}; ${mib(nativeMemory)}): ` +
                `${(median(page) / median(native)).toFixed(2)}x the medians, ${(least(page) / least(native)).toFixed(2)}x the least`);
  }
}

if (compareOnly) {
  reportCompared(await comparePaired());
  await browser.close();
  process.exit(0);
}

const opened = [], perWord = [], perStep = [], pasted = [], longest = { small: [], sparse: [], long: [] }, longWords = [];
// Each step of a filing, a find, a delete and a growth drawn at 100,000
// buckets, a step a task: the longest step and the longest task.
const sparseSteps = { step: [], task: [] };
const growing = { grown: [], flat: [], longestGrown: [], longestFlat: [], step: [] };
// 20,000 distinct words, for a table that grows from 7 buckets.
const growingWords = Array.from({ length: 20000 }, (_, i) => "g" + i).join(" ");
// 100,000 distinct words, for chains of 1,000 in 100 buckets.
const crowdedWords = Array.from({ length: 100000 }, (_, i) => "c" + i).join(" ");
const crowded = { time: [], longestTask: [] };

// Pastes words into the table and waits until every one is filed: the time
// from Enter, and the longest task the page ran while they were filed, once
// the paste itself was taken in (putting 10 MB into a field is the
// browser's own task).
async function paste(page, text, count) {
  return page.evaluate(([text, count]) => new Promise((resolve) => {
    let longestTask = 0, pasted = Infinity;
    const tasks = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.startTime >= pasted) longestTask = Math.max(longestTask, entry.duration);
      }
    });
    tasks.observe({ type: "longtask" });
    const form = document.getElementById("word-form"), field = document.getElementById("word");
    const before = performance.now();
    const watch = new MutationObserver(() => {
      if (form.getAttribute("aria-busy") === "false" && document.getElementById("filed").textContent === String(count)) {
        watch.disconnect();
        setTimeout(() => {
          tasks.disconnect();
          resolve({ time: performance.now() - before, longestTask });
        }, 50);
      }
    });
    watch.observe(form, { attributes: true, subtree: true, childList: true, characterData: true });
    field.value = text;
    form.requestSubmit();
    pasted = performance.now();
  }), [text, count]);
}

// Steps forward through the steps shown from the first, a step a task, each
// drawn before the next: the longest step, drawn and laid out, and the
// longest task the page ran meanwhile (0 for none of 50 ms or more).
async function everyStep(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let longestTask = 0;
    const tasks = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longestTask = Math.max(longestTask, entry.duration);
    });
    tasks.observe({ type: "longtask" });
    const [first, forward, step] = ["restart", "step-forward", "step"].map((id) => document.getElementById(id));
    let longestStep = 0;
    first.click();
    const next = (left) => requestAnimationFrame(() => setTimeout(() => {
      const before = performance.now(), said = step.textContent;
      forward.click();
      void document.body.offsetHeight;
      longestStep = Math.max(longestStep, performance.now() - before);
      if (left > 0 && step.textContent !== said) {
        next(left - 1);
        return;
      }
      setTimeout(() => {
        tasks.disconnect();
        resolve({ longestStep, longestTask });
      }, 50);
    }, 0));
    next(1000);
  }));
}

// The median time of a step forward or back of the steps shown, drawn and
// laid out, over 60 steps, ten forward and ten back in turn.
async function stepTime(page) {
  return page.evaluate(() => {
    const times = [];
    for (let i = 0; i < 60; ++i) {
      const before = performance.now();
      document.getElementById(i % 20 < 10 ? "step-forward" : "step-back").click();
      void document.body.offsetHeight;
      times.push(performance.now() - before);
    }
    return times.sort((a, b) => a - b)[30];
  });
}

for (let run = 0; run < runs; ++run) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const start = Date.now();
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector("body[data-ready=true]");
  opened.push(Date.now() - start);
  await page.fill("#size", "1000");
  await page.click("#new-table");
  // One word at a time, as typed: file it, redraw, and lay the page out again.
  perWord.push(await page.evaluate(() => {
    const times = [];
    const form = document.getElementById("word-form"), field = document.getElementById("word");
    for (let i = 0; i < 200; ++i) {
      const before = performance.now();
      field.value = "typed" + i;
      form.requestSubmit();
      void document.body.offsetHeight;
      times.push(performance.now() - before);
    }
    return times.sort((a, b) => a - b)[100];
  }));
  // One step of a word played, at 1,000 buckets: drawn and laid out.
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
  await page.fill("#word", "stepped");
  await page.press("#word", "Enter");
  await page.click("#play");
  perStep.push(await stepTime(page));
  await page.fill("#speed", "10");
  await page.dispatchEvent("#speed", "input");
  await page.click("#new-table");
  const small = await paste(page, words.join(" "), 2000);
  pasted.push(small.time);
  longest.small.push(small.longestTask);
  await page.fill("#size", "100000");
  await page.click("#new-table");
  longest.sparse.push((await paste(page, sparseWords.join(" "), sparseWords.length)).longestTask);
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
  const stepped = [];
  for (const [field, button, word] of [["#word", "#file-words", "s5"], ["#find", "#find-word", "s5000"],
                                       ["#delete", "#delete-word", "s5001"], [null, "#grow-now", ""]]) {
    if (field !== null) await page.fill(field, word);
    await page.click(button);
    if ((await page.getAttribute("#play", "aria-pressed")) === "true") await page.click("#play");
    stepped.push(await everyStep(page));
  }
  sparseSteps.step.push(Math.max(...stepped.map((s) => s.longestStep)));
  sparseSteps.task.push(Math.max(...stepped.map((s) => s.longestTask)));
  await page.fill("#speed", "10");
  await page.dispatchEvent("#speed", "input");
  await page.fill("#size", "10");
  await page.click("#new-table");
  const long = await paste(page, longWordsText, 100);
  longWords.push(long.time);
  longest.long.push(long.longestTask);
  // 20,000 words from 7 buckets, doubling above a load of 1, and with no growth.
  for (const [at, times, tasks] of [["1", growing.grown, growing.longestGrown], ["", growing.flat, growing.longestFlat]]) {
    await page.fill("#size", "7");
    await page.click("#new-table");
    await page.fill("#grow-at", at);
    await page.selectOption("#grow-rule", "double");
    await page.dispatchEvent("#grow-at", "change");
    const filed = await paste(page, growingWords, 20000);
    times.push(filed.time);
    tasks.push(filed.longestTask);
  }
  await page.fill("#size", "100");  // with no growth, as the loop above leaves it
  await page.click("#new-table");
  const filedCrowded = await paste(page, crowdedWords, 100000);
  crowded.time.push(filedCrowded.time);
  crowded.longestTask.push(filedCrowded.longestTask);
  // One step of a growth from 500 buckets to 1,000, drawn and laid out.
  await page.fill("#grow-at", "");
  await page.dispatchEvent("#grow-at", "change");
  await page.fill("#size", "500");
  await page.click("#new-table");
  await paste(page, Array.from({ length: 600 }, (_, i) => "m" + i).join(" "), 600);
  await page.fill("#speed", "0");
  await page.dispatchEvent("#speed", "input");
  await page.click("#grow-now");
  await page.click("#play");
  growing.step.push(await stepTime(page));
  await page.fill("#speed", "10");
  await page.dispatchEvent("#speed", "input");
  await page.close();
}
const compared = await comparePaired();
await browser.close();
const work = mkdtempSync(path.join(tmpdir(), "hashchain-page-bench-"));
const input = path.join(work, "words.in");
writeFileSync(input, "1000\n" + words.join("\n") + "\n");
// The native hashchain's times to write the transcript of input to a file.
const nativeTimes = (input) => {
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const out = openSync(path.join(work, "transcript.txt"), "w");
    const before = process.hrtime.bigint();
    spawnSync(path.join(root, "build/hashchain"), [], { stdio: [openSync(input, "r"), out, "inherit"] });
    times.push(Number(process.hrtime.bigint() - before) / 1e6);
    closeSync(out);
  }
  return times;
};
const native = nativeTimes(input);
// The browser reports only tasks of 50 ms or more as long: none is under 50.
/** @param {number[]} times */
const longestTask = (times) => (median(times) === 0 ? "under 50 ms" : `${median(times).toFixed(0)} ms`);
console.log(`page usable after opening: ${median(opened)} ms (median of ${runs})`);
console.log(`one word filed and 1,000 buckets redrawn: ${median(perWord).toFixed(2)} ms`);
console.log(`one step of a word played at 1,000 buckets, drawn: ${median(perStep).toFixed(2)} ms`);
console.log(`2,000 words pasted into 1,000 buckets: ${median(pasted).toFixed(0)} ms; native hashchain to a file: ${median(native).toFixed(0)} ms`);
console.log(`longest task while a paste is filed: ${longestTask(longest.small)} (2,000 words, 1,000 buckets), ` +
            `${longestTask(longest.sparse)} (10,000 words, 100,000 buckets), ` +
            `${longestTask(longest.long)} (100 words of 100 KB, 10 buckets)`);
console.log(`each step of a filing, a find, a delete and a growth at 100,000 buckets, a step a task: the longest ` +
            `${median(sparseSteps.step).toFixed(1)} ms drawn, the longest task ${longestTask(sparseSteps.task)}`);
console.log(`20,000 words into 7 buckets at instant: ${median(growing.grown).toFixed(0)} ms doubling above a load of 1 ` +
            `(longest task ${longestTask(growing.longestGrown)}), ${median(growing.flat).toFixed(0)} ms with no ` +
            `growth (longest task ${longestTask(growing.longestFlat)})`);
console.log(`100,000 words into 100 buckets at instant: ${median(crowded.time).toFixed(0)} ms ` +
            `(longest task ${longestTask(crowded.longestTask)})`);
console.log(`one step of a growth from 500 to 1,000 buckets, drawn: ${median(growing.step).toFixed(2)} ms`);
const longInput = path.join(work, "long.in");
writeFileSync(longInput, "10\n" + longWordsText.split(" ").join("\n") + "\n");
const nativeLong = nativeTimes(longInput);
console.log(`100 words of 100 KB into 10 buckets: ${median(longWords).toFixed(0)} ms on the page, ` +
            `${median(nativeLong).toFixed(0)} ms for native hashchain to a file`);
reportCompared(compared);
