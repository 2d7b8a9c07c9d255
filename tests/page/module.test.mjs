// The page's module under Node, through the same interface the page uses:
// for a few sessions, the transcript it keeps, the chains it draws and the
// explanation it gives equal what the native programs write for the same
// size and words, run beside it here.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { chainsOf, explainNatively, lastListing, loadModule, root, runNatively, transcriptOf, wordsOf,
         wordsOfExplanation } from "./support.mjs";

const hashchain = await loadModule();
const hashNames = hashchain.hashes.map((h) => h.name);
// Every hash's name as the sentences list them: "myHash, myHash2, poly31 or fnv1a".
const everyHashListed = hashNames.slice(0, -1).join(", ") + " or " + hashNames[hashNames.length - 1];

// Each row: a size, a hash, and the words typed, several to a line as a
// student may type them.
const sessions = [
  { name: "the worked example", size: "3", hash: "myHash", lines: ["cat dog act", "tac cat cat"] },
  { name: "one bucket, the head alone compared", size: "1", hash: "myHash", lines: ["a b a", "a"] },
  { name: "bytes of UTF-8 and counts past nine", size: "7", hash: "myHash", lines: ["café ñ café", "x x x x x x x x x x x x"] },
  { name: "a word of more than 16 bytes", size: "16", hash: "myHash", lines: ["abcdefghijklmnopqrstuvwxyz"] },
  { name: "myHash2's anagrams", size: "10", hash: "myHash2", lines: ["cat act tac dog god"] },
  { name: "myHash2's negative index", size: "10", hash: "myHash2", lines: ["z".repeat(400) + " a", "z".repeat(400)] },
  { name: "poly31's collision of Aa and BB", size: "13", hash: "poly31", lines: ["Aa BB hello"] },
  { name: "fnv1a", size: "16", hash: "fnv1a", lines: ["cat dog act tac foobar-and-more-bytes"] },
  { name: "words that look like markup", size: "5", hash: "myHash", lines: ["<img src=x onerror=alert(1)> <script>x</script> &amp;"] },
  { name: "a size typed with spaces and a sign", size: "  +12 ", hash: "myHash", lines: ["twelve buckets"] },
];

for (const row of sessions) {
  test(`${row.name}: the transcript, the chains and the explanation are the programs' own`, () => {
    const table = new hashchain.Table(Number(row.size.trim()), row.hash);
    for (const line of row.lines) {
      table.queue(line);
      while (table.fileNext() !== null);
    }
    const native = runNatively(row.size, row.lines, row.hash);
    assert.equal(native.status, 0);
    // The download: what hashchain writes when the input ends after the last word.
    assert.equal(transcriptOf(table) + "\n", native.stdout);
    assert.deepEqual(chainsOf(table), lastListing(native.stdout));
    const words = wordsOf(row.lines.join(" "));
    assert.equal(table.filed() + table.notFiled(), words.length);
    assert.deepEqual(wordsOfExplanation(table.explanation()),
                     wordsOf(explainNatively(table.size(), words[words.length - 1], row.hash)));
    table.dispose();
  });
}

test("the explanation's rows carry the lanes the explanation says, under every hash", () => {
  for (const hash of hashNames) {
    const table = new hashchain.Table(10, hash);
    table.file("a-word-of-22-bytes-too");
    for (const part of table.explanation().filter((p) => p.kind === "table")) {
      for (const row of part.rows) {
        if (row.cells.length === 0) continue;  // the note for the bytes left out
        const lane = part.columns.findIndex((c) => c.header === "lane");
        const position = part.columns.findIndex((c) => c.header === "position");
        assert.equal(row.lane, lane >= 0 ? Number(row.cells[lane]) : Number(row.cells[position]) % 4, hash);
      }
    }
    table.dispose();
  }
});

// The size field's reasons are the dialogue's, word for word.
const badSizes = ["", "abc", "0", "-5", "2147483648", "+", "99999999999999999999"];
for (const size of badSizes) {
  test(`the size '${size}' is refused with hashchain's own reason`, () => {
    const native = runNatively(size, [], "myHash");
    assert.equal(native.status, 1);
    assert.equal("hashchain: " + hashchain.sizeProblem(size) + "\n", native.stderr);
  });
}

test("a size with more than digits in its field is refused, as no whole number", () => {
  assert.match(hashchain.sizeProblem("12abc"), /^table size is not a whole number/);
  assert.equal(hashchain.sizeProblem("12"), "");
});

