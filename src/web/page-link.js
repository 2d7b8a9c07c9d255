// A link that carries the table, and the prepared tables: each a fragment
// of the page's address that the module writes and reads, the words' bytes
// percent-encoded. Opening one rebuilds the table word for word; the
// fragment never leaves the browser. The page's own address is kept as the
// link of the table it shows, so that a reload gives the table back.

// The page's address without a fragment.
function pageAddress() {
  return location.href.replace(/#.*$/, "");
}

function copyLink() {
  const table = tableState.table;
  if (table === null) return;
  const link = table.link(pageAddress(), predictState.on);
  const anchor = $("link");
  if (link.problem !== "") {
    anchor.removeAttribute("href");
    anchor.textContent = link.problem;
    return;
  }
  anchor.href = link.href;
  anchor.textContent = "A link to this table: " + table.size() + " buckets under " + table.hash() + ", " +
    (table.filed() + table.notFiled()) + " words";
  navigator.clipboard?.writeText(link.href).then(() => {
    anchor.textContent += ", copied to the clipboard";
  }, () => {});  // a page the clipboard is closed to still shows the link
}

// Keeps the page's address as the link of the table in use, so that a
// reload, or the link opened again in the tab, gives the table back: after
// each change of the table, a filing ended, a word taken back, a new table
// or the mode switched. A table whose link would be too long leaves the
// address with no fragment, and the page says so. The one place the page
// writes its address.
function keepTableInAddress() {
  const table = tableState.table;
  if (table === null) return;
  const link = table.link(pageAddress(), predictState.on);
  $("address-note").textContent = link.problem === "" ? ""
    : link.problem + " The page's address keeps no table so long: a reload starts with a fresh one.";
  history.replaceState(history.state, "", link.problem === "" ? link.href : pageAddress());
}

// Rebuilds the table a fragment carries: its size and hash in the fields,
// the mode, and its words filed at once, without asking.
function openFragment(fragment) {
  const carried = tableState.hashchain.carried(fragment);
  if (carried.problem !== "") {
    tableState.problem = carried.problem;
    drawFields();
    return false;
  }
  $("size").value = String(carried.size);
  $("hash").value = carried.hash;
  newTable();
  const table = tableState.table;
  if (table === null || tableState.problem !== "") return false;
  $("predict").checked = carried.predict;
  predictSwitched(carried.predict);
  table.queueCarried(fragment);
  startFiling(table, { asIs: true });  // the link's words land at once, as they were filed
  return true;
}

function sampleChoices(samples) {
  $("samples").append(...samples.map((sample, i) => {
    const option = element("option", "", sample.name);
    option.value = String(i);
    return option;
  }));
}

function sampleChosen() {
  const i = $("samples").value;
  if (i === "") return;
  const sample = tableState.hashchain.samples[Number(i)];
  if (openFragment(sample.fragment)) $("sample-lesson").textContent = sample.lesson;
}

// A page opened with a fragment, or whose fragment changed: the table it carries.
function openLocation(fragment = location.hash) {
  if (fragment.length > 1) openFragment(fragment);
}
