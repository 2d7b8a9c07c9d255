// The code view: the functions the steps shown take, taken from the
// project's sources when the page is built (code.mjs makes shownCode), each
// line marked with the step it takes, and the current step's line marked ▶.
//
// Owns: the code it is given, and which functions are drawn. Offers: show
// (the functions a list of steps takes) and mark (the line of one step).

class CodeView {
  #box = $("code");
  #functions;
  #scroller;
  #drawn = "";  // the names of the functions drawn

  /** @param {ShownFunction[]} functions @param {Scroller} scroller */
  constructor(functions, scroller) {
    this.#functions = functions;
    this.#scroller = scroller;
  }

  // The functions the steps take, each line marked with the step it takes;
  // drawn again only when the steps take other functions.
  /** @param {Step[]} steps */
  show(steps) {
    const codes = new Set(steps.map((step) => step.code));
    const functions = this.#functions.filter((shown) => shown.lines.some((line) => line.step !== null &&
                                                                                   codes.has(line.step)));
    const drawn = functions.map((shown) => shown.name).join(" ");
    if (drawn === this.#drawn) return;
    this.#drawn = drawn;
    const parts = [];
    for (const shown of functions) {
      const block = element("div", "function");
      block.append(element("div", "file", shown.file));
      const code = element("code");
      for (const line of shown.lines) {
        const made = element("span", "line");
        if (line.step !== null) made.dataset.step = line.step;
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
}
