// Drawing: the page's elements made from what the module answers. Every
// word and line goes on the page as text, never as markup, and nothing here
// computes a figure of its own.

const $ = (id) => document.getElementById(id);

// An element with a class and, optionally, text.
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
function cutText(text, count) {
  if (text.length <= count) return null;  // a character is one UTF-16 unit or more
  let end = 0, taken = 0;
  for (const character of graphemes === null ? text : graphemes.segment(text)) {
    if (taken === count) return text.slice(0, end);
    end += (graphemes === null ? character : character.segment).length;
    ++taken;
  }
  return null;
}

function shownKey(key) {
  const cut = cutText(key, shownKeyCharacters);
  return cut === null ? key : cut + "\u2026";
}

// A command line as text that wraps only between its words: an option is
// never broken at its hyphens.
function drawCommand(box, command) {
  const words = command.split(" ").map((word) => element("span", "command-word", word));
  box.replaceChildren(...words.flatMap((word, i) => (i === 0 ? [word] : [" ", word])));
}

// Tells a screen reader text, through the page's one live region for what
// the table and its steps do.
function announce(text) {
  $("announce").textContent = text;
}

// Hands the focus to fallback when element, which is going (hidden or
// disabled), has it: the focus is never left on the page's body (WCAG 2.4.3).
function handFocusOn(element, fallback) {
  if (element.contains(document.activeElement)) fallback.focus();
}

// ---- the table ------------------------------------------------------------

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

function bucketLabel(bucket, entries) {
  return "Bucket " + bucket.bucket + (bucket.reachable ? "" : ", which no square short of wrapping reaches") +
    (entries === 0 ? ", empty" : ", " + entries + (entries === 1 ? " entry" : " entries"));
}

// The table's drawing. A table of up to 1,000 buckets has every bucket's row
// on the page. A larger one is drawn sparsely, its rows the buckets that
// hold words and a gap for each run of empty ones between them; those rows
// are kept here as numbers, and only the ones its box shows, and a few
// about them, are on the page, each of one height, between two spacers that
// stand for the rest: a table of tens of thousands of rows then costs what
// its box shows. Each bucket's row on the page is found without a search.
const drawing = {
  table: null,
  sparse: false,
  rows: [],  // when sparse: {gap, first, last} for every row, in order
  start: 0,  // when sparse: the rows on the page, from start to end
  end: 0,
  rowHeight: 0,  // in pixels, once measured
  onShown: null,  // called once rows come on the page, to mark them as the page has them marked
};
const rowOfBucket = new Map();

// A bucket's row: its number and its chain from the head.
function bucketElement(bucket) {
  const row = element("div", "bucket");
  rowOfBucket.set(bucket.bucket, row);
  row.setAttribute("role", "listitem");
  row.dataset.bucket = String(bucket.bucket);
  row.append(element("span", "number"), element("span", "chain"));
  fillBucket(row, bucket);
  return row;
}

function fillBucket(row, bucket) {
  row.querySelector(".number").textContent = "#" + bucket.bucket + (bucket.reachable ? "" : " \u2298");
  row.classList.toggle("unreachable", !bucket.reachable);
  row.dataset.reachable = String(bucket.reachable);
  row.setAttribute("aria-label", bucketLabel(bucket, bucket.entries.length));
  const parts = [];
  for (const entry of bucket.entries) {
    if (parts.length > 0) parts.push(arrowElement());
    parts.push(entryElement(entry));
  }
  row.querySelector(".chain").replaceChildren(...parts);
}