// A link carries a table only when every field is sound; each row a
// fragment and what the page says of it, or, for a sound one, its table.
const links = [
  { fragment: "#size=2147483647&hash=myHash&words=a",
    table: { size: 2147483647, hash: "myHash", predict: false, predictKind: "bucket", operations: 1, growAt: "",
             growRule: "double", fileRule: "head" } },
  { fragment: "#size=3&hash=fnv1a&mode=predict&words=a,%C3%B8",
    table: { size: 3, hash: "fnv1a", predict: true, predictKind: "bucket", operations: 2, growAt: "", growRule: "double",
             fileRule: "head" } },
  { fragment: "#size=3&hash=sum&mode=predict&predict=reduce&words=a",
    table: { size: 3, hash: "sum", predict: true, predictKind: "reduce", operations: 1, growAt: "", growRule: "double",
             fileRule: "head" } },
  { fragment: "#size=3&hash=sum&mode=predict&predict=value&words=a",
    problem: "This link holds no table: its prediction is not bucket or reduce." },
  { fragment: "#size=3&hash=myHash&file-rule=chain&words=cat,act,cat",
    table: { size: 3, hash: "myHash", predict: false, predictKind: "bucket", operations: 3, growAt: "", growRule: "double",
             fileRule: "chain" } },
  { fragment: "#size=3&hash=myHash&file-rule=map&words=a", problem: "This link holds no table: its filing rule is not head or chain." },
  { fragment: "#size=0&hash=myHash&words=a", problem: "This link holds no table: its size is not a whole number from 1 to 2147483647." },
  { fragment: "#size=2147483648&hash=myHash&words=a", problem: "This link holds no table: its size is not a whole number from 1 to 2147483647." },
  { fragment: "#size=-1&hash=myHash&words=a", problem: "This link holds no table: its size is not a whole number from 1 to 2147483647." },
  { fragment: "#size=12abc&hash=myHash&words=a", problem: "This link holds no table: its size is not a whole number from 1 to 2147483647." },
  { fragment: "#size=3&hash=bad&words=a", problem: "This link holds no table: its hash is not " + everyHashListed + "." },
  { fragment: "#size=3&hash=myHash", problem: "This link holds no table: it needs a size, a hash and words." },
  { fragment: "#size=3&hash=myHash&words=a%2", problem: "This link holds no table: its words are cut or garbled." },
  { fragment: "#size=3&hash=myHash&words=a%20b", problem: "This link holds no table: its words are cut or garbled." },
];

test("a link's table is taken only when its size, hash and words are sound", () => {
  for (const { fragment, table, problem } of links) {
    const carried = hashchain.carried(fragment);
    if (table) assert.deepEqual(carried, { problem: "", ...table }, fragment);
    else assert.equal(carried.problem, problem, fragment);
  }
});

test("a lookup takes one word by the word rule and walks the chain from the head", () => {
  const table = new hashchain.Table(3, "myHash");
  table.queue("cat dog act tac");
  while (table.fileNext() !== null);
  for (const [text, line] of [["act", "act: found after comparing 2 keys"], [" cat\t", "cat: found after comparing 3 keys"],
                              ["xyz", "xyz: not found after comparing 3 keys"], ["a", "a: not found after comparing 0 keys"],
                              ["dog", "dog: found after comparing 1 key"], ["  ", ""],
                              ["cat dog", "Find looks up one word: 'cat dog' holds more than one word"]]) {
    assert.equal(table.find(text).line, line, text);
  }
  table.dispose();
  const wrapped = new hashchain.Table(10, "myHash2");
  assert.equal(wrapped.find("z".repeat(400)).line, "z".repeat(400) + " has no bucket: -7");
  wrapped.dispose();
});

test("words with no bucket are counted apart from those filed", () => {
  const table = new hashchain.Table(10, "myHash2");
  table.queue("z".repeat(400) + " cat " + "z".repeat(400));
  while (table.fileNext() !== null);
  assert.deepEqual([table.filed(), table.notFiled()], [1, 2]);
  table.dispose();
});

// A table of the words typed, each line queued and filed.
/** @param {number} size @param {string} hash @param {string[]} words */
function tableOf(size, hash, words, rule = "head") {
  const table = new hashchain.Table(size, hash, rule);
  table.queue(words.join(" "));
  while (table.fileNext() !== null);
  return table;
}

