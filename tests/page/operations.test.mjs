// The page's delete and growth through its module under Node: the figures
// of the words the table holds are hashchain-compare's own, a link carries
// deletes and growths and rebuilds the table exactly, and undo takes each
// back. (The table's rules themselves are tested natively, in
// tests/hashchain/table_test.cpp and tests/tutor/session_test.cpp.)
import assert from "node:assert/strict";
import { test } from "node:test";

import { chainsOf, compareNatively, loadModule, transcriptOf } from "./support.mjs";

const hashchain = await loadModule();

// A table of size under hash, after each operation of ops: a word to file,
// "-word" to delete, "+" to grow.
/**
 * @param {number} size @param {string} hash @param {string[]} ops
 * @param {{growAt?: string, rule?: string}} [growth]
 */
function tableAfter(size, hash, ops, { growAt = "", rule = "double" } = {}) {
  const table = new hashchain.Table(size, hash);
  assert.equal(table.growAs(growAt, rule), "");
  for (const op of ops) {
    if (op === "+") table.grow();
    else if (op.startsWith("-")) table.remove(op.slice(1));
    else table.file(op);
  }
  return table;
}

// The words a table holds, each as often as its count: what
// hashchain-compare measures of it.
/** @param {Table} table */
function heldWords(table) {
  const words = chainsOf(table).flatMap((chain) => chain.flatMap(([key, count]) => Array(count).fill(key)));
  return words.join(" ");
}

const histories = [
  { name: "deletes that lower, unlink and empty a chain", size: 7, hash: "myHash",
    ops: ["cat", "cat", "dog", "act", "tac", "-cat", "-dog", "-act", "-nothing", "fox"] },
  { name: "a growth by doubling, then more words", size: 4, hash: "poly31", ops: ["a", "b", "c", "d", "e", "+", "f", "-a"] },
  { name: "myHash2 grown by the load, its words on the squares", size: 5, hash: "myHash2",
    ops: ["cat", "act", "dog", "god", "listen", "silent", "tac", "-act", "ab", "ba"], growAt: "0.75", rule: "prime" },
  { name: "fnv1a grown twice by double+1", size: 3, hash: "fnv1a", ops: ["x", "y", "z", "+", "w", "+", "-y"],
    rule: "double+1" },
];

test("after deletes and growths, the figures are hashchain-compare's on the words the table holds, at its size", () => {
  for (const row of histories) {
    const table = tableAfter(row.size, row.hash, row.ops, row);
    const csv = compareNatively(["--csv", "-n", String(table.size()), "--hash=" + row.hash], heldWords(table))
      .stdout.trim().split("\n");
    const header = csv[0].split(","), values = csv[1].split(",");
    const figures = Object.fromEntries(table.figures().figures.map((f) => [f.name, f.value]));
    for (const name of ["load", "used", "empty", "expected_empty", "lookup_cost", "longest", "uniformity"]) {
      assert.equal(figures[name], values[header.indexOf(name)], `${row.name}: ${name}`);
    }
    table.dispose();
  }
});

test("a link carries deletes and growths and rebuilds the table exactly", () => {
  for (const row of histories) {
    const table = tableAfter(row.size, row.hash, row.ops, row);
    const { href } = table.link("file:///hashchain.html", false);
    const fragment = href.slice(href.indexOf("#"));
    assert.match(fragment, /&ops=/, row.name);
    const carried = hashchain.carried(fragment);
    assert.equal(carried.problem, "", row.name);
    assert.equal(carried.growAt, row.growAt ?? "", row.name);
    const opened = new hashchain.Table(carried.size, carried.hash);
    opened.queueCarried(fragment);
    while (opened.fileNext() !== null);
    assert.equal(opened.size(), table.size(), row.name);
    assert.deepEqual(chainsOf(opened), chainsOf(table), row.name);
    assert.deepEqual([opened.filed(), opened.notFiled()], [table.filed(), table.notFiled()], row.name);
    assert.equal(transcriptOf(opened), transcriptOf(table), row.name);
    assert.equal(opened.growAt(), table.growAt(), row.name);
    assert.equal(opened.growthRule(), table.growthRule(), row.name);
    table.dispose();
    opened.dispose();
  }
});

test("undo takes back each delete and growth, leaving the table as it was before it", () => {
  for (const row of histories) {
    for (let kept = 0; kept < row.ops.length; ++kept) {
      const before = tableAfter(row.size, row.hash, row.ops.slice(0, kept), row);
      const undone = tableAfter(row.size, row.hash, row.ops.slice(0, kept + 1), row);
      assert.equal(undone.undo(), true);
      const what = `${row.name}, after ${kept} operations`;
      assert.equal(undone.size(), before.size(), what);
      assert.deepEqual(chainsOf(undone), chainsOf(before), what);
      assert.deepEqual([undone.filed(), undone.notFiled()], [before.filed(), before.notFiled()], what);
      assert.equal(transcriptOf(undone), transcriptOf(before), what);
      before.dispose();
      undone.dispose();
    }
  }
});

test("from the first delete or growth on, the transcript is hashchain's for the filings before it", () => {
  const table = tableAfter(3, "myHash", ["cat", "dog"]);
  const before = transcriptOf(table);
  assert.equal(table.dialogueAlone(), true);
  table.remove("cat");
  table.file("act");
  assert.equal(table.dialogueAlone(), false);
  assert.equal(transcriptOf(table), before);
  assert.match(table.transcriptNote(Infinity, Infinity), /The dialogue neither deletes nor grows/);
  assert.equal(new TextDecoder().decode(table.input()), "3\ncat\ndog\n");
  table.dispose();
});

test("a growth at the largest size says the table cannot grow further", () => {
  const table = tableAfter(2147483647, "myHash", ["cat"]);
  const grown = table.grow();
  assert.equal(grown.grew, false);
  assert.equal(grown.line, "The table has 2147483647 buckets, the largest size a table may have: it cannot grow further.");
  assert.equal(table.size(), 2147483647);
  table.dispose();
});

test("a load factor or a rule refused leaves the table growing as it did, and says how", () => {
  const table = new hashchain.Table(3, "myHash");
  assert.equal(table.growAs("abc", "double"),
               "The load factor is a number above 0 and at most 1000, with at most 6 decimals. " +
               "The table still never grows.");
  assert.equal(table.growAs("0.5", "prime"), "");
  assert.equal(table.growAs("1e2", "prime"),
               "The load factor is a number above 0 and at most 1000, with at most 6 decimals. " +
               "The table still grows above 0.5, by prime.");
  assert.match(table.growAs("1", "triple"), /^The growth rule is not .*\. The table still grows above 0\.5, by prime\.$/);
  for (const word of ["cat", "dog"]) table.file(word);
  assert.equal(table.size(), 7);  // two nodes in 3 buckets is above 0.5: the least prime at or above 6
  table.dispose();
});