// What one filing did to its bucket's row, drawn as it did it: a new head
// in front, or the head's count risen. A long chain is never drawn again
// whole for one word.
function drawFiling(row, filed) {
  const chain = row.querySelector(".chain");
  if (filed.outcome === "duplicate") {
    const head = chain.querySelector(".entry");
    const count = Number(head.dataset.count) + 1;
    head.dataset.count = String(count);
    head.textContent = shownKey(head.dataset.key) + ":" + count;
  } else {
    const entry = entryElement({ key: filed.word, count: 1 });
    if (chain.firstChild) chain.prepend(entry, arrowElement());
    else chain.append(entry);
  }
  const entries = chain.querySelectorAll(".entry").length;
  row.setAttribute("aria-label", bucketLabel({ bucket: filed.bucket, reachable: row.dataset.reachable === "true" },
                                             entries));
}

function gapElement(first, last) {
  const count = last - first + 1;
  const gap = element("div", "gap", count === 1 ? "bucket #" + first + ": empty"
                                                : "buckets #" + first + " to #" + last + ": " + count + " empty");
  gap.setAttribute("role", "listitem");
  gap.dataset.first = String(first);
  gap.dataset.last = String(last);
  return gap;
}

// The elements marked with a class, each class's, so that a mark moves
// without a search of the whole drawing for where it was.
const marked = new Map();

// Marks elements, and them alone of the drawing, with className.
function markOnly(className, elements) {
  for (const old of marked.get(className) ?? []) old.classList.remove(className);
  const now = elements.filter((e) => e !== null && e !== undefined);
  for (const e of now) e.classList.add(className);
  marked.set(className, now);
}

// A number as the page writes one for people: 1,234,567.
const numberFormat = new Intl.NumberFormat("en");

// The rows a sparse drawing shows beyond its box, either side.
const rowsBeyondSight = 20;

function rowElement(row, buckets) {
  return row.gap ? gapElement(row.first, row.last) : bucketElement(buckets.get(row.first));
}

function bucketsOf(rows) {
  const list = rows.filter((row) => !row.gap).map((row) => row.first);
  return new Map(drawing.table.buckets(list).map((bucket) => [bucket.bucket, bucket]));
}

// The whole drawing, from the rows the module gives; none for no table.
function drawTable(table) {
  rowOfBucket.clear();
  Object.assign(drawing, { table, sparse: table !== null && !table.drawnFully(), rows: table?.drawing() ?? [], start: 0,
                           end: 0 });
  const box = $("table");
  box.classList.toggle("sparse", drawing.sparse);
  if (table === null) {
    box.replaceChildren();
    return;
  }
  if (!drawing.sparse) {
    const buckets = bucketsOf(drawing.rows);
    box.replaceChildren(...drawing.rows.map((row) => rowElement(row, buckets)));
    return;
  }
  box.replaceChildren(element("div", "spacer"), element("div", "spacer"));
  box.scrollTop = 0;
  drawRowsInSight(true);
}

// Puts on the page the rows of a sparse drawing that its box shows.
function drawRowsInSight(again = false) {
  if (!drawing.sparse) return;
  const box = $("table");
  if (drawing.rowHeight === 0) {  // the rows' height, in rem, in pixels
    const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
    drawing.rowHeight = parseFloat(getComputedStyle(box).getPropertyValue("--row-height")) * rem;
  }
  const height = drawing.rowHeight;
  const start = Math.max(0, Math.floor(box.scrollTop / height) - rowsBeyondSight);
  const end = Math.min(drawing.rows.length, Math.ceil((box.scrollTop + box.clientHeight) / height) + rowsBeyondSight);
  if (!again && start === drawing.start && end === drawing.end) return;
  drawing.start = start;
  drawing.end = end;
  rowOfBucket.clear();
  const shown = drawing.rows.slice(start, end);
  const buckets = bucketsOf(shown);
  const [before, after] = [element("div", "spacer"), element("div", "spacer")];
  before.style.height = start * height + "px";
  after.style.height = (drawing.rows.length - end) * height + "px";
  box.replaceChildren(before, ...shown.map((row) => rowElement(row, buckets)), after);
  drawing.onShown?.();
}

// Draws the rows in sight again once the frame's changes are in.
let rowsToDraw = false;
function drawRowsSoon() {
  if (rowsToDraw) return;
  rowsToDraw = true;
  requestAnimationFrame(() => {
    rowsToDraw = false;
    drawRowsInSight(true);
  });
}

