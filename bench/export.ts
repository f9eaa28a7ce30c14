// Export as HTML of a 1 MiB Markdown document inside the real program, under the current
// X display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/export.ts):
// from the click on the menu entry to the whole file written (the save dialog answered by
// the test script at once), and when the page showed it was busy. The document is long
// enough that the editor draws only the blocks near the view, so each export draws every
// block (math typeset, code highlighted) and goes back. Five runs; median and worst.
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, launch, makeSandbox, removeSandbox } from "../e2e/harness";

/** Sections of a heading, prose with inline math, a code block and a small table, to about `bytes`. */
function exportDocumentOfSize(bytes: number): { text: string; sections: number } {
  const parts: string[] = [];
  let size = 0;
  let i = 0;
  while (size < bytes) {
    i++;
    const part =
      `## Part ${i}\n\n` +
      `Prose of part ${i} with **strong**, *emphasis* and the formula $a_${i} = ${i}x^2$. ` +
      `한국어 문장도 섞여 있습니다. The quick brown fox jumps over the lazy dog.\n\n` +
      "```python\n" + `def part_${i}(x):\n    return x * ${i}\n` + "```\n\n" +
      `| Key | Value |\n| --- | --- |\n| k${i} | ${i} |\n\n`;
    parts.push(part);
    size += Buffer.byteLength(part);
  }
  return { text: parts.join(""), sections: i };
}

const RUNS = 5;
const sandbox = makeSandbox();
const { text, sections } = exportDocumentOfSize(1024 * 1024);
const source = join(sandbox.docs, "long.md");
writeFileSync(source, text);
const app = await launch(sandbox, { args: [source] });
const { page } = app;

try {
  await page.waitForSelector(".editor-content .ProseMirror .offscreen-block", { timeout: 120_000 });
  const totals: number[] = [];
  const busyAfter: (number | null)[] = [];
  for (let run = 1; run <= RUNS; run++) {
    const target = join(sandbox.docs, `export-${run}.html`);
    rmSync(target, { force: true });
    answerDialogs(sandbox, [target]);
    await page.evaluate(() => {
      const probe = { busyAt: null as number | null, clickedAt: 0 };
      (window as any).__exportProbe = probe;
      new MutationObserver(() => {
        if (probe.busyAt === null && document.documentElement.classList.contains("output-busy")) probe.busyAt = performance.now();
      }).observe(document.documentElement, { attributes: true, attributeFilter: ["class"] });
    });
    const triggers = await page.$$(".menubar .menu-trigger");
    await triggers[0].click();
    await page.waitForSelector(".menu-dropdown");
    const entries = await page.$$(".menu-dropdown .menu-item");
    const labels = await Promise.all(entries.map((entry) => entry.$eval(".menu-item-label", (label) => label.textContent)));
    const entry = entries[labels.indexOf("HTML로 내보내기")];
    await page.evaluate(() => document.addEventListener("click", () => ((window as any).__exportProbe.clickedAt = performance.now()), { capture: true, once: true }));
    const started = performance.now();
    await entry.click();
    // The file is complete when it ends with the template's last line.
    while (!(existsSync(target) && readFileSync(target, "utf8").endsWith("</html>"))) await new Promise((r) => setTimeout(r, 10));
    totals.push(performance.now() - started);
    busyAfter.push(await page.evaluate(() => {
      const probe = (window as any).__exportProbe;
      return probe.busyAt === null ? null : probe.busyAt - probe.clickedAt;
    }));
    const headings = (readFileSync(target, "utf8").match(/<h2[^>]*>Part \d+<\/h2>/g) ?? []).length;
    if (headings !== sections) throw new Error(`run ${run}: ${headings} of ${sections} headings exported`);
  }
  const sorted = [...totals].sort((a, b) => a - b);
  console.log(`HTML export of a ${(Buffer.byteLength(text) / 1024 / 1024).toFixed(2)} MiB document (${sections} sections), ${RUNS} runs`);
  console.log(`  command to file written: median ${sorted[Math.floor(RUNS / 2)].toFixed(0)} ms, worst ${sorted[RUNS - 1].toFixed(0)} ms`);
  console.log(`  runs: ${totals.map((t) => t.toFixed(0)).join(", ")} ms`);
  console.log(`  busy pointer shown after the click: ${busyAfter.map((t) => (t === null ? "never" : `${t.toFixed(0)} ms`)).join(", ")}`);
} finally {
  await app.stop();
  removeSandbox(sandbox);
}
