// The stage: the player's controls and its sentence, the question, the
// table and the code, laid out together (page.css) so that while steps play
// all of them are in sight and the page never scrolls from one step to the
// next; on a narrow screen the table and the code are a tap apart.
// Presenting shows the stage alone, in type a room can read. A first visit
// shows in a line what to do.
//
// Owns: whether the page presents, which panel a narrow stage shows, and
// whether the first visit's line is done with (kept across a reload); on the
// page, the stage's switches and the first visit's line. Offers:
// bringIntoView, stepsWatched, isPresenting, and the learner's intents
// (presentingChosen, panelChosen, firstVisitDone). It asks the player to
// bring its step back into sight once the stage's boxes change.

// Kept once the first visit's line has done its work: dismissed, or Play used.
const visitedKey = "hashchain.visited";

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

class Stage {
  #box = $("stage");
  #parts;
  #presenting = false;
  #scrollBefore = 0;  // the page's scroll before presenting, given back after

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
    if (on) this.#box.focus({ preventScroll: true });
    else window.scrollTo(0, this.#scrollBefore);
    this.#parts.player.keepStepInSight();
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
