// A link that carries the table, and the prepared tables: each a fragment
// of the page's address that the module writes and reads, the words' bytes
// percent-encoded. Opening one rebuilds the table word for word; the
// fragment never leaves the browser.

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
function openLocation() {
  if (location.hash.length > 1) openFragment(location.hash);
}
