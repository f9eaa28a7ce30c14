// Figures of the outline sidebar and the file tree
// (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/side-panels.ts):
//  - a folder of 5,000 files opened in the file tree inside the real program: from the click
//    on its row to the frame after its rows are in place, median and worst of 7 openings;
//    and a folder of 100,000 files, which the host lists up to its limit of 10,000 entries;
//  - the outline of a 1 MiB Markdown text of 7,700 headings: `extractHeadings` and
//    `moveHeadingSection` in this process, in processor time (which a busy machine inflates
//    far less than elapsed time), fastest and median of 60 runs. The outline recomputes once
//    the browser is idle after a change report, so this is the work added after each
//    report, off the typing path;
//  - typing in the 1 MiB document inside the real program with the outline shown and hidden:
//    keystroke to paint, median and 95th percentile of 100 keys each;
//  - a section moved in the 1 MiB document inside the real program (a chapter shown in the
//    outline dropped on the first): from the drop to the tab's modified mark, and to the
//    WYSIWYG view showing the new order.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { answerDialogs, launch, makeSandbox, pressWithControl, removeSandbox } from "../e2e/harness";
import { extractHeadings, moveHeadingSection } from "../ui/editing/outline/headings";

/** A Markdown text of about `bytes` bytes: chapters of sections with prose, lists and fenced code holding number signs. */
function markdownOfSize(bytes: number): string {
  const parts: string[] = [];
  let size = 0;
  for (let chapter = 1; size < bytes; chapter++) {
    let part = `# Chapter ${chapter}\n\nOpening words of chapter ${chapter}, 다람쥐 헌 쳇바퀴에 타고파.\n\n`;
    for (let section = 1; section <= 5; section++) {
      part +=
        `## Section ${chapter}.${section} with **bold** and \`code\`\n\n` +
        `Paragraph ${chapter}.${section}: the quick brown fox jumps over the lazy dog, いろはにほへと ちりぬるを.\n\n` +
        `- an item\n- another item\n\n` +
        "```sh\n# a comment that is no heading\necho done\n```\n\n" +
        `### Detail ${chapter}.${section}\n\nMore text in the detail of section ${chapter}.${section}.\n\n`;
    }
    parts.push(part);
    size += Buffer.byteLength(part);
  }
  return parts.join("");
}

function stats(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p: number) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
  return `median ${at(0.5).toFixed(1)} ms, worst ${sorted[sorted.length - 1].toFixed(1)} ms`;
}

