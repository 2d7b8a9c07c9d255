// The comparison under Node: the module's report, CSV and picture for words
// read from files and from pasted text equal the bytes the native
// hashchain-compare writes for the same words and sizes.
import assert from "node:assert/strict";
import { test } from "node:test";

import { compareNatively, loadModule, ModuleComparison } from "./support.mjs";

const hc = await loadModule();

const rows = [
  { name: "a file at one size", files: ["compare_words.in"], list: "" },
  { name: "two files at two sizes", files: ["compare_part1.in", "compare_part2.in"], list: "3,7" },
  { name: "a sweep with negative indexes", files: ["compare_negative.in", "compare_words.in"], list: "1-12,97,2147483647" },
  { name: "pasted text, as standard input", text: "cat dog act tac cat cat\nz" + "z".repeat(399), list: "10" },
  { name: "every hash at one size", files: ["compare_negative.in", "compare_words.in"], list: "5",
    hashes: "poly31,myHash2,fnv1a,myHash" },
  { name: "two other hashes in a sweep", files: ["compare_words.in"], list: "1-12,97", hashes: "fnv1a,poly31" },
];

for (const row of rows) {
  test(`${row.name}: report, CSV and picture are hashchain-compare's own`, () => {
    const comparison = new ModuleComparison(hc);
    for (const file of row.files ?? []) comparison.readFile(file);
    if (row.text !== undefined) comparison.readText(row.text);
    const got = comparison.measure(row.list, 80, row.hashes);
    const args = [...(row.hashes ? ["--hash=" + row.hashes] : []), ...(row.list ? ["-n", row.list] : []),
                  ...(row.files ?? ["-"])];
    const input = row.text ?? "";
    assert.equal(got.report, compareNatively(args, input).stdout);
    assert.equal(got.csv, compareNatively(["--csv", ...args], input).stdout);
    assert.equal(got.svg, compareNatively(["--svg", "-", ...args], input).stdout);
    assert.equal(got.messages, "");
  });
}

test("a bad size list gets the program's own reason, and no words the program's message", () => {
  assert.equal(ModuleComparison.sizesProblem(hc, "5-1"), "invalid size list '5-1': range '5-1' ends below its start");
  assert.equal(ModuleComparison.sizesProblem(hc, "97,100"), "");
  const native = compareNatively(["-n", "5-1", "compare_words.in"]);
  assert.equal(native.stderr.split("\n")[0], "hashchain-compare: " + ModuleComparison.sizesProblem(hc, "5-1"));
  const empty = new ModuleComparison(hc);
  empty.readText(" \n\t ");
  assert.deepEqual(empty.measure(""), { problem: "no words read" });
  const words = new ModuleComparison(hc);
  words.readText("cat dog");
  assert.deepEqual(words.measure("", 80, "md5"), { problem: "invalid hash 'md5': expected myHash, myHash2, poly31 or fnv1a" });
});