test("taking the last word back leaves the table as though it had never been typed", () => {
  for (const row of sessions) {
    const words = wordsOf(row.lines.join(" "));
    const size = Number(row.size.trim());
    const undone = tableOf(size, row.hash, words);
    assert.equal(undone.undo(), true);
    const typed = tableOf(size, row.hash, words.slice(0, -1));
    for (const what of /** @type {const} */ (["last", "filed", "notFiled", "explanation"])) {
      assert.deepEqual(undone[what](), typed[what](), `${row.name}: ${what}`);
    }
    assert.deepEqual(undone.explanation(true), typed.explanation(true), `${row.name}: the word before explained`);
    assert.equal(transcriptOf(undone), transcriptOf(typed), row.name);
    assert.deepEqual(chainsOf(undone), chainsOf(typed), row.name);
    undone.dispose();
    typed.dispose();
  }
  const empty = new hashchain.Table(3, "myHash");
  assert.equal(empty.undo(), false);
  empty.dispose();
});

test("a table of 2147483647 buckets files words but keeps no transcript, and says how to write it", () => {
  const table = new hashchain.Table(2147483647, "myHash");
  assert.equal(table.transcriptKept(), true);
  table.queue("cat dog");
  while (table.fileNext() !== null);
  assert.equal(table.transcriptKept(), false);
  assert.equal(new TextDecoder().decode(table.input()), "2147483647\ncat\ndog\n");
  assert.equal(table.commandLine("hashchain-input.txt"), "hashchain < hashchain-input.txt > hashchain-transcript.txt");
  assert.equal(table.drawnFully(), false);
  assert.deepEqual(table.drawing().map((r) => r.gap ? [r.first, r.last] : r.first),
                   [[0, 6778723], 6778724, [6778725, 7627106], 7627107, [7627108, 2147483646]]);
  table.dispose();
});

test("a table holds little more of the module's memory than its words need, and gives it all back when disposed",
     () => {
  const before = hashchain.memoryInUse();
  const small = tableOf(7, "myHash", ["cat"]);
  assert.ok(hashchain.memoryInUse() - before < 1 << 20, `a table of 7 holds ${hashchain.memoryInUse() - before} bytes`);
  small.dispose();
  // 100 words in 100,000 buckets: a transcript of 159 MB, kept.
  const words = Array.from({ length: 100 }, (_, i) => "w" + i);
  const large = tableOf(100000, "myHash", words);
  assert.equal(large.transcriptKept(), true);
  const grown = hashchain.memoryBytes();
  large.dispose();
  assert.equal(hashchain.memoryInUse(), before);
  // The memory cannot shrink, but what was freed is reused.
  tableOf(100000, "myHash", words).dispose();
  assert.equal(hashchain.memoryBytes(), grown);
});

test("the figures of a table, empty or not, show no minus zero, and what a random hash would give in its column",
     () => {
  for (const words of [[], ["cat"], ["cat", "act", "tac"]]) {
    const table = tableOf(7, "myHash2", words);
    const { figures } = table.figures();
    for (const figure of figures) {
      for (const text of [figure.value, figure.shown, figure.random]) assert.doesNotMatch(text, /-0(\.0*)?\b/, figure.name);
    }
    const expected = figures.find((figure) => figure.name === "expected_empty");
    const empty = figures.find((f) => f.name === "empty");
    assert.ok(expected && empty);
    assert.deepEqual([expected.shown, expected.random], ["", empty.random.split(" ")[0]]);
    table.dispose();
  }
});

// A word's bytes and how the page's sentences quote it: valid UTF-8 as
// itself, bytes that are not UTF-8 and control characters escaped.
/** @type {[number[], string][]} */
const quotedWords = [
  [[0x63, 0x61, 0x66, 0xC3, 0xA9], '"caf\u00e9"'],
  [[0xF0, 0x9F, 0x98, 0x80, 0x21], '"\u{1F600}!"'],
  [[0x63, 0x61, 0x66, 0xC3], '"caf\\xC3"'],  // cut short
  [[0xC0, 0xAF, 0xED, 0xA0, 0x80], '"\\xC0\\xAF\\xED\\xA0\\x80"'],  // overlong, and a surrogate
  [[0x61, 0x01, 0x7F, 0xC2, 0x85, 0x22], '"a\\x01\\x7F\\xC2\\x85\\""'],  // controls: C0, DEL and C1
  [[...Buffer.from("\u00e9".repeat(20))], '"' + "\u00e9".repeat(16) + '"...'],  // cut at 32 bytes, between characters
  [[...Buffer.from("a" + "\u00e9".repeat(20))], '"a' + "\u00e9".repeat(15) + '"...'],  // and never inside one
];