function percentiles(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p: number) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms`;
}

// Clicks the folder row `name` and resolves, in the page, with the time from the click to
// the frame after the tree holds `count` more rows (only those near the view are drawn).
function openFolderTimed(page: Page, name: string, count: number): Promise<number> {
  return page.evaluate(
    (folder: string, rows: number) =>
      new Promise<number>((done) => {
        const row = [...document.querySelectorAll(".file-tree-dir")].find((r) => (r.textContent ?? "").endsWith(folder)) as HTMLElement;
        const list = document.querySelector(".file-tree-rows") as HTMLElement;
        const wanted = list.offsetHeight + rows * row.offsetHeight;
        const clickedAt = performance.now();
        row.click();
        const poll = () => {
          if (list.offsetHeight >= wanted && document.querySelector(".file-tree-dir[aria-expanded=true]")) {
            requestAnimationFrame(() => done(performance.now() - clickedAt));
          } else {
            requestAnimationFrame(poll);
          }
        };
        requestAnimationFrame(poll);
      }),
    name,
    count,
  );
}

async function fileTreeFigures(): Promise<void> {
  const sandbox = makeSandbox();
  const root = join(sandbox.docs, "root");
  mkdirSync(join(root, "big"), { recursive: true });
  mkdirSync(join(root, "huge"), { recursive: true });
  for (let i = 0; i < 5000; i++) writeFileSync(join(root, "big", `note ${String(i).padStart(4, "0")}.md`), "");
  for (let i = 0; i < 100_000; i++) writeFileSync(join(root, "huge", `entry ${i}.md`), "");
  const app = await launch(sandbox);
  await app.page.click('.menubar-toggles .toggle-btn[title="파일 트리"]');
  await app.page.waitForSelector(".file-tree-empty");
  answerDialogs(sandbox, [root]);
  await app.page.click(".file-tree-empty");
  await app.page.waitForSelector(".file-tree-dir");
  const times: number[] = [];
  const closeFirstFolder = () => app.page.evaluate(() => (document.querySelector(".file-tree-dir") as HTMLElement).click());
  for (let run = 0; run < 7; run++) {
    times.push(await openFolderTimed(app.page, "big", 5000));
    await closeFirstFolder();
  }
  console.log(`file tree: a folder of 5,000 files from the click to the painted rows: ${stats(times)}`);
  const huge = await openFolderTimed(app.page, "huge", 10_000);
  console.log(`file tree: a folder of 100,000 files, listed up to 10,000 entries with the notice: ${huge.toFixed(0)} ms from the click to the painted rows`);
  await app.stop();
  removeSandbox(sandbox);
}

/** Processor time of this process so far, in milliseconds. */
function processorMs(): number {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

function fastestAndMedian(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  return `fastest ${sorted[0].toFixed(1)} ms, median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms`;
}

function outlineFigures(text: string): void {
  const extract: number[] = [];
  const move: number[] = [];
  for (let run = 0; run < 60; run++) {
    const start = processorMs();
    const entries = extractHeadings(text);
    const extracted = processorMs();
    // The last chapter moves before the first: the longest move there is.
    const last = entries.map((entry) => entry.level).lastIndexOf(1);
    moveHeadingSection(text, entries, last, 0);
    extract.push(extracted - start);
    move.push(processorMs() - extracted);
  }
  const count = extractHeadings(text).length;
  console.log(`outline of ${(Buffer.byteLength(text) / 1024).toFixed(0)} KiB (${count} headings): extractHeadings ${fastestAndMedian(extract)}`);
  console.log(`outline: moveHeadingSection of the last chapter before the first: ${fastestAndMedian(move)}`);
}

async function typingLatencies(page: Page, keys: number): Promise<number[]> {
  await page.evaluate(() => {
    (window as any).__latencies = [];
    if ((window as any).__probing) return;
    (window as any).__probing = true;
    addEventListener(
      "keydown",
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => (window as any).__latencies.push(performance.now() - start)));
      },
      { capture: true },
    );
  });
  await page.evaluate(() => {
    const doc = document.querySelector(".editor-content .ProseMirror")!;
    const target = doc.querySelector(":scope > p")!;
    const range = document.createRange();
    range.selectNodeContents(target);
    range.collapse(false);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  });
  await page.focus(".editor-content .ProseMirror");
  await page.keyboard.type("typing beside the outline ".repeat(10).slice(0, keys), { delay: 30 });
  await new Promise((r) => setTimeout(r, 1000));
  return page.evaluate(() => (window as any).__latencies as number[]);
}

async function programOutlineFigures(text: string): Promise<void> {
  const sandbox = makeSandbox();
  const path = join(sandbox.docs, "big.md");
  writeFileSync(path, text);
  // Opened from the running program: a launch with the document waits for it before the page answers.
  const app = await launch(sandbox);
  answerDialogs(sandbox, [path]);
  await pressWithControl(app.page, "o");
  await app.page.waitForSelector(".editor-content .ProseMirror h1", { timeout: 170_000 });
  const hidden = await typingLatencies(app.page, 100);
  await pressWithControl(app.page, "L", true);
  await app.page.waitForSelector(".sidebar-item");
  const shown = await typingLatencies(app.page, 100);
  console.log(`typing in the 1 MiB document, outline hidden: keystroke to paint ${percentiles(hidden)}`);
  console.log(`typing in the 1 MiB document, outline shown:  keystroke to paint ${percentiles(shown)}`);

  const moved = await app.page.evaluate(
    () =>
      new Promise<{ modified: number; shown: number }>((done) => {
        const items = [...document.querySelectorAll(".sidebar-item")];
        const last = items.map((item) => item.classList.contains("sidebar-h1")).lastIndexOf(true);
        const lastTitle = items[last].textContent;
        const data = new DataTransfer();
        const fire = (index: number, type: string) => items[index].dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
        fire(last, "dragstart");
        fire(0, "dragover");
        const droppedAt = performance.now();
        fire(0, "drop");
        fire(last, "dragend");
        let modified = 0;
        const poll = () => {
          if (!modified && document.querySelector(".tabbar-tab.active .tabbar-tab-dot")) modified = performance.now() - droppedAt;
          const first = document.querySelector(".editor-content .ProseMirror h1");
          if (modified && first?.textContent === lastTitle) done({ modified, shown: performance.now() - droppedAt });
          else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
      }),
  );
  console.log(`section move in the 1 MiB document: ${moved.modified.toFixed(0)} ms from the drop to the modified mark, ` +
    `${moved.shown.toFixed(0)} ms to the WYSIWYG view showing the new order`);
  await app.stop();
  removeSandbox(sandbox);
}

const text = markdownOfSize(1024 * 1024);
outlineFigures(text);
await fileTreeFigures();
await programOutlineFigures(text);
