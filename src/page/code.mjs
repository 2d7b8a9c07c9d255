// Makes the page's code view from the project's own sources when the page
// is built, so that what it shows cannot drift from what runs: each
// function named, from its first line to the "}" that ends it at the start
// of a line, with the step that each line marked "step: NAME" takes. The
// markers themselves are left out of what is shown.
//
//   node code.mjs OUTPUT ROOT FILE@SIGNATURE...
//
// writes OUTPUT, a script that defines shownCode: [{name, file, lines:
// [{text, step}], pseudo: [{text, step}]}] in the order given. FILE@*
// stands for every function of FILE that holds a marked line, in the file's
// order: each hash's steps, however many hashes there are.
//
// Each function shown has its pseudo-code written beside it, in the lines
// just above its first that begin "// | ", at most 12 of them, each that
// takes a step ending in "@NAME". The pseudo-code names exactly the steps
// its function's lines are marked with, so that the two views of a step
// light up together; the page is not built when they differ.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

const [output, root, ...wanted] = process.argv.slice(2);

// A marker at a line's end: "// step: NAME", or "...; step: NAME" after a comment.
const marker = /(?:\s*\/\/\s*step: ([a-z0-9-]+)|; step: ([a-zA-Z0-9-]+))$/i;

// A line of pseudo-code: "// | text", or "// | text  @NAME" for one that takes a step.
const pseudoLine = /^\/\/ \|( (.*?))?(?:\s+@([a-zA-Z0-9-]+))?$/;
const mostPseudoLines = 12;

/** @param {string} file @param {string} signature */
function functionOf(file, signature) {
  const lines = readFileSync(path.join(root, file), "utf8").split("\n");
  const start = lines.findIndex((line) => line.startsWith(signature));
  if (start < 0) throw new Error(`${file}: no line starts with ${signature}`);
  const end = lines.indexOf("}", start);
  if (end < 0) throw new Error(`${file}: ${signature} has no end`);
  const code = lines.slice(start, end + 1).map((line) => {
    const found = line.match(marker);
    return { text: found ? line.slice(0, found.index) : line, step: found ? found[1] ?? found[2] : null };
  });
  let first = start;
  while (first > 0 && pseudoLine.test(lines[first - 1])) --first;
  const pseudo = lines.slice(first, start).map((line) => {
    const [, , text, step] = line.match(pseudoLine) ?? [];
    return { text: text ?? "", step: step ?? null };
  });
  /** @param {{step: string | null}[]} shown */
  const stepsOf = (shown) => [...new Set(shown.map((line) => line.step).filter((step) => step !== null))].sort();
  if (pseudo.length === 0) throw new Error(`${file}: ${signature} has no pseudo-code ("// | " lines) above it`);
  if (pseudo.length > mostPseudoLines) throw new Error(`${file}: ${signature}'s pseudo-code passes ${mostPseudoLines} lines`);
  if (stepsOf(code).join() !== stepsOf(pseudo).join()) {
    throw new Error(`${file}: ${signature} marks the steps ${stepsOf(code).join(", ")}; its pseudo-code ` +
                    `${stepsOf(pseudo).join(", ")}`);
  }
  return { lines: code, pseudo };
}

// The first lines of the functions of file that hold a marked line: for
// each marked line, the nearest line before it that starts with a letter.
/** @param {string} file */
function markedSignaturesOf(file) {
  const lines = readFileSync(path.join(root, file), "utf8").split("\n");
  /** @type {string[]} */
  const signatures = [];
  lines.forEach((line, at) => {
    if (!marker.test(line)) return;
    let start = at;
    while (start > 0 && !/^[A-Za-z]/.test(lines[start])) --start;
    if (!signatures.includes(lines[start])) signatures.push(lines[start]);
  });
  if (signatures.length === 0) throw new Error(`${file}: no line is marked`);
  return signatures;
}

const shown = wanted.flatMap((item) => {
  const [file, signature] = item.split("@");
  return (signature === "*" ? markedSignaturesOf(file) : [signature]).map((start) => {
    const name = start.replace(/\(.*$/, "").split(" ").pop();
    return { name, file, ...functionOf(file, start) };
  });
});
writeFileSync(output, "// Made by code.mjs from the sources; not to be edited.\nconst shownCode = " +
                      JSON.stringify(shown, null, 1) + ";\n");
