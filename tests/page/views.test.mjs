// The views hashchain.js documents are the module's own: each @typedef of
// an object there, read from the file, holds exactly the fields of that
// view as the module answers with it, each of the type documented, and
// every view the module answers with is documented.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { loadModule, readFixture, root } from "./support.mjs";

const hashchain = await loadModule();

/**
 * The typedefs of objects in the file's comments: each name and its
 * properties, each with the type written for it.
 * @param {string} source
 * @returns {Map<string, Map<string, string>>}
 */
function typedefsOf(source) {
  /** @type {Map<string, Map<string, string>>} */
  const typedefs = new Map();
  /** @type {Map<string, string> | null} */
  let properties = null;
  for (const line of source.split("\n")) {
    const typedef = line.match(/^\s*\* @typedef \{(\S+)\} (\w+)/);
    if (typedef !== null) {
      properties = typedef[1] === "object" ? new Map() : null;
      if (properties !== null) typedefs.set(typedef[2], properties);
      continue;
    }
    const property = line.match(/^\s*\* @property \{([^}]+)\} (\w+)/);
    if (property !== null && properties !== null) properties.set(property[2], property[1]);
    if (/\*\//.test(line)) properties = null;
  }
  return typedefs;
}

/**
 * Whether value is of the type a property's JSDoc writes.
 * @param {unknown} value @param {string} type
 */
function isOfType(value, type) {
  if (type === "string" || type === "number" || type === "boolean") return typeof value === type;
  if (type.endsWith("[]")) return Array.isArray(value);
  return typeof value === "object" && value !== null && !Array.isArray(value);  // a view of its own
}

