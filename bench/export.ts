// Export as HTML of a 1 MiB Markdown document inside the real program, under the current
// X display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/export.ts):
// from the click on the menu entry to the whole file written (the save dialog answered by
// the test script at once), the processor time the program's processes spent on it, and
// when the page showed it was busy. The document is long
// enough that the editor draws only the blocks near the view, so each export draws every
// block (math typeset, code highlighted) and goes back. Three runs; median and worst.
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, launch, makeSandbox, removeSandbox } from "../e2e/harness";

/** Sections of a heading, prose (with a formula when `math`), a code block and a small table, to about `bytes`. */
function exportDocumentOfSize(bytes: number, math: boolean): { text: string; sections: number } {
  const parts: string[] = [];
  let size = 0;
  let i = 0;
  while (size < bytes) {
    i++;
    const part =
      `## Part ${i}\n\n` +
      `Prose of part ${i} with **strong**, *emphasis* and ${math ? `the formula $a_${i} = ${i}x^2$` : "no formula"}. ` +
      `한국어 문장도 섞여 있습니다. The quick brown fox jumps over the lazy dog.\n\n` +
      "```python\n" + `def part_${i}(x):\n    return x * ${i}\n` + "```\n\n" +
      `| Key | Value |\n| --- | --- |\n| k${i} | ${i} |\n\n`;
    parts.push(part);
    size += Buffer.byteLength(part);
  }
  return { text: parts.join(""), sections: i };
}

// The wall time on a machine shared with other work says little about the program, so
// the processor time its processes (the host and the web engine's) spent is measured too.
const CLOCK_TICKS_PER_SECOND = 100;

function processTreeCpuMs(root: number): number {
  const stats = readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map((pid) => {
      try {
        // The fields after the command name, which may hold spaces and parentheses.
        const fields = readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
        return { pid: Number(pid), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
      } catch {
        return null;
      }
    })
    .filter((stat) => stat !== null);
  const inTree = new Set([root]);
  for (let grown = true; grown; ) {
    grown = false;
    for (const stat of stats) {
      if (!inTree.has(stat.pid) && inTree.has(stat.parent)) {
        inTree.add(stat.pid);
        grown = true;
      }
    }
  }
  return (stats.filter((stat) => inTree.has(stat.pid)).reduce((sum, stat) => sum + stat.ticks, 0) * 1000) / CLOCK_TICKS_PER_SECOND;
}

const RUNS = 3;
// QUILLORA_BENCH_MATH=1: a formula in every section, each typeset when its block is drawn.
const WITH_MATH = process.env.QUILLORA_BENCH_MATH === "1";
const sandbox = makeSandbox();
const { text, sections } = exportDocumentOfSize(1024 * 1024, WITH_MATH);
const source = join(sandbox.docs, "long.md");
writeFileSync(source, text);
// Opened once the program is up: reading a 1 MiB document at start can keep the page
// too busy to answer the launch's first check on a loaded machine.
const app = await launch(sandbox);
const { page } = app;

try {
  answerDialogs(sandbox, [source]);
  await page.keyboard.down("Control");
  await page.keyboard.press("o");
  await page.keyboard.up("Control");
  await page.waitForSelector(".editor-content .ProseMirror .offscreen-block", { timeout: 180_000 });
  const totals: number[] = [];
  const cpu: number[] = [];
  const toWrite: number[] = [];
  const busyAfter: (number | null)[] = [];
  for (let run = 1; run <= RUNS; run++) {
    const target = join(sandbox.docs, `export-${run}.html`);
    rmSync(target, { force: true });
    answerDialogs(sandbox, [target]);
    await page.evaluate(() => {
      const probe = { busyAt: null as number | null, clickedAt: 0, writeAt: 0 };
      (window as any).__exportProbe = probe;
      const post = window.postMessage.bind(window);
      window.postMessage = ((message: any, origin: string) => {
        if (message?.op === "fs_write_text_file") probe.writeAt = performance.now();
        post(message, origin);
      }) as typeof window.postMessage;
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
    const cpuBefore = processTreeCpuMs(app.process.pid!);
    const started = performance.now();
    await entry.click();
    // The file is written whole under its name at once (a save file), so it is complete when it exists.
    while (!existsSync(target)) await new Promise((r) => setTimeout(r, 10));
    totals.push(performance.now() - started);
    cpu.push(processTreeCpuMs(app.process.pid!) - cpuBefore);
    const probe = await page.evaluate(() => (window as any).__exportProbe);
    busyAfter.push(probe.busyAt === null ? null : probe.busyAt - probe.clickedAt);
    toWrite.push(probe.writeAt - probe.clickedAt);
    const headings = (readFileSync(target, "utf8").match(/<h2[^>]*>Part \d+<\/h2>/g) ?? []).length;
    if (headings !== sections) throw new Error(`run ${run}: ${headings} of ${sections} headings exported`);
  }
  const sorted = [...totals].sort((a, b) => a - b);
  console.log(`HTML export of a ${(Buffer.byteLength(text) / 1024 / 1024).toFixed(2)} MiB document (${sections} sections${WITH_MATH ? ", a formula in each" : ""}), ${RUNS} runs`);
  console.log(`  command to file written: median ${sorted[Math.floor(RUNS / 2)].toFixed(0)} ms, worst ${sorted[RUNS - 1].toFixed(0)} ms`);
  console.log(`  runs: ${totals.map((t) => t.toFixed(0)).join(", ")} ms`);
  console.log(`  of which in the page, from the click to the write request: ${toWrite.map((t) => t.toFixed(0)).join(", ")} ms`);
  console.log(`  processor time of the program's processes: ${cpu.map((t) => t.toFixed(0)).join(", ")} ms`);
  console.log(`  load average at the end: ${readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ")}`);
  console.log(`  busy pointer shown after the click: ${busyAfter.map((t) => (t === null ? "never" : `${t.toFixed(0)} ms`)).join(", ")}`);
} finally {
  await app.stop();
  removeSandbox(sandbox);
}
