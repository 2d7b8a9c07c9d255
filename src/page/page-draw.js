// Drawing: the page's elements made from what the module answers. Every
// word and line goes on the page as text, never as markup, and nothing here
// computes a figure of its own.
//
// Owns: the table's drawing (TableDrawing: the table's box and every
// element in it, the rows of a sparse table, the marks on them; and, while
// a growth moves its nodes, the table it grows from beside it, a drawing of
// its own) and the boxes waiting to be scrolled (Scroller). No other part
// reads or writes the drawing's elements: it asks the drawing. Offers: the
// helpers every part draws with ($, byId, element, announce, ...), with no
// state of their own; a Scroller's scrollIntoBox; a TableDrawing's draw,
// fill, mark and scroll of the table, the size its box says, what a row
// drawn shows (isReachable, entriesOf, linksBeside), and the drawing of
// the table grown from (grownFrom, drawGrownFrom); drawExplanation and
// drawFigures.

// The element of the page with that id, which is there: of type, when given.
/**
 * @template {HTMLElement} T
 * @param {string} id
 * @param {new () => T} type
 * @returns {T}
 */
function byId(id, type) {
  const found = document.getElementById(id);
  if (!(found instanceof type)) throw new TypeError("the page has no " + type.name + " #" + id);
  return found;
}

/** @param {string} id */
const $ = (id) => byId(id, HTMLElement);

// An element with a class and, optionally, text.
/**
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {string} [className]
 * @param {string} [text]
 * @returns {HTMLElementTagNameMap[K]}
 */
function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// The most characters of a key an entry shows, each a character as a reader
// sees one: an emoji of several code points, or a letter and its accent, is
// one. The rest is cut, the whole key kept in its data-key and its title.
const shownKeyCharacters = 48;
const graphemes = typeof Intl.Segmenter === "function" ? new Intl.Segmenter("en", { granularity: "grapheme" }) : null;

// The first count characters of text, never a character split: graphemes
// where the browser tells them, else code points; null when it has no more.
/** @param {string} text @param {number} count @returns {string | null} */
function cutText(text, count) {
  if (text.length <= count) return null;  // a character is one UTF-16 unit or more
  let end = 0, taken = 0;
  for (const character of graphemes === null ? text : graphemes.segment(text)) {
    if (taken === count) return text.slice(0, end);
    end += (typeof character === "string" ? character : character.segment).length;
    ++taken;
  }
  return null;
}

/** @param {string} key */
function shownKey(key) {
  const cut = cutText(key, shownKeyCharacters);
  return cut === null ? key : cut + "\u2026";
}

// A command line as text that wraps only between its words: an option is
// never broken at its hyphens.
/** @param {HTMLElement} box @param {string} command */
function drawCommand(box, command) {
  const words = command.split(" ").map((word) => element("span", "command-word", word));
  box.replaceChildren(...words.flatMap((word, i) => (i === 0 ? [word] : [" ", word])));
}

// Tells a screen reader text, through the page's one live region for what
// the table and its steps do.
/** @param {string} text */
function announce(text) {
  $("announce").textContent = text;
}

// Hands the focus to fallback when element, which is going (hidden or
// disabled), has it: the focus is never left on the page's body (WCAG 2.4.3).
/** @param {HTMLElement} going @param {HTMLElement} fallback */
function handFocusOn(going, fallback) {
  if (going.contains(document.activeElement)) fallback.focus();
}

// Keeps box's title its text, whatever writes it: for a line cut to one
// line, its whole text; none while it says nothing.
/** @param {Element} box */
function titledAsItSays(box) {
  const title = () => {
    if (box.getAttribute("title") !== box.textContent) box.setAttribute("title", box.textContent ?? "");
  };
  new MutationObserver(title).observe(box, { childList: true, characterData: true, subtree: true });
  title();
}

// A number as the page writes one for people: 1,234,567.
const numberFormat = new Intl.NumberFormat("en");

// ---- scrolling --------------------------------------------------------------

// The elements each box is to scroll to, and the places, once the frame's
// drawing is done: reading where an element is, or setting where a box
// stands, lays the page out, which done once a frame costs one layout, and
// done after every change, one each.
class Scroller {
  /** @type {Map<HTMLElement, HTMLElement>} */
  #targets = new Map();
  /** @type {Map<HTMLElement, number>} */
  #tops = new Map();

