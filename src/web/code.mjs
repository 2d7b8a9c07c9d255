// Makes the page's code view from the project's own sources when the page
// is built, so that what it shows cannot drift from what runs: each
// function named, from its first line to the "}" that ends it at the start
// of a line, with the step that each line marked "step: NAME" takes. The
// markers themselves are left out of what is shown.
//
//   node code.mjs OUTPUT ROOT FILE@SIGNATURE...
//
// writes OUTPUT, a script that defines shownCode: [{name, file, lines:
// [{text, step}]}] in the order given. FILE@* stands for every function of
// FILE that holds a marked line, in the file's order: each hash's steps,
// however many hashes there are.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

const [output, root, ...wanted] = process.argv.slice(2);

// A marker at a line's end: "// step: NAME", or "...; step: NAME" after a comment.
const marker = /(?:\s*\/\/\s*step: ([a-z0-9-]+)|; step: ([a-zA-Z0-9-]+))$/i;

/** @param {string} file @param {string} signature */
function functionOf(file, signature) {
  const lines = readFileSync(path.join(root, file), "utf8").split("\n");
  const start = lines.findIndex((line) => line.startsWith(signature));
  if (start < 0) throw new Error(`${file}: no line starts with ${signature}`);
  const end = lines.indexOf("}", start);
  if (end < 0) throw new Error(`${file}: ${signature} has no end`);
  return lines.slice(start, end + 1).map((line) => {
    const found = line.match(marker);
    return { text: found ? line.slice(0, found.index) : line, step: found ? found[1] ?? found[2] : null };
  });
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
    return { name, file, lines: functionOf(file, start) };
  });
});
writeFileSync(output, "// Made by code.mjs from the sources; not to be edited.\nconst shownCode = " +
                      JSON.stringify(shown, null, 1) + ";\n");
