// The page's script: it reads the fields, hands every word to the module
// (the project's own C++, compiled to WebAssembly) and draws what the module
// answers. It computes nothing of the table itself: every line and number it
// shows is the module's. Every word is put on the page as text, never as
// markup.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The transcript's latest bytes that the page shows; the download is whole.
  const shownTranscriptBytes = 16 * 1024;
  // Words filed before the page draws again, while a long paste is filed.
  const sliceMilliseconds = 12;

  let hc = null;  // the module
  let table = null;  // {size, full, hash}
  let filing = false;

  // Calls a module function on the UTF-8 bytes of text, as (pointer, length).
  function withBytes(text, call) {
    const bytes = encoder.encode(text);
    const pointer = hc._malloc(Math.max(bytes.length, 1));
    hc.HEAPU8.set(bytes, pointer);
    try {
      return call(pointer, bytes.length);
    } finally {
      hc._free(pointer);
    }
  }

  // The module's answer to its last call, as text.
  function result(length) {
    const pointer = hc._hc_result();
    return decoder.decode(hc.HEAPU8.subarray(pointer, pointer + length));
  }

  function answer(fn, text) {
    return result(withBytes(text, (pointer, length) => fn(pointer, length)));
  }

  // ---- the table's drawing ------------------------------------------------

  function bucketElement(bucket) {
    const row = document.createElement("div");
    row.className = "bucket";
    row.setAttribute("role", "listitem");
    row.dataset.bucket = String(bucket.bucket);
    const number = document.createElement("span");
    number.className = "number";
    row.append(number);
    const chain = document.createElement("span");
    chain.className = "chain";
    row.append(chain);
    fillBucket(row, bucket);
    return row;
  }

  function fillBucket(row, bucket) {
    const number = row.querySelector(".number");
    number.textContent = "#" + bucket.bucket + (bucket.reachable ? "" : " \u2298");
    row.classList.toggle("unreachable", !bucket.reachable);
    row.setAttribute("aria-label", "Bucket " + bucket.bucket + (bucket.reachable ? "" : ", which no square short of wrapping reaches") +
      (bucket.entries.length === 0 ? ", empty" : ", " + bucket.entries.length + (bucket.entries.length === 1 ? " entry" : " entries")));
    const chain = row.querySelector(".chain");
    const parts = [];
    for (const [key, count] of bucket.entries) {
      if (parts.length > 0) {
        const arrow = document.createElement("span");
        arrow.className = "arrow";
        arrow.setAttribute("aria-hidden", "true");
        arrow.textContent = "\u2192";
        parts.push(arrow);
      }
      const entry = document.createElement("span");
      entry.className = "entry";
      entry.dataset.key = key;
      entry.dataset.count = String(count);
      entry.textContent = key + ":" + count;
      entry.title = key + ":" + count;
      parts.push(entry);
    }
    chain.replaceChildren(...parts);
  }

  function gapElement(first, last) {
    const gap = document.createElement("div");
    gap.className = "gap";
    gap.setAttribute("role", "listitem");
    const count = last - first + 1;
    gap.textContent = count === 1 ? "bucket #" + first + ": empty"
                                  : "buckets #" + first + " to #" + last + ": " + count + " empty";
    return gap;
  }

  function drawTable() {
    const drawing = JSON.parse(result(hc._hc_drawing()));
    table.full = drawing.full;
    $("table").replaceChildren(...drawing.rows.map((row) =>
      row.gap ? gapElement(row.gap[0], row.gap[1]) : bucketElement(row)));
  }

  // Redraws the buckets filed into, all of them again when the table is
  // drawn sparsely and a bucket got its first word.
  function redrawBuckets(buckets, newChain) {
    if (!table.full && newChain) {
      drawTable();
      return;
    }
    for (const b of buckets) {
      const row = $("table").querySelector('[data-bucket="' + b + '"]');
      if (row) fillBucket(row, JSON.parse(result(hc._hc_bucket(b))));
    }
  }

  function markLanded(bucket) {
    for (const old of $("table").querySelectorAll(".landed")) old.classList.remove("landed");
    const row = $("table").querySelector('[data-bucket="' + bucket + '"]');
    if (row) {
      row.classList.add("landed");
      row.scrollIntoView({block: "nearest"});
    }
  }

  // ---- the transcript -----------------------------------------------------

  function transcriptBytes() {
    const pointer = hc._hc_transcript_data();
    return hc.HEAPU8.subarray(pointer, pointer + hc._hc_transcript_length());
  }

  function showTranscript() {
    const kept = hc._hc_transcript_kept() === 1;
    const download = $("download-transcript");
    download.disabled = !kept;
    if (!kept) {
      const bytes = hc._hc_transcript_bytes();
      $("transcript").textContent = "";
      $("transcript-note").textContent =
        "hashchain lists all " + table.size + " buckets after every word, so the transcript is now " +
        bytes.toLocaleString("en") + " bytes, more than this page can keep. hashchain itself writes it: " +
        result(hc._hc_command_line());
      return;
    }
    const bytes = transcriptBytes();
    if (bytes.length <= shownTranscriptBytes) {
      $("transcript").textContent = decoder.decode(bytes);
      $("transcript-note").textContent = "What hashchain" + (table.hash === "myHash" ? "" : " --hash=" + table.hash) +
        " writes for this size and these words, up to the prompt for the next word.";
      return;
    }
    // From a line start within the last bytes: the latest turns.
    let from = bytes.length - shownTranscriptBytes;
    while (from < bytes.length && bytes[from - 1] !== 10) ++from;
    $("transcript").textContent = decoder.decode(bytes.subarray(from));
    $("transcript-note").textContent = "The transcript is " + bytes.length.toLocaleString("en") +
      " bytes: shown here is its latest part, up to the prompt, and the download is whole.";
  }

  function downloadTranscript() {
    // What hashchain writes when the input ends here: the prompt line ended.
    const blob = new Blob([transcriptBytes().slice(), "\n"], {type: "text/plain"});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = "hashchain-transcript.txt";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // ---- a word explained ---------------------------------------------------

  // The explanation as hashchain-explain writes it, with each row of its
  // byte or lane table tinted by its lane; the text stays the program's own.
  function showExplanation(word) {
    const text = answer(hc._hc_explain, word);
    const lines = (text.endsWith("\n") ? text.slice(0, -1) : text).split("\n");
    const pre = $("explanation");
    pre.replaceChildren();
    let laneColumn = null;  // in a table: where a row's lane stands, from the end of a byte row or its start
    for (const line of lines) {
      if (line.startsWith("  position  byte")) {
        laneColumn = "second to last";
      } else if (line.startsWith("  lane  positions")) {
        laneColumn = "first";
      } else if (laneColumn !== null && /^ +\d/.test(line)) {
        const columns = line.trim().split(/ +/);
        const span = document.createElement("span");
        span.className = "lane" + (laneColumn === "first" ? columns[0] : columns[columns.length - 2]);
        span.textContent = line + "\n";
        pre.append(span);
        continue;
      } else {
        laneColumn = null;
      }
      pre.append(line + "\n");
    }
  }

  // ---- filing -------------------------------------------------------------

  function afterFiling(turn, buckets, newChain) {
    redrawBuckets(buckets, newChain);
    $("filed").textContent = String(turn.filed);
    $("turn").textContent = turn.lines;
    markLanded(turn.bucket);
    showTranscript();
    showExplanation(result(hc._hc_last_word()));
  }

  // Files the words of text, a slice of them a frame, with a progress bar
  // when they take longer than a moment.
  function fileWords(text) {
    if (filing || !table) return;
    const waiting = withBytes(text, (pointer, length) => hc._hc_queue(pointer, length));
    if (waiting === 0) return;
    filing = true;
    const progress = $("filing-progress");
    const started = performance.now();
    let done = 0;
    const step = () => {
      const sliceEnd = performance.now() + sliceMilliseconds;
      const buckets = new Set();
      let newChain = false;
      let turn = null;
      while (done < waiting && (turn === null || performance.now() < sliceEnd)) {
        turn = JSON.parse(result(hc._hc_file_next()));
        ++done;
        if (turn.bucket >= 0) buckets.add(turn.bucket);
        newChain = newChain || turn.kind === "newChain";
      }
      afterFiling(turn, buckets, newChain);
      if (done < waiting) {
        if (performance.now() - started > 300) {
          progress.hidden = false;
          progress.max = waiting;
          progress.value = done;
        }
        requestAnimationFrame(step);
        return;
      }
      progress.hidden = true;
      filing = false;
    };
    step();
  }

  // ---- a lookup -----------------------------------------------------------

  function findWord(word) {
    if (!table || word === "") return;
    const search = JSON.parse(answer(hc._hc_find, word));
    for (const old of $("table").querySelectorAll(".compared, .found")) old.classList.remove("compared", "found");
    $("find-result").textContent = search.line;
    if (search.bucket < 0) return;
    const row = $("table").querySelector('[data-bucket="' + search.bucket + '"]');
    if (!row) return;
    row.scrollIntoView({block: "nearest"});
    const entries = [...row.querySelectorAll(".entry")].slice(0, search.compared);
    entries.forEach((entry, i) => setTimeout(() => {
      entry.classList.add(search.found && i === entries.length - 1 ? "found" : "compared");
    }, 150 * i));
  }

  // ---- a new table --------------------------------------------------------

  function newTable() {
    const sizeText = $("size").value;
    const problem = answer(hc._hc_size_problem, sizeText);
    if (problem !== "") {
      $("message").textContent = problem;
      return;
    }
    const size = Number(sizeText.trim());
    const hash = $("hash").value;
    if (withBytes(hash, (pointer, length) => hc._hc_new_table(size, pointer, length)) !== 0) {
      $("message").textContent = result(hc._hc_result_length());
      return;
    }
    $("message").textContent = "";
    table = {size, hash, full: true};
    filing = false;
    $("filing-progress").hidden = true;
    $("filed").textContent = "0";
    $("turn").textContent = "";
    $("find-result").textContent = "";
    $("explanation").textContent = "";
    $("explain-size").textContent = String(size);
    $("explain-hash").textContent = hash === "poly31" || hash === "fnv1a" ? " --hash=" + hash : "";
    $("reach").textContent = hash === "myHash2" ? result(hc._hc_reach()) : "";
    document.querySelector(".legend-unreachable").hidden = hash !== "myHash2";
    for (const id of ["word", "file-words", "find", "find-word"]) $(id).disabled = false;
    drawTable();
    showTranscript();
  }

  // ---- the comparison -----------------------------------------------------

  let worker = null;  // the one running a comparison, if any
  let idleWorker = null;  // one that has finished, to run the next
  let wasm = null;  // the module's WebAssembly, for each worker made
  let droppedFiles = null;  // files dropped on the panel, in place of those picked
  let lastRun = null;  // the outputs of the last finished run: {csv, svg}
  // The words the panel gives change with each file picked or dropped and
  // each edit of the paste; the idle worker holds those of wordsHeld, read by
  // its last run, and measures them again without reading them when they
  // are still the panel's.
  let wordsVersion = 0;
  let wordsHeld = -1;

  // The report's width in characters: as many as the panel has room for,
  // from 40 to 1000, as COLUMNS would be.
  function reportColumns() {
    const pre = $("report");
    const probe = document.createElement("span");
    probe.textContent = "0".repeat(100);
    pre.append(probe);
    const charWidth = probe.getBoundingClientRect().width / 100;
    probe.remove();
    const style = getComputedStyle(pre);
    const room = pre.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return Math.max(40, Math.min(1000, Math.floor(room / charWidth)));
  }

  function newWorker() {
    const source = $("module-script").textContent + "\n" + $("worker-script").textContent;
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    const made = new Worker(url);
    URL.revokeObjectURL(url);
    return made;
  }

  function showPicture(svg) {
    const picture = $("picture");
    picture.replaceChildren();
    if (svg === "") return;
    const parsed = new DOMParser().parseFromString(svg, "image/svg+xml").documentElement;
    if (parsed.nodeName === "svg") picture.append(document.importNode(parsed, true));
  }

  function setRunning(running) {
    $("report").setAttribute("aria-busy", running ? "true" : "false");
    $("measure").disabled = running;
    $("cancel").hidden = !running;
    if (!running) {
      $("progress").hidden = true;
      $("progress-text").textContent = "";
    }
  }

  function showProgress(progress, started) {
    if (performance.now() - started < 1000) return;  // a quick run shows none
    const bar = $("progress");
    bar.hidden = false;
    if (progress.phase === 0) {
      bar.removeAttribute("value");
      $("progress-text").textContent = progress.file !== undefined ? "reading " + progress.file
                                                                    : "reading, " + progress.done + " keys so far";
    } else {
      bar.max = progress.total;
      bar.value = progress.done;
      $("progress-text").textContent = "measuring: " + progress.done + " of " + progress.total +
        " measures (each size for each hash)";
    }
  }

  // The hashes ticked, in the order the program lists them, as --hash takes them.
  function chosenHashes() {
    return [...document.querySelectorAll("input[name=compare-hash]:checked")].map((box) => box.value).join(",");
  }

  function measureWords() {
    if (worker !== null) return;
    const hashes = chosenHashes();
    if (hashes === "") {
      $("compare-message").textContent = "Choose at least one hash to measure.";
      return;
    }
    const sizes = $("sizes").value.trim();
    const problem = answer(hc._cmp_sizes_problem, sizes);
    if (problem !== "") {
      $("compare-message").textContent = problem;
      return;
    }
    const files = droppedFiles ?? [...$("words-file").files];
    const pasted = $("words-text").value;
    const text = pasted !== "" || files.length === 0 ? pasted : null;
    $("compare-message").textContent = "";
    const width = reportColumns();
    const started = performance.now();
    const reuse = wordsHeld === wordsVersion && idleWorker !== null;
    const version = wordsVersion;
    worker = idleWorker ?? newWorker();
    idleWorker = null;
    setRunning(true);
    worker.onmessage = ({ data }) => {
      if (data.progress) {
        showProgress(data.progress, started);
        return;
      }
      const done = data.done;
      idleWorker = worker;  // kept for the next run, its module made already
      worker = null;
      wordsHeld = version;
      setRunning(false);
      const messages = done.messages.split("\n").filter((line) => line !== "").map((line) => "hashchain-compare: " + line);
      if (done.problem !== undefined) {
        $("compare-message").textContent = [...messages, "hashchain-compare: " + done.problem].join("\n");
        return;  // the last result stays on the page
      }
      $("compare-message").textContent = messages.join("\n");
      $("report").textContent = done.report;
      $("report").dataset.columns = String(width);
      $("report").dataset.memory = String(done.memory);  // the worker's module memory, for the benchmark
      showPicture(done.svg);
      lastRun = { csv: done.csv, svg: done.svg };
      $("download-csv").disabled = false;
      $("download-svg").disabled = false;
    };
    worker.postMessage({ wasm, files, text, sizes, hashes, width, reuse });
  }

  function cancelMeasuring() {
    if (worker === null) return;
    worker.terminate();
    worker = null;
    setRunning(false);
    $("compare-message").textContent = "Cancelled: the last finished result stays.";
  }

  function download(name, text, type) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // ---- start --------------------------------------------------------------

  $("compare-form").addEventListener("submit", (event) => {
    event.preventDefault();
    if (hc) measureWords();
  });
  $("cancel").addEventListener("click", cancelMeasuring);
  $("compare-hashes").addEventListener("change", () => {
    const hashes = chosenHashes();
    $("compare-hash-list").textContent = hashes === "myHash,myHash2" || hashes === "" ? "" : "--hash=" + hashes;
  });
  $("words-file").addEventListener("change", () => {
    droppedFiles = null;
    ++wordsVersion;
  });
  $("words-text").addEventListener("input", () => { ++wordsVersion; });
  const zone = $("drop-zone");
  zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    droppedFiles = [...event.dataTransfer.files];
    ++wordsVersion;
    $("progress-text").textContent = droppedFiles.length + (droppedFiles.length === 1 ? " file" : " files") + " dropped";
  });
  $("download-csv").addEventListener("click", () => lastRun && download("hashchain-compare.csv", lastRun.csv, "text/csv"));
  $("download-svg").addEventListener("click", () => lastRun && download("hashchain-compare.svg", lastRun.svg, "image/svg+xml"));

  $("table-form").addEventListener("submit", (event) => {
    event.preventDefault();
    if (hc) newTable();
  });
  $("word-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = $("word").value;
    $("word").value = "";
    fileWords(text);
  });
  $("find-form").addEventListener("submit", (event) => {
    event.preventDefault();
    findWord($("find").value);
  });
  $("download-transcript").addEventListener("click", downloadTranscript);

  // The module's WebAssembly, kept in the page in hexadecimal.
  function wasmBytes() {
    const hex = $("module-wasm").textContent.trim();
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
  }

  wasm = wasmBytes();
  createHashchain({wasmBinary: wasm}).then((module) => {
    hc = module;
    // A worker made and its module compiled now, so that the first
    // comparison waits for neither.
    idleWorker = newWorker();
    idleWorker.postMessage({ wasm });
    newTable();
    document.body.dataset.ready = "true";
  });
})();
