// The code view: the functions the steps shown take, taken from the
// project's sources when the page is built (code.mjs makes shownCode), each
// line marked with the step it takes, and the current step's line marked ▶.
// It shows either the C++ or the pseudo-code written beside each function,
// whose lines are marked with the same steps; the choice is kept across a
// reload.
//
// Owns: the code it is given, which functions are drawn, the kind shown and
// the step marked. Offers: show (the functions a list of steps takes), mark
// (the line of one step) and choose (the kind).

const codeKindKey = "hashchain.code";

/** @typedef {"cpp" | "pseudo"} CodeKind */

// The kind kept from an earlier visit, or the C++.
/** @returns {CodeKind} */
function storedCodeKind() {
  try {
    return localStorage.getItem(codeKindKey) === "pseudo" ? "pseudo" : "cpp";
  } catch {
    return "cpp";  // storage may be forbidden
  }
}

// The spaces a line of code starts with: its indent, from which its wrapped
// rest hangs.
/** @param {string} text */
function indentOf(text) {
  return text.length - text.trimStart().length;
}

class CodeView {
  #box = $("code");
  #functions;
  #scroller;
  #kind = storedCodeKind();
  /** @type {Step[]} the steps whose functions are shown */
  #steps = [];
  #drawn = "";  // the kind and the names of the functions drawn
  /** @type {Step | null} the step whose line is marked */
  #marked = null;

  /** @param {ShownFunction[]} functions @param {Scroller} scroller */
  constructor(functions, scroller) {
    this.#functions = functions;
    this.#scroller = scroller;
    this.#drawKind();
  }

  #drawKind() {
    byId("code-kind", HTMLSelectElement).value = this.#kind;
    for (const note of document.querySelectorAll(".code-view [data-kind]")) {
      if (note instanceof HTMLElement) note.hidden = note.dataset.kind !== this.#kind;
    }
  }

  // The functions the steps take, each line marked with the step it takes;
  // drawn again only when the steps take other functions, or another kind
  // is shown.
  /** @param {Step[]} steps */
  show(steps) {
    this.#steps = steps;
    const codes = new Set(steps.map((step) => step.code));
    const functions = this.#functions.filter((shown) => shown.lines.some((line) => line.step !== null &&
                                                                                   codes.has(line.step)));
    const drawn = this.#kind + " " + functions.map((shown) => shown.name).join(" ");
    if (drawn === this.#drawn) return;
    this.#drawn = drawn;
    const pseudo = this.#kind === "pseudo";
    const parts = [];
    for (const shown of functions) {
      const block = element("div", "function");
      block.append(element("div", "file", pseudo ? shown.name + ", in " + shown.file : shown.file));
      const code = element("code");
      for (const line of pseudo ? shown.pseudo : shown.lines) {
        const made = element("span", "line");
        if (line.step !== null) made.dataset.step = line.step;
        made.style.setProperty("--indent", String(indentOf(line.text)));
        made.append(element("span", "gutter", " "), line.text + "\n");
        code.append(made);
      }
      block.append(code);
      parts.push(block);
    }
    this.#box.replaceChildren(...parts);
  }

  // Marks the line of step, and brings it into the box's sight; null, none.
  /** @param {Step | null} step */
  mark(step) {
    this.#marked = step;
    for (const old of this.#box.querySelectorAll("[data-current]")) {
      old.removeAttribute("data-current");
      const gutter = old.querySelector(".gutter");
      if (gutter !== null) gutter.textContent = " ";
    }
    if (step === null) return;
    const line = this.#box.querySelector('[data-step="' + step.code + '"]');
    if (!(line instanceof HTMLElement)) return;
    line.setAttribute("data-current", "");
    const gutter = line.querySelector(".gutter");
    if (gutter !== null) gutter.textContent = "\u25B6";
    this.#scroller.scrollIntoBox(this.#box, line);
  }

  // Shows the C++ or the pseudo-code, the current step's line marked in it.
  /** @param {string} kind */
  choose(kind) {
    this.#kind = kind === "pseudo" ? "pseudo" : "cpp";
    try {
      localStorage.setItem(codeKindKey, this.#kind);
    } catch {
      // kept for this visit only
    }
    this.#drawKind();
    this.show(this.#steps);
    this.mark(this.#marked);
  }
}