// Each view made by real calls, as many ways as its fields may differ: a
// view has the same fields whatever it says.
function views() {
  const table = new hashchain.Table(3, "myHash");
  table.queue("cat dog act");
  const filed = [table.fileNext(), table.fileNext(), table.file("tac"), table.last()];
  const question = table.questionForNext();
  const verdicts = [table.judgeNext("1"), table.judgeNext("no number")];
  const lookups = [table.find("act"), table.find("xyz"), table.find("cat dog"), table.find("")];
  const lookedUp = table.stepsOfLookup("act");
  const filing = table.stepsOfLast();
  const removed = [table.remove("cat"), table.remove("nothere"), table.remove("a b")];
  const grown = table.grow();
  const growth = table.stepsOfLast();
  const buckets = table.buckets([0, 1, 2]);
  const played = [filing, lookedUp, growth];
  const parts = table.explanation();
  const figures = table.figures();
  const links = [table.link("file:///hashchain.html", false), table.planLink("https://x/", false, "cat grow:x")];
  const plans = [table.plan()];
  table.queueCarried("#size=3&hash=myHash&mode=watch&plan=cat");
  plans.push(table.plan());
  table.dispose();
  const long = new hashchain.Table(3, "myHash");
  long.queue(Array.from({ length: 40 }, (_, i) => String(i).padStart(1000, "x")).join(" "));
  while (long.fileNext() !== null);
  links.push(long.link("file:///hashchain.html", false));  // too long: refused
  long.dispose();
  const comparison = new hashchain.Comparison();
  readFixture(comparison, "compare_words.in");
  const measured = [comparison.measure("5", "myHash", 80), comparison.measure("5-1", "myHash", 80)];
  const listCollisions = [comparison.collisions("cat", "myHash2", 10), comparison.collisions("", "myHash2", 10)];
  const plots = [comparison.costPlot("fnv1a")];
  comparison.dispose();
  const labTable = new hashchain.Table(10, "myHash2");
  labTable.queue("cat dog act");
  while (labTable.fileNext() !== null);
  const collisions = [...listCollisions, labTable.collisions("cat"), labTable.collisions("cat dog")];
  plots.push(labTable.costPlot());
  labTable.dispose();
  const flooding = new hashchain.Flooding("myHash", 16, 10);
  const floods = [flooding.state()];
  while (flooding.search(1000));
  flooding.file("chosen", 10);
  flooding.file("random", 10);
  floods.push(flooding.state());
  flooding.dispose();
  const sparse = new hashchain.Table(100000, "myHash");  // whose drawing has gaps
  sparse.file("cat");
  const rows = sparse.drawing();
  sparse.dispose();
  // An exercise made from a table, done, and its receipt graded; and a link that holds none.
  const taught = new hashchain.Table(7, "myHash");
  taught.queue("cat dog act");
  while (taught.fileNext() !== null);
  taught.lookedUp("cat");
  taught.remove("dog");
  const exercises = [taught.makeExercise("Chains", true, "each", "42", "bucket"),
                     taught.makeExercise("x".repeat(61), true, "each", "42", "reduce"),
                     hashchain.exercise("#exercise=2")];
  taught.dispose();
  const round = new hashchain.Assignment(exercises[0].fragment, "Ann Lee");
  const asked = Array.from({ length: round.questions() }, (_, i) => round.question(i));
  while (round.answered() < round.questions()) round.answer("1");
  const grading = hashchain.grade(exercises[0].fragment, round.receipt() + round.receipt().replace("Ann", "Bo"));
  round.dispose();
  const samples = hashchain.samples;
  const tables = parts.filter((part) => part.kind === "table");
  return {
    Hash: hashchain.hashes,
    Entry: buckets.flatMap((bucket) => bucket.entries),
    Bucket: buckets,
    Row: rows,
    Filed: filed,
    Removed: removed,
    Grown: [grown],
    Lookup: lookups,
    Step: played.flatMap((p) => p.steps),
    Move: growth.moves,
    Played: played,
    Column: tables.flatMap((part) => part.columns),
    TableRow: tables.flatMap((part) => part.rows),
    Part: parts,
    Verdict: verdicts,
    Question: [question],
    Slip: hashchain.slips,
    Figure: figures.figures,
    Chain: figures.chains,
    Figures: [figures],
    Link: links,
    Plan: plans,
    Carried: [hashchain.carried(samples[0].fragment), hashchain.carried("#size=0")],
    Collision: samples.flatMap((sample) => sample.collisions),
    Sample: samples,
    GrowthRule: hashchain.growthRules,
    FilingRule: hashchain.filingRules,
    Operation: hashchain.operations,
    Measured: measured,
    Feedback: hashchain.feedbacks,
    Exercise: exercises,
    Asked: asked,
    GradedAnswer: grading.receipts.flatMap((graded) => graded.answers),
    Graded: grading.receipts,
    Grading: [grading, hashchain.grade(exercises[0].fragment, "")],
    Colliding: collisions.flatMap((found) => found.words),
    Cause: collisions.flatMap((found) => found.causes),
    Collisions: collisions,
    Flood: floods,
    CostPoint: plots.flatMap((plot) => plot.points),
    CostPlot: plots,
  };
}

test("every view's documented fields, and their types, are the fields the module answers with", () => {
  const typedefs = typedefsOf(readFileSync(path.join(root, "src/page/hashchain.js"), "utf8"));
  /** @type {Record<string, unknown[]>} */
  const made = views();
  assert.deepEqual([...typedefs.keys()].sort(), Object.keys(made).sort(), "the views documented, and those made");
  for (const [name, properties] of typedefs) {
    const samples = made[name];
    assert.ok(samples.length > 0, name + " is made");
    for (const view of samples) {
      assert.ok(typeof view === "object" && view !== null, name);
      assert.deepEqual(Object.keys(view).sort(), [...properties.keys()].sort(), name);
      for (const [field, type] of properties) {
        const value = /** @type {Record<string, unknown>} */ (view)[field];
        assert.ok(isOfType(value, type), `${name}.${field} is ${type}: ${JSON.stringify(value)}`);
      }
    }
  }
});
