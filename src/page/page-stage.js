// The stage: the player's controls and its sentence, the question, the
// table and the code, laid out together (page.css) so that while steps play
// all of them are in sight and the page never scrolls from one step to the
// next; on a narrow screen the table and the code are a tap apart.
// Presenting shows the stage alone, in type that grows with the screen
// (page.css), with the work at hand: the forms that file, find and delete
// a word and Grow now are moved onto the stage, and a prepared table's
// lesson above the step's sentence; the same elements, with their ids,
// values and listeners, each put back where it was when presenting ends.
// While presenting the code's panel can be hidden, for the table to take
// the width. A first visit shows in a line what to do.
//
// Owns: whether the page presents, whether it presents the code, which
// panel a narrow stage shows, where the moved elements stand when not
// presenting, and whether the first visit's line is done with (kept across
// a reload), with presenting kept in the tab across a reload; on the page, the stage's switches and the first visit's line.
// Offers: bringIntoView, stepsWatched, isPresenting, presentAsBefore, and the learner's
// intents (presentingChosen, presentedCodeChosen, panelChosen,
// firstVisitDone). It asks the player to bring its step back into sight
// once the stage's boxes change.

// Kept once the first visit's line has done its work: dismissed, or Play used.
const visitedKey = "hashchain.visited";
// Kept in the tab's own storage while the page presents: whether the code
// is presented too, so that a reload mid-lecture goes on presenting. The
// tab's, not the link's: a link given to a class opens as a page.
const presentingKey = "hashchain.presenting";

// Whether the page has kept nothing of an earlier visit: no key of its own
// in the browser's storage. Storage that is forbidden keeps nothing either.
function firstVisit() {
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      if (localStorage.key(i)?.startsWith("hashchain.")) return false;
    }
    return true;
  } catch {
    return true;
  }
}

// The elements presenting moves onto the stage, each with where it goes:
// into the stage's work bar, in this order, or before the step's sentence.
const presentedWork = ["word-form", "find-form", "delete-form", "grow-now"];
const presentedBeforeStep = ["sample-lesson"];

class Stage {
  #box = $("stage");
  #parts;
  #presenting = false;
  #scrollBefore = 0;  // the page's scroll before presenting, given back after
  // While presenting: each element moved onto the stage, and the mark it
  // left where it stands when not presenting.
  /** @type {[HTMLElement, Comment][]} */
  #moved = [];

  /** @param {Parts} parts */
  constructor(parts) {
    this.#parts = parts;
    $("first-visit").hidden = !firstVisit();
  }

  isPresenting() {
    return this.#presenting;
  }

  // Scrolls the page, once, so that the whole stage is in sight: when steps
  // start to play or a question is asked. The stage is never taller than
  // the screen, so that from then on the page stays still.
  bringIntoView() {
    if (this.#presenting) return;
    const { top, bottom, height } = this.#box.getBoundingClientRect();
    const room = window.innerHeight;
    if (top >= 0 && bottom <= room + 1) return;
    window.scrollBy(0, top < 0 || height >= room ? top : bottom - room);
  }

  // The learner watches steps: the stage comes into sight, and the first
  // visit's line, its work done, is not shown on the next visit.
  stepsWatched() {
    this.bringIntoView();
    this.#keepVisited();
  }

  #keepVisited() {
    try {
      localStorage.setItem(visitedKey, "1");
    } catch {
      // kept for this visit only
    }
  }

  // Presents as the tab presented before a reload, the code as it was.
  presentAsBefore() {
    /** @type {{code: boolean} | null} */
    let kept = null;
    try {
      kept = JSON.parse(sessionStorage.getItem(presentingKey) ?? "null");
    } catch {
      return;  // storage may be forbidden, or hold what the page did not write: the page opens as a page
    }
    if (typeof kept?.code !== "boolean") return;
    this.presentedCodeChosen(kept.code);
    this.presentingChosen(true);
  }

  #keepPresenting() {
    try {
      if (this.#presenting) sessionStorage.setItem(presentingKey, JSON.stringify({ code: this.#presentsCode() }));
      else sessionStorage.removeItem(presentingKey);
    } catch {
      // kept for this visit only
    }
  }

  #presentsCode() {
    return byId("present-code", HTMLInputElement).checked;
  }

  // ---- intents --------------------------------------------------------------------

  firstVisitDone() {
    handFocusOn($("first-visit"), $("word"));
    $("first-visit").hidden = true;
    this.#keepVisited();
  }

  // Presenting on or off. On, the stage alone fills the screen and takes the
  // focus, so that the player's keys go to it; off, the page is as it was,
  // scrolled where it was.
  /** @param {boolean} on */
  presentingChosen(on) {
    const box = byId("present", HTMLInputElement);
    box.checked = on;
    box.setAttribute("aria-checked", String(on));
    if (on === this.#presenting) return;
    if (on) this.#scrollBefore = window.scrollY;
    this.#presenting = on;
    document.body.classList.toggle("presenting", on);
    if (on) {
      this.#moveOntoStage();
      this.#box.focus({ preventScroll: true });
    } else {
      this.#moveBack();
      window.scrollTo(0, this.#scrollBefore);
    }
    this.#keepPresenting();
    this.#parts.player.keepStepInSight();
  }

  // Whether the stage, presenting, shows the code beside the table.
  /** @param {boolean} on */
  presentedCodeChosen(on) {
    const box = byId("present-code", HTMLInputElement);
    box.checked = on;
    box.setAttribute("aria-checked", String(on));
    this.#box.dataset.presentedCode = String(on);
    this.#keepPresenting();
    this.#parts.player.keepStepInSight();
  }

  #moveOntoStage() {
    const work = $("stage-work"), step = $("step");
    for (const id of [...presentedWork, ...presentedBeforeStep]) {
      const moved = $(id), mark = document.createComment(id);
      moved.replaceWith(mark);
      if (presentedWork.includes(id)) work.append(moved); else step.before(moved);
      this.#moved.push([moved, mark]);
    }
  }

  // Each moved element back in its place; the focus, when one of them held
  // it, stays where it was, the page scrolled as it is to be.
  #moveBack() {
    const focused = document.activeElement;
    for (const [moved, mark] of this.#moved) mark.replaceWith(moved);
    this.#moved = [];
    if (focused instanceof HTMLElement && focused !== document.activeElement) focused.focus({ preventScroll: true });
  }

  // Which of the table and the code a narrow stage shows.
  /** @param {"table" | "code"} panel */
  panelChosen(panel) {
    this.#box.dataset.shown = panel;
    $("show-table").setAttribute("aria-pressed", String(panel === "table"));
    $("show-code").setAttribute("aria-pressed", String(panel === "code"));
    this.#parts.player.keepStepInSight();
  }
}
