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

// The most characters of a key an entry shows; the rest is cut, the whole
// key kept in its data-key and its title.
const shownKeyCharacters = 48;

function shownKey(key) {
  return key.length > shownKeyCharacters ? key.slice(0, shownKeyCharacters) + "\u2026" : key;
}

// ---- the table ------------------------------------------------------------

function entryElement(entry) {
  const made = element("span", "entry", shownKey(entry.key) + ":" + entry.count);
  made.dataset.key = entry.key;
  made.dataset.count = String(entry.count);
  made.title = entry.key.length > shownKeyCharacters ? shownKey(entry.key) + ":" + entry.count : "";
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

// A bucket's row: its number and its chain from the head.
function bucketElement(bucket) {
  const row = element("div", "bucket");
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

// The whole drawing, from the rows the module gives.
function drawTable(table) {
  const rows = table.drawing();
  const buckets = new Map(table.buckets(rows.filter((row) => !row.gap).map((row) => row.first))
                               .map((bucket) => [bucket.bucket, bucket]));
  $("table").replaceChildren(...rows.map((row) => row.gap ? gapElement(row.first, row.last)
                                                          : bucketElement(buckets.get(row.first))));
}

// The row of bucket b, or null when it is drawn in a gap.
function bucketRow(b) {
  return $("table").querySelector('[data-bucket="' + b + '"]');
}

// Draws bucket b's first word where a sparse drawing has it in a gap: the
// gap splits in two around the bucket's new row.
function splitGap(bucket) {
  const rows = $("table").children;
  let low = 0, high = rows.length - 1;
  while (low < high) {  // the last row that starts at or before the bucket
    const middle = Math.ceil((low + high) / 2);
    const first = Number(rows[middle].dataset.first ?? rows[middle].dataset.bucket);
    if (first <= bucket.bucket) low = middle; else high = middle - 1;
  }
  const gap = rows[low];
  const first = Number(gap.dataset.first), last = Number(gap.dataset.last);
  const parts = [];
  if (first < bucket.bucket) parts.push(gapElement(first, bucket.bucket - 1));
  parts.push(bucketElement(bucket));
  if (bucket.bucket < last) parts.push(gapElement(bucket.bucket + 1, last));
  gap.replaceWith(...parts);
}

// Scrolls the table's own box, never the page, so that row is in sight.
function scrollRowIntoTable(row) {
  const box = $("table");
  const top = row.offsetTop - box.offsetTop, bottom = top + row.offsetHeight;
  if (top < box.scrollTop) box.scrollTop = top;
  else if (bottom > box.scrollTop + box.clientHeight) box.scrollTop = bottom - box.clientHeight;
}

// ---- the explanation --------------------------------------------------------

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
  const box = element("div", "table-box");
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
    case "prose": {
      const paragraph = element("p", part.indent > 0 ? "indented" : "", part.text);
      made.push(paragraph);
      break;
    }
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
