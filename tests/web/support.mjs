// What the page's tests share: the native programs, run as a script would
// run them, and the page's module made and driven as the page drives it.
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

// hashchain with the size and the lines typed after it, as from a pipe.
export function runNatively(size, lines, hash) {
  const args = hash === "myHash" ? [] : ["--hash=" + hash];
  const input = size + "\n" + lines.map((line) => line + "\n").join("");
  const run = spawnSync(path.join(nativeBuild, "hashchain"), args, { input, maxBuffer: 1 << 30 });
  return { stdout: run.stdout.toString("utf8"), stderr: run.stderr.toString("utf8"), status: run.status };
}

export function explainNatively(size, word, hash = "myHash") {
  const hashes = hash === "poly31" || hash === "fnv1a" ? ["--hash=" + hash] : [];
  const run = spawnSync(path.join(nativeBuild, "hashchain-explain"), ["-n", String(size), ...hashes, "--", word]);
  return run.stdout.toString("utf8");
}

// The last listing of a transcript, bucket by bucket: each a list of
// [key, count], head first.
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
      return [entry.slice(0, colon), Number(entry.slice(colon + 1))];
    });
  });
}

export async function loadModule() {
  const require = createRequire(import.meta.url);
  const createHashchain = require(path.join(webBuild, "src/web/hashchain-module.js"));
  return createHashchain({ wasmBinary: readFileSync(path.join(webBuild, "src/web/hashchain-module.wasm")) });
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// One table of the module, driven through the calls the page makes.
export class ModuleSession {
  static sizeProblem(hc, text) {
    return call(hc, "_hc_size_problem", text);
  }

  constructor(hc, size, hash) {
    this.hc = hc;
    this.size = Number(size.trim());
    if (withBytes(hc, hash, (pointer, length) => hc._hc_new_table(this.size, pointer, length)) !== 0) {
      throw new Error("no table");
    }
  }

  fileLine(line) {
    const waiting = withBytes(this.hc, line, (pointer, length) => this.hc._hc_queue(pointer, length));
    const turns = [];
    for (let i = 0; i < waiting; ++i) turns.push(JSON.parse(result(this.hc, this.hc._hc_file_next())));
    return turns;
  }

  transcriptKept() {
    return this.hc._hc_transcript_kept() === 1;
  }

  transcript() {
    const pointer = this.hc._hc_transcript_data();
    return decoder.decode(this.hc.HEAPU8.subarray(pointer, pointer + this.hc._hc_transcript_length()));
  }

  drawing() {
    return JSON.parse(result(this.hc, this.hc._hc_drawing()));
  }

  listing() {
    return this.drawing().rows.map((bucket) => bucket.entries);
  }

  explanation(word) {
    return call(this.hc, "_hc_explain", word);
  }

  find(word) {
    return JSON.parse(call(this.hc, "_hc_find", word));
  }

  commandLine() {
    return result(this.hc, this.hc._hc_command_line());
  }
}

function withBytes(hc, text, use) {
  const bytes = encoder.encode(text);
  const pointer = hc._malloc(Math.max(bytes.length, 1));
  hc.HEAPU8.set(bytes, pointer);
  try {
    return use(pointer, bytes.length);
  } finally {
    hc._free(pointer);
  }
}

function result(hc, length) {
  const pointer = hc._hc_result();
  return decoder.decode(hc.HEAPU8.subarray(pointer, pointer + length));
}

function call(hc, name, text) {
  return result(hc, withBytes(hc, text, (pointer, length) => hc[name](pointer, length)));
}

export const fixtures = path.join(root, "tests/e2e");

// hashchain-compare with args in the fixture folder, standard input given.
export function compareNatively(args, input = "", columns = 80) {
  const run = spawnSync(path.join(nativeBuild, "hashchain-compare"), args, {
    cwd: fixtures, input, maxBuffer: 1 << 30, env: { ...process.env, COLUMNS: String(columns) },
  });
  return { stdout: run.stdout.toString("utf8"), stderr: run.stderr.toString("utf8"), status: run.status };
}

// The comparison of the module, fed as the page's worker feeds it: files a
// slice at a time through readSlice, pasted text whole.
export class ModuleComparison {
  constructor(hc) {
    this.hc = hc;
    hc._cmp_begin();
  }

  static sizesProblem(hc, list) {
    return result(hc, withBytes(hc, list, (pointer, length) => hc._cmp_sizes_problem(pointer, length)));
  }

  readFile(name) {
    const fd = openSync(path.join(fixtures, name), "r");
    this.hc.readSlice = (pointer, capacity) => readSync(fd, this.hc.HEAPU8, pointer, capacity, null);
    withBytes(this.hc, name, (pointer, length) => this.hc._cmp_read_file(pointer, length));
    closeSync(fd);
  }

  readText(text) {
    withBytes(this.hc, text, (pointer, length) => this.hc._cmp_read_text(pointer, length));
  }

  // The report, the CSV and the picture under the hashes of a --hash list;
  // or the reason there are none.
  measure(list, width = 80, hashes = "myHash,myHash2") {
    const status = withBytes(this.hc, list, (sizes, sizesLength) => withBytes(this.hc, hashes, (names, namesLength) =>
      this.hc._cmp_measure(sizes, sizesLength, names, namesLength, width)));
    if (status !== 0) return { problem: result(this.hc, this.hc._hc_result_length()) };
    const output = (which) => result(this.hc, this.hc._cmp_output(which));
    return { report: output(0), csv: output(1), svg: output(2), messages: output(3) };
  }
}