test("the page's sentences write valid UTF-8 as itself, escaping only bytes that are not UTF-8 and controls", () => {
  for (const [bytes, quoted] of quotedWords) {
    const table = new hashchain.Table(7, "myHash");
    table.queue(new Uint8Array(bytes));
    assert.ok(table.judgeNext("99").sentence.startsWith("Not quite: " + quoted + " "), quoted);
    table.fileNext();
    const played = table.stepsOfLast();
    assert.equal(played.word, quoted);
    assert.ok(played.steps.some((step) => step.sentence.startsWith(quoted + " starts its chain")), quoted);
    table.dispose();
  }
});

test("a word that begins with a byte-order mark keeps it in every answer", () => {
  const table = new hashchain.Table(7, "myHash");
  table.queue(new Uint8Array([0xEF, 0xBB, 0xBF, 0x63, 0x61, 0x74]));
  assert.equal(table.fileNext()?.word, "\uFEFFcat");
  const keys = table.buckets([0, 1, 2, 3, 4, 5, 6]).flatMap((bucket) => bucket.entries.map((entry) => entry.key));
  assert.deepEqual(keys, ["\uFEFFcat"]);
  table.dispose();
});

test("each prepared table's lesson names every collision hashchain writes of its words, and no other", () => {
  const readme = readFileSync(path.join(root, "README.md"), "utf8");
  for (const sample of hashchain.samples) {
    const { size, hash, fileRule } = hashchain.carried(sample.fragment);
    const table = new hashchain.Table(size, hash, fileRule);
    table.queueCarried(sample.fragment);
    while (table.fileNext() !== null || table.queueNext());  // its history, then its plan
    const words = new TextDecoder().decode(table.input()).split("\n").slice(1, -1);
    table.dispose();
    const written = runNatively(String(size), words, hash).stdout.split("\n").filter((line) => line.includes(" collides with "));
    assert.deepEqual(written, sample.collisions.map((c) => c.word + " collides with " + c.head), sample.name);
    for (const word of new Set(sample.collisions.flatMap((c) => [c.word, c.head]))) {
      assert.match(sample.lesson, new RegExp("(^|[ ,:])" + word + "[ ,.:;]"), sample.name + ": " + word);
    }
    if (sample.name.includes("README")) {
      assert.ok(readme.includes(`$ printf '${size}\\n${words.join(" ")}\\n' | hashchain\n`), sample.name);
    }
  }
});

test("practice words come of the seed exactly, every bit of its 64", () => {
  /** @param {string} seed */
  const wordsOfSeed = (seed) => {
    const table = new hashchain.Table(10, "myHash");
    table.queuePractice(seed, 20);
    while (table.fileNext() !== null);
    const words = new TextDecoder().decode(table.input());
    table.dispose();
    return words;
  };
  assert.notEqual(wordsOfSeed("9007199254740993"), wordsOfSeed("9007199254740992"));
  assert.notEqual(wordsOfSeed("18446744073709551615"), wordsOfSeed("18446744073709551614"));
  assert.equal(wordsOfSeed("2026"), wordsOfSeed("2026"));
  for (const seed of ["abc", "-5", "1e3", "18446744073709551616", ""]) {
    assert.equal(hashchain.seedProblem(seed), "A seed is a whole number from 0 to 18446744073709551615.", seed);
  }
  assert.equal(hashchain.seedProblem(" 18446744073709551615 "), "");
});

