// Start-up and file-opening figures of the real program, measured under the current X
// display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/startup.ts),
// side by side with ghostwriter (Debian's package, a Markdown editor on Qt WebEngine too)
// when it is installed:
//  - cold start to a painted Markdown document: from spawning the process with a 3.6 KiB
//    README on the command line to the first screen frame that shows the document as the
//    settled window does (both programs timed by the same screen watcher; ghostwriter's
//    live preview pane is left out of its frame, its editor shows the document). Runs of
//    the two programs alternate; medians of QUILLORA_BENCH_RUNS (5) each;
//  - where Quillora's start-up goes: process start to page navigation (Qt, the web
//    engine, the window), the interface files served, scripts run, first paint;
//  - memory: proportional set size of all of a program's processes 3 s after it has
//    settled with that README, and with a 1 MiB Markdown document instead (in Quillora
//    once every block of it is in the editor);
//  - with QUILLORA_BENCH_BASELINE naming another build of the program (say, of the main
//    branch), that build runs as a third contender in the same alternation;
//  - opening a 5 MiB text file in Quillora: from the Ctrl+O key press to the text shown.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer, { type Browser, type Page } from "puppeteer-core";
import { answerDialogs, binary, launch, makeSandbox, removeSandbox, repoRoot, sandboxEnv, type Quillora, type Sandbox } from "../e2e/harness";
import { BLOCKS_PER_SECTION, markdownOfSize } from "../e2e/documents";

const runs = Number(process.env.QUILLORA_BENCH_RUNS ?? 5);

/** The median of the measured values; a run that measured nothing (NaN) is left out. */
function median(values: number[]): number {
  const sorted = values.filter((value) => !Number.isNaN(value)).sort((a, b) => a - b);
  return sorted.length === 0 ? NaN : sorted[Math.floor(sorted.length / 2)];
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** A README of about 3.6 KiB: headings, prose, lists, a table and code, as projects ship them. */
function readme(): string {
  const parts = ["# Project Lantern\n\nA small command-line tool that turns notes into a static web site. It reads Markdown, keeps your folders as they are and writes plain HTML you can host anywhere.\n\n"];
  for (let i = 1; Buffer.byteLength(parts.join("")) < 3600; i++) {
    parts.push(
      `## Part ${i}\n\nEvery page starts from one Markdown file; front matter sets the title and the date. ` +
        `Links between notes keep working after the build, and pictures are copied beside the pages.\n\n` +
        `- Install with \`lantern init\` in the folder of your notes\n- Build with \`lantern build --out site\`\n- Serve locally with \`lantern serve\`\n\n` +
        "```sh\n" + `lantern build --out site --theme plain-${i}\n` + "```\n\n",
    );
  }
  return parts.join("");
}

function ghostwriterInstalled(): boolean {
  try {
    execFileSync("sh", ["-c", "command -v ghostwriter"], { stdio: "pipe" });
    return true;
  } catch {
    return false;
  }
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

/** Resident and proportional set size of a process and all its descendants, in MiB. */
function memoryMiB(pid: number): { rss: number; pss: number; processes: number } {
  let rss = 0;
  let pss = 0;
  const pids = descendants(pid);
  for (const each of pids) {
    try {
      const rollup = readFileSync(`/proc/${each}/smaps_rollup`, "utf8");
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)![1]);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)![1]);
    } catch {
      // The process ended while we looked.
    }
  }
  return { rss: rss / 1024, pss: pss / 1024, processes: pids.length };
}

// ---- The screen watcher: every change of the screen, in 8 x 8 pixel cells ----

const CELL = 8;
// A cell whose mean brightness moves by more than this has changed.
const CELL_CHANGE = 6;

interface Frame {
  at: number;
  cells: Uint8Array;
}

function screenSize(): { columns: number; rows: number } {
  const [width, height] = execFileSync("xdotool", ["getdisplaygeometry"]).toString().trim().split(" ").map(Number);
  return { columns: Math.floor(width / CELL), rows: Math.floor(height / CELL) };
}

let watcherBinary: string | undefined;