  // Scrolls box, never the page, so that target is in sight, by the frame's
  // end; a target out of sight comes to the middle of the box.
  /** @param {HTMLElement} box @param {HTMLElement} target */
  scrollIntoBox(box, target) {
    this.#soon();
    this.#targets.set(box, target);
  }

  // Scrolls box to stand top pixels down, by the frame's end.
  /** @param {HTMLElement} box @param {number} top */
  scrollBoxTo(box, top) {
    this.#soon();
    this.#tops.set(box, top);
  }

  #soon() {
    if (this.#targets.size === 0 && this.#tops.size === 0) requestAnimationFrame(() => this.#scrollToTargets());
  }

  #scrollToTargets() {
    for (const [box, top] of this.#tops) box.scrollTop = top;
    this.#tops.clear();
    for (const [box, target] of this.#targets) {
      if (!target.isConnected) continue;
      // Where the target stands in the box's content, from the rectangles
      // of both: a row laid out apart (content-visibility) is the offset
      // parent of what it holds.
      const seen = box.getBoundingClientRect(), at = target.getBoundingClientRect();
      const top = at.top - seen.top - box.clientTop + box.scrollTop, bottom = top + at.height;
      if (top < box.scrollTop || bottom > box.scrollTop + box.clientHeight) {
        box.scrollTop = Math.max(0, top - (box.clientHeight - at.height) / 2);
      }
      // Across only for a target narrower than the box: a row as wide as
      // its box or wider is in sight wherever the box stands across.
      const left = at.left - seen.left - box.clientLeft + box.scrollLeft, right = left + at.width;
      if (at.width < box.clientWidth && (left < box.scrollLeft || right > box.scrollLeft + box.clientWidth)) {
        box.scrollLeft = Math.max(0, left - (box.clientWidth - at.width) / 2);
      }
    }
    this.#targets.clear();
  }
}

// ---- the table ------------------------------------------------------------

/** @param {Entry} entry */
function entryElement(entry) {
  const shown = shownKey(entry.key);
  const made = element("span", "entry", shown + ":" + entry.count);
  made.dataset.key = entry.key;
  made.dataset.count = String(entry.count);
  made.title = shown === entry.key ? "" : entry.key;
  return made;
}

function arrowElement() {
  const arrow = element("span", "arrow", "\u2192");
  arrow.setAttribute("aria-hidden", "true");
  return arrow;
}

// The rows a sparse drawing shows beyond its box, either side.
const rowsBeyondSight = 8;
// The entries of a chain drawn, from its head; past them, one element says
// how many more there are. A chain of thousands, drawn whole, costs its
// every entry a layout at every frame (20,000 words in 7 buckets: 9 s to
// file them at instant, its frames up to 330 ms long).
const drawnEntries = 100;

/**
 * @typedef {Pick<Table, "buckets" | "drawing" | "drawnFully">} DrawnTable
 *   What the drawing asks of a table: the module's, or a growth's step's state of one.
 */

// The table's drawing. A table of up to 1,000 buckets has every bucket's row
// on the page. A larger one is drawn sparsely, its rows the buckets that
// hold words and a gap for each run of empty ones between them; those rows
// are kept here as numbers, and only the ones its box shows, and a few
// about them, are on the page, each of one height, between two spacers that
// stand for the rest: a table of tens of thousands of rows then costs what
// its box shows. Each bucket's row on the page is found without a search.
//
// While a growth's steps move its nodes, the table it grows from is drawn
// beside this one (or above it, where the two have no room side by side),
// by a TableDrawing of its own box; each box is then named by its caption,
// which gives its size. At every other step this one is drawn alone.
class TableDrawing {
  #box;
  #caption;  // names the table and its size while two are drawn
  /** @type {TableDrawing | null} the drawing of the table a growth grows from, once asked for */
  #grownFrom = null;
  #hashchain;
  #scroller;
  /** @type {DrawnTable | null} the table drawn */
  #table = null;
  #sparse = false;
  /** @type {Row[]} when sparse: every row, in order */
  #rows = [];
  #start = 0;  // when sparse: the rows on the page, from start to end
  #end = 0;
  #rowHeight = 0;  // in pixels, once measured
  // When sparse: where the box stands and how high it is, in pixels, as
  // last read, scrolled to or asked for, so that drawing a step's row lays
  // nothing out; the height 0 until read.
  #sightTop = 0;
  #sightHeight = 0;
  /** @type {Map<number, HTMLElement>} */
  #rowOfBucket = new Map();
  // The elements marked with a class, each class's, so that a mark moves
  // without a search of the whole drawing for where it was.
  /** @type {Map<string, Element[]>} */
  #marked = new Map();
  /** @type {HTMLElement | null} the row of the current step's bucket */
  #current = null;
  /** @type {HTMLElement | null} the key of its chain the current step works on */
  #currentKey = null;
  #rowsToDraw = false;
  /** @type {() => void} called once rows come on the page, to mark them as the page has them marked */
  #whenShown = () => {};