// The sentences the page shows of a table, each made by the module: of a
// table of size under hash with the words filed, what each call says.
const sentences = [
  { size: 1, hash: "myHash", words: ["cat"], says: (/** @type {Table} */ t) => [
    [t.pendingNote(), "In use: 1 bucket under myHash. Press New table for a table of the size, hash and filing rule above."],
    [t.link("file:///p.html", false).said, "A link to this table: 1 bucket under myHash, 1 word"],
    [t.link("file:///p.html", false).copied, "A link to this table: 1 bucket under myHash, 1 word, copied to the clipboard"],
    [t.link("file:///p.html", false).addressNote, ""],
    // Opened from a file, the link opens on this computer alone: its fragment serves a copy elsewhere.
    [t.link("file:///p.html", false).fragment, "#size=1&hash=myHash&mode=watch&words=cat"],
    [t.link("file:///p.html", false).fileNote, "This page is opened from a file, so the link opens on this computer "
      + "only. For a copy of the page anywhere else, put this after its address:"],
    [t.link("http://example.org/p.html", false).fileNote, ""],
    [t.filingsSaid(1), '"cat" lands in bucket 0 and starts its chain.'],
    [t.undoSaid(), "The last word is taken back."],
    [t.practiceNote(" 2026 ", 1), "Practice: 1 word of the seed 2026, into 1 bucket under myHash. The same seed gives the same words."],
  ] },
  { size: 10, hash: "myHash2", words: ["cat", "act", "z".repeat(400)], says: (/** @type {Table} */ t) => [
    [t.link("file:///p.html", true).said, "A link to this table: 10 buckets under myHash2, 3 words"],
    [t.filingsSaid(3), '3 words filed. The last: "' + "z".repeat(32) + '"... has no bucket, -7: it is not filed.'],
    [t.practiceNote("7", 20), "Practice: 20 words of the seed 7, into 10 buckets under myHash2. The same seed gives the same words."],
    [t.stepsOfLast().sentenceBefore, 'Before filing "' + "z".repeat(32) + '"....'],
    [t.stepsOfLookup("act").sentenceBefore, 'Before looking up "act".'],
    [t.stepsOfLookup("").sentenceBefore, ""],  // no steps
    [t.transcriptNote(Infinity, 16384),
     "What hashchain --hash=myHash2 writes for this size and these words, up to the prompt for the next word."],
    // Shown as far as a step has written it, 100 bytes of it at most.
    [t.transcriptNote(1000, 100),
     "The transcript is 1,000 bytes: shown here is its latest part, up to the prompt, and the download is whole."],
    [t.transcriptNote(100, 100),
     "What hashchain --hash=myHash2 writes for this size and these words, up to the prompt for the next word."],
  ] },
  // By the map's rule the transcript is hashchain's until a word is found further down its chain, and says so.
  { size: 3, hash: "myHash", rule: "chain", words: ["cat", "act"], says: (/** @type {Table} */ t) => [
    [t.pendingNote(), "In use: 3 buckets under myHash, filed by the rule chain. Press New table for a table of the size, "
      + "hash and filing rule above."],
    [t.transcriptNote(Infinity, Infinity), "What hashchain writes for this size and these words, up to the prompt for the "
      + "next word. hashchain compares a word with the head alone: it files as this table does until a word is found "
      + "further down its chain."],
    [t.file("cat").said, '"cat" lands in bucket 0, equal to key 2 of its chain, whose count rises to 2.'],
    [t.transcriptNote(Infinity, Infinity), "hashchain compares a word with the head alone: this is what hashchain writes "
      + "for the words filed before the first word found further down its chain, up to the prompt for the next word."],
    [t.transcriptNote(Infinity, 10), "The transcript is " + t.transcriptBytes() + " bytes: shown here is its latest part, "
      + "up to the prompt, and the download is whole. hashchain compares a word with the head alone: it holds the words "
      + "filed before the first word found further down its chain."],
    [t.link("http://example.org/p.html", false).fragment, "#size=3&hash=myHash&mode=watch&file-rule=chain&words=cat,act,cat"],
  ] },
  { size: 3, hash: "myHash", words: [], says: (/** @type {Table} */ t) => [
    [t.undoSaid(), ""],
    [t.filingsSaid(1), ""],
    [t.stepsOfLast().sentenceBefore, ""],
  ] },
];

test("the page's sentences of a table are the module's, numbers and nouns agreeing", () => {
  for (const { size, hash, rule, words, says } of sentences) {
    const table = tableOf(size, hash, words, rule);
    for (const [said, expected] of says(table)) assert.equal(said, expected, `${size} ${hash}: ${expected}`);
    table.dispose();
  }
  assert.deepEqual([0, 1, 2, 1234].map(hashchain.notFiledClause),
                   ["", ", and 1 word with no bucket, not filed", ", and 2 words with no bucket, not filed",
                    ", and 1234 words with no bucket, not filed"]);
  assert.deepEqual([hashchain.bucketSaid(3, true, 0), hashchain.bucketSaid(2, false, 1), hashchain.bucketSaid(0, true, 12)],
                   ["Bucket 3, empty", "Bucket 2, which no square short of wrapping reaches, 1 entry",
                    "Bucket 0, 12 entries"]);
  assert.deepEqual([hashchain.gapSaid(5, 5), hashchain.gapSaid(0, 2147483646)],
                   ["bucket #5: empty", "buckets #0 to #2147483646: 2147483647 empty"]);
});