class ScreenWatch {
  private readonly file: string;
  private readonly process: ChildProcess;
  private readonly ended: Promise<void>;
  constructor(private readonly size: { columns: number; rows: number }) {
    if (!watcherBinary) {
      watcherBinary = join(mkdtempSync(join(tmpdir(), "quillora-bench-")), "screenwatch");
      execFileSync("gcc", ["-O2", "-o", watcherBinary, join(repoRoot, "bench/tools/screenwatch.c"), "-lX11", "-lXext"]);
    }
    this.file = join(mkdtempSync(join(tmpdir(), "quillora-frames-")), "frames");
    writeFileSync(this.file, "");
    this.process = spawn(watcherBinary, [this.file], { stdio: "inherit" });
    this.ended = new Promise((r) => this.process.on("exit", () => r()));
  }

  frames(): Frame[] {
    const data = readFileSync(this.file);
    const cells = this.size.columns * this.size.rows;
    const record = 8 + cells;
    const frames: Frame[] = [];
    for (let offset = 0; offset + record <= data.length; offset += record) {
      frames.push({ at: data.readDoubleLE(offset), cells: new Uint8Array(data.subarray(offset + 8, offset + record)) });
    }
    return frames;
  }

  /** Resolves once the first frame is written; false when the watcher ended before that. */
  async started(): Promise<boolean> {
    while (this.frames().length === 0) {
      if (this.process.exitCode !== null) return false;
      await sleep(20);
    }
    return true;
  }

  /**
   * Waits until the screen has settled: at least `minimumMs` after `since`, and no more
   * than a caret's worth of change over the last 1.5 s. Gives up after `limitMs`.
   */
  async settled(since: number, minimumMs: number, limitMs: number): Promise<void> {
    for (;;) {
      await sleep(500);
      const now = Date.now();
      if (now - since > limitMs) return;
      if (now - since < minimumMs) continue;
      const frames = this.frames();
      const last = frames[frames.length - 1];
      const before = [...frames].reverse().find((f) => f.at <= now - 1500) ?? frames[0];
      if (changedCells(last.cells, before.cells) < 0.001 * last.cells.length) return;
    }
  }

  stop(): Promise<void> {
    this.process.kill("SIGTERM");
    return this.ended;
  }
}

function changedCells(a: Uint8Array, b: Uint8Array, mask?: Uint8Array): number {
  let count = 0;
  for (let i = 0; i < a.length; i++) if ((!mask || mask[i]) && Math.abs(a[i] - b[i]) > CELL_CHANGE) count++;
  return count;
}

/**
 * The cells a program's document is judged by: the cells its settled window changed,
 * without ghostwriter's preview pane, found as the splitter line of cells brighter or
 * darker than both neighbours over half the window's height.
 */