  /**
   * @param {Hashchain} hashchain @param {Scroller} scroller
   * @param {HTMLElement} [box] @param {HTMLElement} [caption]
   */
  constructor(hashchain, scroller, box = $("table"), caption = $("table-caption")) {
    this.#hashchain = hashchain;
    this.#scroller = scroller;
    this.#box = box;
    this.#caption = caption;
    // The box's height, as the page lays it out, for a sparse drawing's rows.
    new ResizeObserver(() => {
      this.#sightHeight = 0;
      this.drawRowsInSight();
    }).observe(box);
  }

  // The drawing of the table a growth grows from, in the box beside this
  // one's: drawn, filled, marked and scrolled as this one is.
  grownFrom() {
    this.#grownFrom ??= new TableDrawing(this.#hashchain, this.#scroller, $("table-old"), $("table-old-caption"));
    return this.#grownFrom;
  }

  // Draws table, the one a growth grows from, of size buckets, beside this
  // one, each box named by its caption; null, this one alone.
  /** @param {DrawnTable | null} table @param {number} [size] */
  drawGrownFrom(table, size = 0) {
    const old = this.grownFrom(), two = table !== null;
    this.#box.parentElement?.classList.toggle("two-tables", two);
    for (const shown of [old.#box, old.#caption, this.#caption]) shown.hidden = !two;
    if (two) this.#box.setAttribute("aria-labelledby", this.#caption.id);
    else this.#box.removeAttribute("aria-labelledby");
    old.draw(table);
    if (two) old.showSize(size);
    else delete old.#box.dataset.size;
    this.#fitRows();
  }

  // The rows presenting's type fits into the box's height: its own, or while
  // the table a growth grows from stands beside it, the larger table's, in
  // both boxes, so that the two are drawn at one scale, their rows level.
  #fitRows() {
    const old = this.#grownFrom, two = old !== null && !old.#box.hidden;
    const rows = String(Math.max(1, this.#rows.length, two ? old.#rows.length : 0));
    for (const box of two ? [this.#box, old.#box] : [this.#box]) box.style.setProperty("--rows", rows);
  }

  /** @param {() => void} callback */
  whenShown(callback) {
    this.#whenShown = callback;
  }

  // The whole drawing, from the rows the module gives; none for no table.
  /** @param {DrawnTable | null} table */
  draw(table) {
    this.#rowOfBucket.clear();
    this.#table = table;
    this.#sparse = table !== null && !table.drawnFully();
    this.#rows = table?.drawing() ?? [];
    this.#start = this.#end = 0;
    const box = this.#box;
    box.classList.toggle("sparse", this.#sparse);
    this.#fitRows();  // for presenting's type to fit them
    if (table === null) {
      box.replaceChildren();
      return;
    }
    if (!this.#sparse) {
      const buckets = this.#bucketsOf(this.#rows);
      box.replaceChildren(...this.#rows.map((row) => this.#rowElement(row, buckets)));
      return;
    }
    box.replaceChildren(element("div", "spacer"), element("div", "spacer"));
    this.#sightTop = 0;
    this.#scroller.scrollBoxTo(box, 0);
    this.drawRowsInSight(true);
  }

  // The box was scrolled, by the reader or by the page: its rows follow, by
  // the frame's end.
  scrolled() {
    if (!this.#sparse) return;
    this.#sightTop = this.#box.scrollTop;
    this.#drawRowsSoon();
  }

  // The boxes changed, or may have: a sparse drawing reads its height again
  // and draws the rows it shows now afresh.
  resized() {
    this.#sightHeight = 0;
    this.drawRowsInSight(true);
  }

  // Puts on the page the rows of a sparse drawing that its box shows.
  drawRowsInSight(again = false) {
    if (!this.#sparse) return;
    const box = this.#box;
    if (this.#rowHeight === 0) {  // the rows' height, in rem, in pixels
      const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
      this.#rowHeight = parseFloat(getComputedStyle(box).getPropertyValue("--row-height")) * rem;
    }
    if (this.#sightHeight === 0) this.#sightHeight = box.clientHeight;
    const height = this.#rowHeight;
    const start = Math.max(0, Math.floor(this.#sightTop / height) - rowsBeyondSight);
    const end = Math.min(this.#rows.length, Math.ceil((this.#sightTop + this.#sightHeight) / height) + rowsBeyondSight);
    if (!again && start === this.#start && end === this.#end) return;
    this.#start = start;
    this.#end = end;
    this.#rowOfBucket.clear();
    const shown = this.#rows.slice(start, end);
    const buckets = this.#bucketsOf(shown);
    const [before, after] = [element("div", "spacer"), element("div", "spacer")];
    before.style.height = start * height + "px";
    after.style.height = (this.#rows.length - end) * height + "px";
    box.replaceChildren(before, ...shown.map((row) => this.#rowElement(row, buckets)), after);
    this.#whenShown();
  }

  // The row of bucket b on the page, or null when it is not: in a gap, or
  // out of sight.
  /** @param {number} b */
  bucketRow(b) {
    return this.#rowOfBucket.get(b) ?? null;
  }

  // Whether a square short of wrapping reaches the bucket of row, as drawn.
  /** @param {HTMLElement} row */
  isReachable(row) {
    return row.dataset.reachable === "true";
  }

  // The entries drawn of row's chain, in the chain's order from its head:
  // entry i is the chain's node i, up to the drawnEntries first; none for
  // no row.
  /** @param {HTMLElement | null} row @returns {HTMLElement[]} */
  entriesOf(row) {
    return row === null ? [] : [.../** @type {NodeListOf<HTMLElement>} */ (row.querySelectorAll(".entry"))];
  }

  // The links drawn to an entry and from it, to the next; none for no entry.
  /** @param {Element | null} entry */
  linksBeside(entry) {
    return [entry?.previousElementSibling ?? null, entry?.nextElementSibling ?? null];
  }

  // The table's box says the size of the table a step draws, and its
  // caption too.
  /** @param {number} size */
  showSize(size) {
    this.#box.dataset.size = String(size);
    const shown = this.#caption.querySelector(".caption-size");
    if (shown !== null) shown.textContent = String(size);
  }

  // Draws a bucket's row afresh: its number and its chain from the head.
  /** @param {HTMLElement} row @param {Bucket} bucket */
  fillBucket(row, bucket) {
    const number = row.querySelector(".number"), chain = row.querySelector(".chain");
    if (number === null || chain === null) return;
    number.textContent = "#" + bucket.bucket + (bucket.reachable ? "" : " \u2298");
    row.classList.toggle("unreachable", !bucket.reachable);
    row.dataset.reachable = String(bucket.reachable);
    this.#drawLength(row, bucket.bucket, bucket.entries.length);
    /** @type {HTMLElement[]} */
    const parts = [];
    for (const entry of bucket.entries.slice(0, drawnEntries)) {
      if (parts.length > 0) parts.push(arrowElement());
      parts.push(entryElement(entry));
    }
    if (bucket.entries.length > drawnEntries) {
      parts.push(arrowElement(), element("span", "more", this.#hashchain.entriesBeyondSaid(bucket.entries.length - drawnEntries)));
    }
    chain.replaceChildren(...parts);
  }

  // Draws what filing one word did to the drawing: a new head in front of
  // its bucket's row, or the count risen of the node the module says, so that a long chain is
  // never drawn again whole for one word; in a sparse drawing, a first word
  // in a bucket out of sight splits its gap.
  /** @param {Filed} filed */
  drawFiled(filed) {
    if (!filed.hasBucket) return;
    const row = this.bucketRow(filed.bucket);
    if (row !== null) this.#drawFiling(row, filed);
    else if (this.#sparse && filed.outcome === "newChain") this.#splitGap(filed.bucket);
  }

  // Marks elements, and them alone of the drawing, with className.
  /** @param {string} className @param {(Element | null | undefined)[]} elements */
  markOnly(className, elements) {
    for (const old of this.#marked.get(className) ?? []) old.classList.remove(className);
    const now = elements.filter((e) => e !== null && e !== undefined);
    for (const e of now) e.classList.add(className);
    this.#marked.set(className, now);
  }

  // Marks row, and it alone, as the current step's bucket, and key, when
  // the step works on a key of its chain, as its key (data-current, as the
  // code's current line is marked); null, none.
  /** @param {HTMLElement | null} row @param {HTMLElement | null} [key] */
  markCurrent(row, key = null) {
    if (this.#current !== row) this.#current?.removeAttribute("data-current");
    if (this.#currentKey !== key) this.#currentKey?.removeAttribute("data-current");
    row?.setAttribute("data-current", "");
    key?.setAttribute("data-current", "");
    this.#current = row;
    this.#currentKey = key;
  }

  // Scrolls the table's box, never the page, so that the key the current
  // step works on is in sight, across a long chain as well as down.
  scrollToCurrentKey() {
    if (this.#currentKey !== null) this.#scroller.scrollIntoBox(this.#box, this.#currentKey);
  }

  // Scrolls the table's box so that bucket b's row is in sight.
  /** @param {number} b */
  scrollToBucket(b) {
    const box = this.#box;
    if (!this.#sparse) {
      const row = this.bucketRow(b);
      if (row !== null) this.#scroller.scrollIntoBox(box, row);
      return;
    }
    const height = this.#rowHeight;
    const top = this.#rowIndexOf(b) * height;
    if (this.#sightHeight === 0) this.#sightHeight = box.clientHeight;
    if (top < this.#sightTop || top + height > this.#sightTop + this.#sightHeight) {
      const lowest = Math.max(0, this.#rows.length * height - this.#sightHeight);
      this.#sightTop = Math.min(Math.max(0, top - this.#sightHeight / 2), lowest);
      this.#scroller.scrollBoxTo(box, this.#sightTop);
    }
    this.drawRowsInSight();
  }

  // A bucket's row: its number and its chain from the head.
  /** @param {Bucket} bucket */
  #bucketElement(bucket) {
    const row = element("div", "bucket");
    this.#rowOfBucket.set(bucket.bucket, row);
    row.setAttribute("role", "listitem");
    row.dataset.bucket = String(bucket.bucket);
    const length = element("span", "length");
    length.setAttribute("aria-hidden", "true");  // the row's name says it
    row.append(element("span", "number"), length, element("span", "chain"));
    this.fillBucket(row, bucket);
    return row;
  }

  /** @param {Row} row @param {Map<number, Bucket>} buckets */
  #rowElement(row, buckets) {
    const bucket = buckets.get(row.first);
    return row.gap || bucket === undefined ? this.#gapElement(row) : this.#bucketElement(bucket);
  }

  // A gap's row: the run of empty buckets it stands for.
  /** @param {Row} row */
  #gapElement({ first, last }) {
    const gap = element("div", "gap", this.#hashchain.gapSaid(first, last));
    gap.setAttribute("role", "listitem");
    gap.dataset.first = String(first);
    gap.dataset.last = String(last);
    return gap;
  }

  /** @param {Row[]} rows @returns {Map<number, Bucket>} */
  #bucketsOf(rows) {
    const list = rows.filter((row) => !row.gap).map((row) => row.first);
    return new Map((this.#table?.buckets(list) ?? []).map((bucket) => [bucket.bucket, bucket]));
  }

  // What one filing did to its bucket's row, drawn as it did it.
  /** @param {HTMLElement} row @param {Filed} filed */
  #drawFiling(row, filed) {
    const chain = row.querySelector(".chain");
    if (chain === null) return;
    if (filed.outcome === "duplicate") {
      // The node whose count rose, where the table's filing rule found it; one past those drawn is not drawn.
      const entry = chain.querySelectorAll(".entry")[filed.position];
      if (entry instanceof HTMLElement) {
        entry.dataset.count = String(filed.count);
        entry.textContent = shownKey(entry.dataset.key ?? "") + ":" + filed.count;
      }
    } else {
      const entry = entryElement({ key: filed.word, count: 1 });
      if (chain.firstChild) chain.prepend(entry, arrowElement());
      else chain.append(entry);
      // Counted as they come, never by a walk of a chain that may be long.
      const entries = Number(row.dataset.entries) + 1;
      this.#drawLength(row, filed.bucket, entries);
      if (entries > drawnEntries) this.#drawnBeyond(chain, entries - drawnEntries);
    }
  }

  // A row's chain length: in its data-entries, in its name, and beside its
  // number, "×3", for a chain that has entries.
  /** @param {HTMLElement} row @param {number} b @param {number} entries */
  #drawLength(row, b, entries) {
    row.dataset.entries = String(entries);
    row.setAttribute("aria-label", this.#hashchain.bucketSaid(b, this.isReachable(row), entries));
    const length = row.querySelector(".length");
    if (length !== null) length.textContent = entries > 0 ? "\u00D7" + numberFormat.format(entries) : "";
  }

  // The chain drawn with its last entry drawn one past drawnEntries, which
  // then joins the count of those beyond.
  /** @param {Element} chain @param {number} beyond */
  #drawnBeyond(chain, beyond) {
    let more = chain.querySelector(".more");
    if (more === null) {
      more = element("span", "more");
      chain.append(arrowElement(), more);
    }
    const last = more.previousElementSibling?.previousElementSibling;  // the arrow before more, then the entry
    if (last?.classList.contains("entry")) {
      last.previousElementSibling?.remove();
      last.remove();
    }
    more.textContent = this.#hashchain.entriesBeyondSaid(beyond);
  }

  // Draws the rows in sight again once the frame's changes are in.
  #drawRowsSoon() {
    if (this.#rowsToDraw) return;
    this.#rowsToDraw = true;
    requestAnimationFrame(() => {
      this.#rowsToDraw = false;
      this.drawRowsInSight(true);
    });
  }

  // Where the row that holds bucket b stands among a sparse drawing's rows:
  // the last that starts at or before it.
  /** @param {number} b */
  #rowIndexOf(b) {
    let low = 0, high = this.#rows.length - 1;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (this.#rows[middle].first <= b) low = middle; else high = middle - 1;
    }
    return low;
  }

  // In a sparse drawing, bucket b drawn as a row of its own, when shown, or
  // else within the run of empty buckets about it, as the table a step
  // draws has it: a word's bucket is no row before its steps reach it, and
  // a bucket a delete empties is one until they unlink its node.
  /** @param {number} b @param {boolean} shown */
  showRowOf(b, shown) {
    if (!this.#sparse) return;
    const at = this.#rowIndexOf(b);
    if (this.#rows[at].gap !== shown) return;
    if (shown) this.#splitGap(b);
    else this.#joinGaps(at);
    if (at < this.#end) this.drawRowsInSight(true);  // at once, for the step to mark it
  }

  // The row at index at, of an empty bucket, joined with the gaps beside it into one.
  /** @param {number} at */
  #joinGaps(at) {
    const rows = this.#rows;
    const start = at > 0 && rows[at - 1].gap ? at - 1 : at;
    const end = at + 1 < rows.length && rows[at + 1].gap ? at + 2 : at + 1;
    rows.splice(start, end - start, { gap: true, first: rows[start].first, last: rows[end - 1].last });
  }

  // A sparse drawing's first word in a bucket: the gap that holds it splits
  // in two around the bucket's new row.
  /** @param {number} b */
  #splitGap(b) {
    const at = this.#rowIndexOf(b);
    const { first, last } = this.#rows[at];
    /** @type {Row[]} */
    const parts = [];
    if (first < b) parts.push({ gap: true, first, last: b - 1 });
    parts.push({ gap: false, first: b, last: b });
    if (b < last) parts.push({ gap: true, first: b + 1, last });
    this.#rows.splice(at, 1, ...parts);
    if (at < this.#end) this.#drawRowsSoon();  // rows in sight moved
  }
}

// ---- the explanation --------------------------------------------------------

// What each kind of table is, as a screen reader names its box.
/** @type {Record<string, string>} */
const tableLabels = {
  bytes: "The word's bytes, one a row",
  lanes: "The word's lanes, one a row",
  running: "The running value, a byte a row",
};

// A table of bytes, lanes or a running value, each row tinted by its lane
// and with the lane number in its cells.
/** @param {Part} part */
function explanationTable(part) {
  const table = element("table", "explained " + part.tableKind);
  const head = element("tr");
  for (const column of part.columns) {
    const cell = element("th", column.leftAligned ? "left" : "", column.header);
    cell.scope = "col";
    head.append(cell);
  }
  const [thead, tbody] = [element("thead"), element("tbody")];
  table.append(thead, tbody);
  thead.append(head);
  for (const row of part.rows) {
    const line = element("tr", row.lane >= 0 ? "lane" + row.lane : "note");
    if (row.lane >= 0) line.dataset.lane = String(row.lane);
    if (row.cells.length === 0) {
      const cell = element("td", "left", "... " + row.note);
      cell.colSpan = part.columns.length;
      line.append(cell);
    } else {
      row.cells.forEach((text, c) => line.append(element("td", part.columns[c].leftAligned ? "left" : "", text)));
    }
    tbody.append(line);
  }
  // A box that scrolls on a narrow page, and so takes the focus, for the
  // keys to scroll it.
  const box = element("div", "table-box");
  box.tabIndex = 0;
  box.setAttribute("role", "region");
  box.setAttribute("aria-label", tableLabels[part.tableKind]);
  box.append(table);
  return box;
}

// The explanation's parts laid out for the page: prose that wraps at the
// box's width, its tables as tables, its lines for scripts as code.
/** @param {Part[]} parts */
function drawExplanation(parts) {
  /** @type {HTMLElement[]} */
  const made = [];
  /** @type {HTMLElement | null} the lines for scripts in a row, as one block */
  let results = null;
  for (const part of parts) {
    if (part.kind !== "result") results = null;
    switch (part.kind) {
    case "title": made.push(element("h3", "explained-title", part.text)); break;
    case "prose": made.push(element("p", part.indent > 0 ? "indented" : "", part.text)); break;
    case "table": made.push(explanationTable(part)); break;
    case "result":
      if (results === null) {
        results = element("pre", "results");
        made.push(results);
      }
      results.append(part.text + "\n");
      break;
    default: break;  // a blank: the parts' own margins stand for it
    }
  }
  $("explanation").replaceChildren(...made);
}

// ---- downloads --------------------------------------------------------------

// Offers the parts, text or bytes, as a file of that name.
/** @param {string} name @param {BlobPart[]} parts @param {string} type */
function download(name, parts, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob(parts, { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- the table's figures ----------------------------------------------------

// A bar of a histogram: share of the widest, drawn and told in words.
/** @param {string} className @param {number} share */
function histogramBar(className, share) {
  const bar = element("span", "bar " + className);
  bar.style.width = (100 * share).toFixed(1) + "%";
  bar.setAttribute("aria-hidden", "true");
  return bar;
}

// The table's own figures beside a uniform random hash's, and the chain
// lengths beside the binomial's, as the module measures them.
/** @param {Figures} figures */
function drawFigures(figures) {
  const rows = figures.figures.map((figure) => {
    const row = element("tr");
    row.dataset.figure = figure.name;
    row.dataset.value = figure.value;
    const label = element("th", "", figure.label);
    label.scope = "row";
    row.append(label, element("td", "", figure.shown), element("td", "random", figure.random));
    return row;
  });
  $("figures-body").replaceChildren(...rows);
  const widest = Math.max(1, ...figures.chains.map((chain) => Math.max(chain.buckets, chain.expected)));
  $("chains-body").replaceChildren(...figures.chains.map((chain) => {
    const row = element("tr");
    const label = element("th", "", chain.length);
    label.scope = "row";
    const bars = element("td", "bars");
    bars.append(histogramBar("table-bar", chain.buckets / widest), histogramBar("random-bar", chain.expected / widest));
    row.append(label, element("td", "", String(chain.buckets)), element("td", "random", chain.expected.toFixed(1)), bars);
    return row;
  }));
}
