// Start-up and file-opening figures of the real program, measured under the current X
// display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/startup.ts).
//  - cold start: from spawning the process to the interface's first paint, median of 5;
//  - memory: resident and proportional set size of all the program's processes after a
//    start with one small file;
//  - opening a 5 MiB text file: from the Ctrl+O key press to the text shown.
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, launch, makeSandbox, removeSandbox, type Quillora, type Sandbox } from "../e2e/harness";

const runs = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

interface StartFigures {
  /** Spawn to the interface's first paint. */
  total: number;
  /** Spawn to the start of the page's navigation: Qt, the web engine and its processes. */
  toNavigation: number;
  /** Navigation start to the document served by the host. */
  document: number;
  /** Navigation start to the end of DOMContentLoaded (scripts and styles loaded and run). */
  contentLoaded: number;
}

async function coldStart(): Promise<StartFigures> {
  const sandbox = makeSandbox();
  const spawnedAt = Date.now();
  const app = await launch(sandbox);
  const page = await app.page.evaluate(() => {
    const navigation = performance.getEntriesByType("navigation")[0] as PerformanceNavigationTiming;
    const paint = performance.getEntriesByName("first-contentful-paint")[0] ?? performance.getEntriesByName("first-paint")[0];
    return { origin: performance.timeOrigin, paint: paint?.startTime ?? NaN, document: navigation.responseEnd, contentLoaded: navigation.domContentLoadedEventEnd };
  });
  await app.stop();
  removeSandbox(sandbox);
  return {
    total: page.origin + page.paint - spawnedAt,
    toNavigation: page.origin - spawnedAt,
    document: page.document,
    contentLoaded: page.contentLoaded,
  };
}

function descendants(pid: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // The process ended while we looked.
    }
  }
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
  return all;
}

function memoryMiB(app: Quillora): { rss: number; pss: number; processes: number } {
  let rss = 0;
  let pss = 0;
  const pids = descendants(app.process.pid!);
  for (const pid of pids) {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)![1]);
    pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)![1]);
  }
  return { rss: rss / 1024, pss: pss / 1024, processes: pids.length };
}

async function openLargeFileMs(app: Quillora, sandbox: Sandbox, path: string, length: number): Promise<number> {
  const shown = app.page.evaluate(
    (length) =>
      new Promise<number>((resolveShown) => {
        let pressedAt = 0;
        addEventListener("keydown", () => (pressedAt ||= performance.now()), { capture: true });
        const poll = () => {
          const area = document.querySelector<HTMLTextAreaElement>(".editor-wrapper textarea");
          if (pressedAt && area?.value.length === length) resolveShown(performance.now() - pressedAt);
          else requestAnimationFrame(poll);
        };
        poll();
      }),
    length,
  );
  answerDialogs(sandbox, [path]);
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press("o");
  await app.page.keyboard.up("Control");
  return shown;
}

const starts: StartFigures[] = [];
for (let i = 0; i < runs; i++) starts.push(await coldStart());
const medianOf = (key: keyof StartFigures) => median(starts.map((s) => s[key])).toFixed(0);
console.log(`cold start to first paint: median ${medianOf("total")} ms (runs: ${starts.map((s) => s.total.toFixed(0)).join(", ")})`);
console.log(`  of which: process start to page navigation ${medianOf("toNavigation")} ms; then document served ${medianOf("document")} ms, ` +
  `scripts run (DOMContentLoaded) ${medianOf("contentLoaded")} ms, first paint ${(median(starts.map((s) => s.total - s.toNavigation))).toFixed(0)} ms after navigation`);

const sandbox = makeSandbox();
const small = join(sandbox.docs, "small.md");
writeFileSync(small, "# A small note\n\nA few words.\n");
const app = await launch(sandbox, { args: [small] });
await new Promise((r) => setTimeout(r, 2000));
const memory = memoryMiB(app);
console.log(`memory after start with one small file: RSS ${memory.rss.toFixed(0)} MiB, PSS ${memory.pss.toFixed(0)} MiB over ${memory.processes} processes`);

const large = join(sandbox.docs, "large.txt");
const line = "The quick brown fox jumps over the lazy dog, 다람쥐 헌 쳇바퀴에 타고파.\n";
// Just under the size above which opening asks first.
const text = line.repeat(Math.floor((5 * 1024 * 1024) / Buffer.byteLength(line)));
writeFileSync(large, text);
console.log(`opening a ${(Buffer.byteLength(text) / 1048576).toFixed(1)} MiB text file: ${(await openLargeFileMs(app, sandbox, large, text.length)).toFixed(0)} ms from Ctrl+O to the text shown`);
await app.stop();
removeSandbox(sandbox);