function documentMask(base: Uint8Array, final: Uint8Array, { columns, rows }: { columns: number; rows: number }, leaveOutPreview: boolean): Uint8Array {
  let left = columns, right = -1, top = rows, bottom = -1;
  for (let y = 0; y < rows; y++) {
    for (let x = 0; x < columns; x++) {
      if (Math.abs(base[y * columns + x] - final[y * columns + x]) <= CELL_CHANGE) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  let end = right;
  if (leaveOutPreview) {
    let best = -1;
    let bestCount = 0;
    const from = left + Math.floor((right - left) * 0.3);
    const to = left + Math.floor((right - left) * 0.8);
    for (let x = Math.max(from, 1); x <= to; x++) {
      let count = 0;
      for (let y = top; y <= bottom; y++) {
        const here = final[y * columns + x];
        if (Math.abs(here - final[y * columns + x - 1]) > 3 && Math.abs(here - final[y * columns + x + 1]) > 3) count++;
      }
      if (count > bestCount) [best, bestCount] = [x, count];
    }
    if (best >= 0 && bestCount >= (bottom - top + 1) / 2) end = best - 1;
    else console.log("  (no preview splitter found in ghostwriter's window: its whole window is judged)");
  }
  const mask = new Uint8Array(columns * rows);
  for (let y = Math.max(top, 0); y <= bottom; y++) for (let x = left; x <= end; x++) mask[y * columns + x] = 1;
  return mask;
}

interface ScreenTimes {
  /** Spawn to the first frame with anything of the window on it. */
  window: number;
  /** Spawn to the first frame that shows the document as the settled window does. */
  document: number;
}

function screenTimes(frames: Frame[], spawnedAt: number, size: { columns: number; rows: number }, leaveOutPreview: boolean): ScreenTimes {
  const base = frames[0].cells;
  const final = frames[frames.length - 1].cells;
  const mask = documentMask(base, final, size, leaveOutPreview);
  const toShow = changedCells(base, final, mask);
  const after = frames.filter((f) => f.at >= spawnedAt);
  const windowFrame = after.find((f) => changedCells(f.cells, base) > 0.005 * base.length);
  // Within 2 % of the document's cells of the settled frame: a caret may blink meanwhile.
  const documentFrame = after.find((f) => changedCells(f.cells, final, mask) <= 0.02 * toShow);
  return { window: (windowFrame?.at ?? NaN) - spawnedAt, document: (documentFrame?.at ?? NaN) - spawnedAt };
}

// ---- The two programs ----

interface Started {
  process: ChildProcess;
  exited: Promise<void>;
  /** Quillora's remote-debugging port; connected only after the screen has settled. */
  debuggingPort?: number;
}

interface Contender {
  name: string;
  leaveOutPreview: boolean;
  start(sandbox: Sandbox, file: string): Started;
}

let nextPort = 9300 + Math.floor(Math.random() * 500);

function started(child: ChildProcess, debuggingPort?: number): Started {
  const exited = new Promise<void>((r) => child.on("exit", () => r()));
  return { process: child, exited, debuggingPort };
}

function quilloraBuild(name: string, program: string): Contender {
  return {
    name,
    leaveOutPreview: false,
    start(sandbox, file) {
      const port = nextPort++;
      const env = sandboxEnv(sandbox, { QTWEBENGINE_REMOTE_DEBUGGING: String(port) });
      return started(spawn(program, [file], { cwd: sandbox.docs, env, stdio: "ignore" }), port);
    },
  };
}

const quillora = quilloraBuild("Quillora", binary);
const baseline = process.env.QUILLORA_BENCH_BASELINE ? quilloraBuild("Quillora (baseline)", process.env.QUILLORA_BENCH_BASELINE) : null;

const ghostwriter: Contender = {
  name: "ghostwriter",
  leaveOutPreview: true,
  start(sandbox, file) {
    return started(spawn("ghostwriter", [file], { cwd: sandbox.docs, env: sandboxEnv(sandbox), stdio: "ignore" }));
  },
};

async function stop(run: Started): Promise<void> {
  if (run.process.exitCode === null && run.process.signalCode === null) run.process.kill("SIGTERM");
  await run.exited;
}

async function connectedPage(port: number): Promise<{ browser: Browser; page: Page }> {
  const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
  const page = (await browser.pages()).find((p) => p.url().startsWith("quillora://app"));
  if (!page) throw new Error("no interface page");
  return { browser, page };
}

interface PageFigures {
  /** Spawn to the start of the page's navigation: Qt, the web engine and its processes, the window. */
  toNavigation: number;
  /** Navigation start to the document served by the host. */
  document: number;
  /** Navigation start to the end of the slowest interface file fetched before DOMContentLoaded. */
  files: number;
  /** Navigation start to the end of DOMContentLoaded (scripts and styles loaded and run). */
  contentLoaded: number;
  /** Navigation start to the first paint. */
  firstPaint: number;
  /** Navigation start to the last largest-contentful-paint entry: the document's text. */
  largestPaint: number;
}

async function pageFigures(page: Page, spawnedAt: number): Promise<PageFigures> {
  const figures = await page.evaluate(
    () =>
      new Promise<Omit<PageFigures, "toNavigation"> & { origin: number }>((resolveFigures) => {
        const navigation = performance.getEntriesByType("navigation")[0] as PerformanceNavigationTiming;
        const paint = performance.getEntriesByName("first-contentful-paint")[0] ?? performance.getEntriesByName("first-paint")[0];
        const files = performance
          .getEntriesByType("resource")
          .filter((r) => r.startTime < navigation.domContentLoadedEventEnd)
          .map((r) => (r as PerformanceResourceTiming).responseEnd);
        const settle = (entries: (PerformanceEntry & { renderTime: number; loadTime: number })[]) => {
          const last = entries[entries.length - 1];
          resolveFigures({
            origin: performance.timeOrigin,
            document: navigation.responseEnd,
            files: Math.max(navigation.responseEnd, ...files),
            contentLoaded: navigation.domContentLoadedEventEnd,
            firstPaint: paint?.startTime ?? NaN,
            largestPaint: last ? last.renderTime || last.loadTime : NaN,
          });
        };
        new PerformanceObserver((list) => settle(list.getEntries() as never)).observe({ type: "largest-contentful-paint", buffered: true });
        // A page without a contentful paint has no entries to deliver.
        setTimeout(() => settle([]), 2000);
      }),
  );
  // NaN comes back from the page as null.
  const known = (value: number | null) => value ?? NaN;
  return {
    toNavigation: figures.origin - spawnedAt,
    document: known(figures.document),
    files: known(figures.files),
    contentLoaded: known(figures.contentLoaded),
    firstPaint: known(figures.firstPaint),
    largestPaint: known(figures.largestPaint),
  };
}

interface RunFigures {
  screen: ScreenTimes;
  pss: number;
  processes: number;
  page?: PageFigures;
}

/** Waits until the Quillora page's editor holds at least `blocks` top-level blocks. */
async function editorHolds(page: Page, blocks: number): Promise<void> {
  await page.waitForFunction((count: number) => (document.querySelector(".editor-content .ProseMirror")?.children.length ?? 0) >= count, { timeout: 180_000, polling: 200 }, blocks);
}

async function measuredStart(contender: Contender, sandbox: Sandbox, file: string, settleLimitMs: number, blocks = 1): Promise<RunFigures> {
  const size = screenSize();
  let watch = new ScreenWatch(size);
  // The display now and then refuses a connection while other programs come and go.
  for (let attempt = 1; !(await watch.started()); attempt++) {
    if (attempt === 3) throw new Error("the screen watcher cannot open the display");
    await sleep(500);
    watch = new ScreenWatch(size);
  }
  const spawnedAt = Date.now();
  const run = contender.start(sandbox, file);
  try {
    await watch.settled(spawnedAt, 3000, settleLimitMs);
    let page: PageFigures | undefined;
    if (run.debuggingPort !== undefined) {
      const connection = await connectedPage(run.debuggingPort);
      await editorHolds(connection.page, blocks);
      page = await pageFigures(connection.page, spawnedAt);
      await connection.browser.disconnect();
    }
    await watch.stop();
    await sleep(3000);
    const memory = memoryMiB(run.process.pid!);
    return { screen: screenTimes(watch.frames(), spawnedAt, size, contender.leaveOutPreview), pss: memory.pss, processes: memory.processes, page };
  } finally {
    await watch.stop();
    await stop(run);
  }
}

// ---- The start-up comparison ----

const hasGhostwriter = ghostwriterInstalled();
const contenders = [quillora, ...(baseline ? [baseline] : []), ...(hasGhostwriter ? [ghostwriter] : [])];
if (!hasGhostwriter) console.log("ghostwriter is not installed: the comparison with it is skipped (apt-get install ghostwriter to make it).");
const sandboxes = new Map(contenders.map((c) => [c.name, makeSandbox()]));
const smallText = readme();
const largeText = markdownOfSize(1024 * 1024);
for (const sandbox of sandboxes.values()) {
  writeFileSync(join(sandbox.docs, "README.md"), smallText);
  writeFileSync(join(sandbox.docs, "large.md"), largeText);
}

// One start of each first, unmeasured: the web engine's profile and caches are made then, as at a user's first start.
for (const contender of contenders) await measuredStart(contender, sandboxes.get(contender.name)!, "README.md", 30_000);

const results = new Map<string, RunFigures[]>(contenders.map((c) => [c.name, []]));
for (let i = 0; i < runs; i++) {
  for (const contender of contenders) {
    results.get(contender.name)!.push(await measuredStart(contender, sandboxes.get(contender.name)!, "README.md", 30_000));
  }
}

const readmeKiB = (Buffer.byteLength(smallText) / 1024).toFixed(1);
console.log(`cold start to the painted document (a ${readmeKiB} KiB README on the command line), ${runs} alternating runs each:`);
for (const contender of contenders) {
  const figures = results.get(contender.name)!;
  const list = (pick: (f: RunFigures) => number) => figures.map(pick).map((v) => v.toFixed(0)).join(", ");
  console.log(
    `  ${contender.name}: document shown median ${median(figures.map((f) => f.screen.document)).toFixed(0)} ms (runs: ${list((f) => f.screen.document)}); ` +
      `window first painted median ${median(figures.map((f) => f.screen.window)).toFixed(0)} ms`,
  );
  console.log(`    PSS after start: median ${median(figures.map((f) => f.pss)).toFixed(0)} MiB (runs: ${list((f) => f.pss)}) over ${figures[0].processes} processes`);
}
if (hasGhostwriter) {
  const theirs = median(results.get("ghostwriter")!.map((f) => f.screen.document));
  for (const build of [quillora, baseline]) {
    if (build) console.log(`  ${build.name} / ghostwriter: ${(median(results.get(build.name)!.map((f) => f.screen.document)) / theirs).toFixed(2)}`);
  }
}
for (const build of [quillora, baseline]) {
  if (!build) continue;
  const pages = results.get(build.name)!.map((f) => f.page!);
  const pageMedian = (key: keyof PageFigures) => median(pages.map((p) => p[key])).toFixed(0);
  console.log(
    `  ${build.name}'s start-up, medians: process start to page navigation ${pageMedian("toNavigation")} ms; then document served ${pageMedian("document")} ms, ` +
      `start-up files served ${pageMedian("files")} ms, scripts run (DOMContentLoaded) ${pageMedian("contentLoaded")} ms, ` +
      `first paint ${pageMedian("firstPaint")} ms, document text painted (largest contentful paint) ${pageMedian("largestPaint")} ms after navigation`,
  );
}

console.log(`memory with a ${(Buffer.byteLength(largeText) / 1048576).toFixed(1)} MiB Markdown document given on the command line, once settled:`);
for (const contender of contenders) {
  const blocks = (largeText.split("## Section ").length - 1) * BLOCKS_PER_SECTION;
  const figures = await measuredStart(contender, sandboxes.get(contender.name)!, "large.md", 90_000, blocks);
  console.log(`  ${contender.name}: PSS ${figures.pss.toFixed(0)} MiB over ${figures.processes} processes`);
}
for (const sandbox of sandboxes.values()) removeSandbox(sandbox);

// ---- Opening a 5 MiB text file ----

async function openLargeFileMs(app: Quillora, sandbox: Sandbox, path: string, length: number): Promise<number> {
  // The watch is in place before the key is pressed: input reaches the page by another way
  // than the debugging protocol's scripts, and may overtake one still on its way.
  await app.page.evaluate((length) => {
    (window as unknown as TextOpeningWatch).textShown = new Promise<number>((resolveShown) => {
      let pressedAt = 0;
      addEventListener("keydown", () => (pressedAt ||= performance.now()), { capture: true });
      const poll = () => {
        // A text this long shows in the large text view, which answers like the text area.
        const field = document.querySelector<HTMLElement & { value: string }>(".editor-wrapper .source-editor");
        if (pressedAt && field?.value?.length === length) resolveShown(performance.now() - pressedAt);
        else requestAnimationFrame(poll);
      };
      poll();
    });
  }, length);
  answerDialogs(sandbox, [path]);
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press("o");
  await app.page.keyboard.up("Control");
  return app.page.evaluate(() => (window as unknown as TextOpeningWatch).textShown);
}

interface TextOpeningWatch {
  textShown: Promise<number>;
}

const sandbox = makeSandbox();
const app = await launch(sandbox);
const large = join(sandbox.docs, "large.txt");
const line = "The quick brown fox jumps over the lazy dog, 다람쥐 헌 쳇바퀴에 타고파.\n";
// Just under the size above which opening asks first.
const text = line.repeat(Math.floor((5 * 1024 * 1024) / Buffer.byteLength(line)));
writeFileSync(large, text);
console.log(`opening a ${(statSync(large).size / 1048576).toFixed(1)} MiB text file: ${(await openLargeFileMs(app, sandbox, large, text.length)).toFixed(0)} ms from Ctrl+O to the text shown`);
await app.stop();
removeSandbox(sandbox);
