// Pictures stored beside a document, inside the real program, under the current X display
// (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/local-images.ts).
// A document of 200 sections, each a heading and a paragraph ending in a 200 KiB PNG stored
// beside it, against the same document without the pictures:
//  - first paint of the document: from the Ctrl+O key press to the end of the first frame
//    showing its title, median of 7 openings of each;
//  - main-thread tasks of 50 ms or more (the long-task timeline) and the longest gap of a
//    5 ms heartbeat (which also counts time the process waited for the CPU): from the first
//    paint until the pictures in view have loaded and 2 s after; while scrolling through
//    the whole document step by step until every picture drawn has loaded; and, with
//    pictures only, while F5 loads the shown pictures again.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { crc32, deflateSync } from "node:zlib";
import { randomBytes } from "node:crypto";
import { answerDialogs, launch, makeSandbox, removeSandbox, type Quillora, type Sandbox } from "../e2e/harness";

const PICTURES = 200;
const PICTURE_BYTES = 200 * 1024;
const RUNS = 7;

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const check = Buffer.alloc(4);
  check.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, check]);
}

/** A PNG of random pixels (so it does not compress) of about `bytes` bytes. */
function noisePng(bytes: number): Buffer {
  const width = 320;
  const height = Math.ceil(bytes / (width * 3 + 1));
  const rows = randomBytes(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) rows[y * (width * 3 + 1)] = 0; // no filter
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 0 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

function documentText(title: string, withPictures: boolean): string {
  const sections: string[] = [`# ${title}\n`];
  for (let i = 1; i <= PICTURES; i++) {
    // The picture stands in its paragraph, so that both documents have the same blocks.
    const picture = withPictures ? ` ![picture ${i}](images/p${i}.png)` : "";
    sections.push(`## Picture ${i}\n\nA paragraph about picture ${i}, with a few words around it to fill a line or two of text in the editor.${picture}\n`);
  }
  return sections.join("\n");
}

interface Tasks {
  /** The longest task of 50 ms or more, 0 without one. */
  longest: number;
  count: number;
  /** The longest gap of the 5 ms heartbeat, less its 5 ms. */
  heartbeat: number;
}

async function installProbe(app: Quillora): Promise<void> {
  await app.page.evaluate(() => {
    const probe = { longest: 0, count: 0, heartbeat: 0, beat: performance.now(), pictures: new Set<string>() };
    (window as any).__imageProbe = probe;
    // Load events do not bubble; in the capture phase the document sees every one.
    document.addEventListener("load", (event) => {
      const target = event.target as HTMLElement;
      if (target instanceof HTMLImageElement && !target.classList.contains("ProseMirror-separator")) probe.pictures.add(target.alt);
    }, true);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        probe.count++;
        probe.longest = Math.max(probe.longest, entry.duration);
      }
    }).observe({ entryTypes: ["longtask"] });
    const heartbeat = () => {
      const now = performance.now();
      probe.heartbeat = Math.max(probe.heartbeat, now - probe.beat - 5);
      probe.beat = now;
      setTimeout(heartbeat, 5);
    };
    setTimeout(heartbeat, 5);
  });
}

/** The tasks seen since the last call. */
const takeTasks = (app: Quillora) =>
  app.page.evaluate(() => {
    const probe = (window as any).__imageProbe;
    const tasks = { longest: probe.longest, count: probe.count, heartbeat: probe.heartbeat };
    Object.assign(probe, { longest: 0, count: 0, heartbeat: 0 });
    return tasks as { longest: number; count: number; heartbeat: number };
  });

async function firstPaintMs(app: Quillora, sandbox: Sandbox, path: string, title: string): Promise<number> {
  const painted = app.page.evaluate(
    (title) =>
      new Promise<number>((resolvePainted) => {
        let pressedAt = 0;
        addEventListener("keydown", () => (pressedAt ||= performance.now()), { capture: true, once: true });
        const poll = () => {
          const heading = document.querySelector(".editor-content .ProseMirror[contenteditable=true] h1");
          if (pressedAt && heading?.textContent === title) {
            // The end of the frame that shows it.
            requestAnimationFrame(() => setTimeout(() => resolvePainted(performance.now() - pressedAt)));
          } else requestAnimationFrame(poll);
        };
        poll();
      }),
    title,
  );
  await app.page.evaluate(() => (window as any).__imageProbe.pictures.clear());
  answerDialogs(sandbox, [path]);
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press("o");
  await app.page.keyboard.up("Control");
  return painted;
}

