// The page's start. Its WebAssembly and its scripts are kept in it gzipped,
// in base64 (inline.cmake), and inflated by the browser's own
// DecompressionStream; the scripts are then put on the page, each a script
// element of its own, in order: the module's script, its interface and the
// comparison's worker, as text, which the comparison makes its workers of,
// then the page's own, which starts the page.
"use strict";

// The bytes an element of the page holds gzipped, in base64, inflated.
/** @param {string} id @returns {Promise<Uint8Array<ArrayBuffer>>} */
async function inflated(id) {
  const binary = atob((document.getElementById(id)?.textContent ?? "").trim());
  const gzipped = new Uint8Array(binary.length);
  for (let i = 0; i < gzipped.length; ++i) gzipped[i] = binary.charCodeAt(i);
  const stream = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

(async () => {
  // The scripts, a line holding a form feed alone between each two.
  const [moduleScript, interfaceScript, workerScript, pageScript] =
    new TextDecoder().decode(await inflated("page-scripts")).split("\n\f\n");
  /** @type {[string, string, string][]} id, type, text */
  const scripts = [["module-script", "", moduleScript], ["interface-script", "", interfaceScript],
                   ["worker-script", "text/plain", workerScript], ["", "", pageScript]];
  for (const [id, type, text] of scripts) {
    const script = document.createElement("script");
    if (id !== "") script.id = id;
    if (type !== "") script.type = type;
    script.textContent = text;
    document.body.append(script);
  }
})();
