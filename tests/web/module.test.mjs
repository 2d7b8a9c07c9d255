// The page's module under Node: for a few sessions, the transcript it keeps,
// the chains it draws and the explanation it gives equal what the native
// programs write for the same size and words, run beside it here.
import assert from "node:assert/strict";
import { test } from "node:test";

import { explainNatively, lastListing, loadModule, ModuleSession, runNatively } from "./support.mjs";

const hc = await loadModule();

// Each row: a size, a hash, and the words typed, several to a line as a
// student may type them.
const sessions = [
  { name: "the worked example", size: "3", hash: "myHash", lines: ["cat dog act", "tac cat cat"] },
  { name: "one bucket, the head alone compared", size: "1", hash: "myHash", lines: ["a b a", "a"] },
  { name: "bytes of UTF-8 and counts past nine", size: "7", hash: "myHash", lines: ["café ñ café", "x x x x x x x x x x x x"] },
  { name: "myHash2's anagrams", size: "10", hash: "myHash2", lines: ["cat act tac dog god"] },
  { name: "myHash2's negative index", size: "10", hash: "myHash2", lines: ["z".repeat(400) + " a"] },
  { name: "poly31's collision of Aa and BB", size: "13", hash: "poly31", lines: ["Aa BB hello"] },
  { name: "fnv1a", size: "16", hash: "fnv1a", lines: ["cat dog act tac foobar"] },
  { name: "words that look like markup", size: "5", hash: "myHash", lines: ["<img src=x onerror=alert(1)> <script>x</script> &amp;"] },
  { name: "a size typed with spaces and a sign", size: "  +12 ", hash: "myHash", lines: ["twelve buckets"] },
];

for (const row of sessions) {
  test(`${row.name}: the transcript, the chains and the explanation are the programs' own`, () => {
    const session = new ModuleSession(hc, row.size, row.hash);
    for (const line of row.lines) session.fileLine(line);
    const native = runNatively(row.size, row.lines, row.hash);
    assert.equal(native.status, 0);
    // The download: what hashchain writes when the input ends after the last word.
    assert.equal(session.transcript() + "\n", native.stdout);
    assert.deepEqual(session.listing(), lastListing(native.stdout));
    const words = row.lines.join(" ").split(/[ \t\n\v\f\r]+/).filter((w) => w !== "");
    const last = words[words.length - 1];
    assert.equal(session.explanation(last), explainNatively(session.size, last, row.hash));
  });
}

// The size field's reasons are the dialogue's, word for word.
const badSizes = ["", "abc", "0", "-5", "2147483648", "+", "99999999999999999999"];
for (const size of badSizes) {
  test(`the size '${size}' is refused with hashchain's own reason`, () => {
    const problem = ModuleSession.sizeProblem(hc, size);
    const native = runNatively(size, [], "myHash");
    assert.equal(native.status, 1);
    assert.equal("hashchain: " + problem + "\n", native.stderr);
  });
}

test("a size with more than digits in its field is refused, as no whole number", () => {
  assert.match(ModuleSession.sizeProblem(hc, "12abc"), /^table size is not a whole number/);
  assert.equal(ModuleSession.sizeProblem(hc, "12"), "");
});

test("a lookup walks the chain from the head", () => {
  const session = new ModuleSession(hc, "3", "myHash");
  session.fileLine("cat dog act tac");
  assert.equal(session.find("act").line, "act: found after comparing 2 keys");
  assert.equal(session.find("cat").line, "cat: found after comparing 3 keys");
  assert.equal(session.find("xyz").line, "xyz: not found after comparing 3 keys");  // bucket 0 too
  assert.equal(session.find("a").line, "a: not found after comparing 0 keys");  // an empty bucket
  assert.equal(session.find("dog").line, "dog: found after comparing 1 key");
  const wrapped = new ModuleSession(hc, "10", "myHash2");
  assert.equal(wrapped.find("z".repeat(400)).line, "z".repeat(400) + " has no bucket: -7");
});

test("a table of 2147483647 buckets files words but keeps no transcript, and says how to write it", () => {
  const session = new ModuleSession(hc, "2147483647", "myHash");
  assert.equal(session.transcriptKept(), true);
  session.fileLine("cat dog");
  assert.equal(session.transcriptKept(), false);
  assert.equal(session.commandLine(), "printf '%s\\n' 2147483647 'cat' 'dog' | hashchain > hashchain-transcript.txt");
  const drawing = session.drawing();
  assert.equal(drawing.full, false);
  assert.deepEqual(drawing.rows.map((r) => r.gap ?? r.bucket), [[0, 6778723], 6778724, [6778725, 7627106], 7627107,
    [7627108, 2147483646]]);
});