const picturesLoaded = (app: Quillora) =>
  app.page.evaluate(() => {
    const images = [...document.querySelectorAll<HTMLImageElement>(".editor-content .ProseMirror img:not(.ProseMirror-separator)")];
    return { drawn: images.length, loaded: images.filter((image) => image.complete && image.naturalWidth > 0).length };
  });

async function waitUntil(probe: () => Promise<boolean>, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await probe()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("timed out");
}

const allDrawnLoaded = async (app: Quillora) => {
  const { drawn, loaded } = await picturesLoaded(app);
  return drawn > 0 && loaded === drawn;
};

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

interface Phases {
  afterPaint: Tasks;
  scrolling: Tasks;
  refresh?: Tasks;
  /** How many different pictures loaded from the opening to the end of scrolling. */
  loaded: number;
}

async function phases(app: Quillora, withPictures: boolean): Promise<Phases> {
  await takeTasks(app);
  if (withPictures) await waitUntil(() => allDrawnLoaded(app), 30_000);
  await pause(2000);
  const afterPaint = await takeTasks(app);
  for (let step = 0; step < 60; step++) {
    await app.page.evaluate(() => {
      const scroller = document.querySelector(".editor-content")!;
      scroller.scrollTop += scroller.clientHeight;
      return new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    });
    if (withPictures) {
      await waitUntil(() => allDrawnLoaded(app), 30_000);
    }
  }
  await pause(1000);
  const scrolling = await takeTasks(app);
  const loaded = await app.page.evaluate(() => (window as any).__imageProbe.pictures.size as number);
  if (!withPictures) return { afterPaint, scrolling, loaded };
  await app.page.keyboard.press("F5");
  await waitUntil(() => allDrawnLoaded(app), 30_000);
  await pause(1000);
  return { afterPaint, scrolling, refresh: await takeTasks(app), loaded };
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const sandbox = makeSandbox();
const folder = join(sandbox.docs, "notes");
mkdirSync(join(folder, "images"), { recursive: true });
for (let i = 1; i <= PICTURES; i++) writeFileSync(join(folder, `images/p${i}.png`), noisePng(PICTURE_BYTES));
const app = await launch(sandbox);
await installProbe(app);

type Kind = "with" | "without";
const paints: Record<Kind, number[]> = { with: [], without: [] };
const measured: Record<Kind, Phases[]> = { with: [], without: [] };
for (let run = 0; run < RUNS; run++) {
  // Alternating, each opening a file of its own (an open file would only be switched to).
  for (const kind of ["without", "with"] as const) {
    const title = `Pictures ${kind} ${run}`;
    const path = join(folder, `${kind}-${run}.md`);
    writeFileSync(path, documentText(title, kind === "with"));
    paints[kind].push(await firstPaintMs(app, sandbox, path, title));
    measured[kind].push(await phases(app, kind === "with"));
  }
}
const listed = (values: number[]) => values.map((ms) => ms.toFixed(0)).join(", ");
for (const kind of ["without", "with"] as const) {
  console.log(`first paint of the document ${kind} pictures: median ${median(paints[kind]).toFixed(0)} ms (runs: ${listed(paints[kind])})`);
}
console.log(`  difference of the medians: ${(((median(paints.with) - median(paints.without)) / median(paints.without)) * 100).toFixed(1)} %`);
const summary = (tasks: Tasks[]) =>
  `longest task ${Math.max(...tasks.map((t) => t.longest)).toFixed(0)} ms (tasks of 50 ms or more per run: ${tasks.map((t) => t.count).join(", ")}), ` +
  `longest heartbeat gap ${Math.max(...tasks.map((t) => t.heartbeat)).toFixed(0)} ms`;
for (const kind of ["without", "with"] as const) {
  console.log(`${kind} pictures, after the first paint: ${summary(measured[kind].map((m) => m.afterPaint))}`);
  console.log(`${kind} pictures, scrolling through: ${summary(measured[kind].map((m) => m.scrolling))}`);
}
console.log(`with pictures, F5 loading the shown pictures again: ${summary(measured.with.map((m) => m.refresh!))}`);
console.log(`different pictures loaded from the opening to the end of scrolling, per run: ${measured.with.map((m) => m.loaded).join(", ")}`);
await app.stop();
removeSandbox(sandbox);