// The row of bucket b on the page, or null when it is not: in a gap, or
// out of sight.
function bucketRow(b) {
  return rowOfBucket.get(b) ?? null;
}

// Where the row that holds bucket b stands among a sparse drawing's rows:
// the last that starts at or before it.
function rowIndexOf(b) {
  let low = 0, high = drawing.rows.length - 1;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (drawing.rows[middle].first <= b) low = middle; else high = middle - 1;
  }
  return low;
}

// A sparse drawing's first word in a bucket: the gap that holds it splits
// in two around the bucket's new row.
function splitGap(b) {
  const at = rowIndexOf(b);
  const { first, last } = drawing.rows[at];
  const parts = [];
  if (first < b) parts.push({ gap: true, first, last: b - 1 });
  parts.push({ gap: false, first: b, last: b });
  if (b < last) parts.push({ gap: true, first: b + 1, last });
  drawing.rows.splice(at, 1, ...parts);
  if (at < drawing.end) drawRowsSoon();  // rows in sight moved
}

// Scrolls the table's box so that bucket b's row is in sight.
function scrollToBucket(b) {
  if (!drawing.sparse) {
    const row = bucketRow(b);
    if (row !== null) scrollIntoBox($("table"), row);
    return;
  }
  const box = $("table"), height = drawing.rowHeight;
  const top = rowIndexOf(b) * height;
  if (top < box.scrollTop || top + height > box.scrollTop + box.clientHeight) {
    box.scrollTop = Math.max(0, top - box.clientHeight / 2);
  }
  drawRowsInSight();
}

// The elements each box is to scroll to, once the frame's drawing is done:
// reading where an element is lays the page out, which done once a frame
// costs one layout, and done after every change, one each.
const scrollTargets = new Map();

// Scrolls box, never the page, so that target is in sight, by the frame's
// end; a target out of sight comes to the middle of the box.
function scrollIntoBox(box, target) {
  if (scrollTargets.size === 0) requestAnimationFrame(scrollToTargets);
  scrollTargets.set(box, target);
}

function scrollToTargets() {
  for (const [box, target] of scrollTargets) {
    if (!target.isConnected) continue;
    const top = target.offsetTop - box.offsetTop, bottom = top + target.offsetHeight;
    if (top < box.scrollTop || bottom > box.scrollTop + box.clientHeight) {
      box.scrollTop = Math.max(0, top - (box.clientHeight - target.offsetHeight) / 2);
    }
  }
  scrollTargets.clear();
}

// ---- the explanation --------------------------------------------------------

// What each kind of table is, as a screen reader names its box.
const tableLabels = {
  bytes: "The word's bytes, one a row",
  lanes: "The word's lanes, one a row",
  running: "The running value, a byte a row",
};

// A table of bytes, lanes or a running value, each row tinted by its lane
// and with the lane number in its cells.
function explanationTable(part) {
  const table = element("table", "explained " + part.tableKind);
  const head = element("tr");
  for (const column of part.columns) {
    const cell = element("th", column.leftAligned ? "left" : "", column.header);
    cell.scope = "col";
    head.append(cell);
  }
  table.append(element("thead"), element("tbody"));
  table.tHead.append(head);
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
    table.tBodies[0].append(line);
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
function drawExplanation(parts) {
  const made = [];
  let results = null;  // the lines for scripts in a row, as one block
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
function download(name, parts, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob(parts, { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- the table's figures ----------------------------------------------------

// A bar of a histogram: share of the widest, drawn and told in words.
function histogramBar(className, share) {
  const bar = element("span", "bar " + className);
  bar.style.width = (100 * share).toFixed(1) + "%";
  bar.setAttribute("aria-hidden", "true");
  return bar;
}

// The table's own figures beside a uniform random hash's, and the chain
// lengths beside the binomial's, as the module measures them.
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
