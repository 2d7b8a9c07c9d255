// The comparison under Node, through the page's own interface: the module's
// report, CSV and picture for words read from files and from pasted text
// equal the bytes the native hashchain-compare writes for the same words
// and sizes, and its messages are the program's own lines.
import assert from "node:assert/strict";
import { test } from "node:test";

import { compareNatively, loadModule, readFixture } from "./support.mjs";

const hashchain = await loadModule();

// Every hash, those of first in that order and then the others in the
// programs' order: for rows that measure every hash in an order of their own.
/** @param {string[]} first */
function everyHashAfter(first) {
  return [...first, ...hashchain.hashes.map((h) => h.name).filter((name) => !first.includes(name))].join(",");
}

const rows = [
  { name: "a file at one size", files: ["compare_words.in"], list: "" },
  { name: "two files at two sizes", files: ["compare_part1.in", "compare_part2.in"], list: "3,7" },
  { name: "a sweep with negative indexes", files: ["compare_negative.in", "compare_words.in"], list: "1-12,97,2147483647" },
  { name: "pasted text, as standard input", text: "cat dog act tac cat cat\nz" + "z".repeat(399), list: "10" },
  { name: "every hash at one size", files: ["compare_negative.in", "compare_words.in"], list: "5",
    hashes: everyHashAfter(["poly31", "myHash2", "fnv1a"]) },
  { name: "two other hashes in a sweep", files: ["compare_words.in"], list: "1-12,97", hashes: "fnv1a,poly31" },
];

for (const row of rows) {
  test(`${row.name}: report, CSV and picture are hashchain-compare's own`, () => {
    const comparison = new hashchain.Comparison();
    for (const file of row.files ?? []) readFixture(comparison, file);
    if (row.text !== undefined) comparison.readText(row.text);
    const got = comparison.measure(row.list, row.hashes ?? "myHash,myHash2", 80);
    const args = [...(row.hashes ? ["--hash=" + row.hashes] : []), ...(row.list ? ["-n", row.list] : []),
                  ...(row.files ?? ["-"])];
    const input = row.text ?? "";
    assert.equal(got.problem, "");
    assert.equal(got.report, compareNatively(args, input).stdout);
    assert.equal(got.csv, compareNatively(["--csv", ...args], input).stdout);
    assert.equal(got.svg, compareNatively(["--svg", "-", ...args], input).stdout);
    assert.equal(got.messages, "");
    comparison.dispose();
  });
}

test("a bad size list, no words, a bad hash and a file that cannot be read get the program's own lines", () => {
  assert.equal(hashchain.sizesProblem("5-1"), "invalid size list '5-1': range '5-1' ends below its start");
  assert.equal(hashchain.sizesProblem("97,100"), "");
  const native = compareNatively(["-n", "5-1", "compare_words.in"]);
  assert.equal(native.stderr.split("\n")[0], "hashchain-compare: " + hashchain.sizesProblem("5-1"));
  const empty = new hashchain.Comparison();
  empty.readText(" \n\t ");
  assert.equal(empty.measure("", "myHash", 80).problem, compareNatively([], " \n\t ").stderr);
  const words = new hashchain.Comparison();
  words.readText("cat dog");
  assert.equal(words.measure("", "md5", 80).problem, compareNatively(["--hash=md5"], "cat dog").stderr.split("\n")[0] + "\n");
  const missing = new hashchain.Comparison();
  missing.readFile("missing.in", () => "NotFoundError");  // as a browser says of a file gone since it was picked
  readFixture(missing, "compare_words.in");
  const got = missing.measure("5", "myHash,myHash2", 80);
  const program = compareNatively(["-n", "5", "missing.in", "compare_words.in"]);
  assert.equal(got.messages, program.stderr);
  assert.equal(got.report, program.stdout);
  for (const comparison of [empty, words, missing]) comparison.dispose();
});
