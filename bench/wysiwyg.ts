// Figures of the Markdown editor inside the real program, under the current X display
// (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/wysiwyg.ts):
//  - time to the first screen: from the Ctrl+O key press to the editable document showing
//    the first section of a 100 KiB, 1 MiB and 5 MiB Markdown file, laid out;
//  - time to the whole document: from the key press until the editor is no longer busy
//    reading the document and every block is in place (drawn, or while far from the
//    visible part held undrawn within one box per run), with the longest main-thread task
//    meanwhile (from the long-task timeline, which lists tasks of 50 ms and more);
//  - keystroke-to-paint latency while typing in the middle of the 1 MiB document: from the
//    key event to the end of the next frame, median and 95th percentile of 200 keys;
//  - the longest main-thread task while typing and for 1 s after (change reports and
//    their serialisation of the whole document included), from the long-task timeline
//    and a 5 ms heartbeat that sees shorter ones.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, launch, makeSandbox, removeSandbox, type Quillora, type Sandbox } from "../e2e/harness";
import { BLOCKS_PER_SECTION, markdownOfSize } from "../e2e/documents";
import { percentile, typingFigures } from "./typing";


interface OpeningFigures {
  firstScreenMs: number;
  wholeMs: number;
  longestTaskMs: number;
}

interface OpeningWatch {
  opening: Promise<OpeningFigures>;
}

// A long document draws only its blocks near the visible part, so it is whole once every
// block has its place (drawn, or undrawn within its run's box) and nothing is left to read.
async function timesToEditable(app: Quillora, sandbox: Sandbox, path: string, blocks: number): Promise<OpeningFigures> {
  // The watch is in place before the key is pressed: input reaches the page by another way
  // than the debugging protocol's scripts, and may overtake one still on its way.
  await app.page.evaluate((count: number) => {
    (window as unknown as OpeningWatch).opening = new Promise<OpeningFigures>((resolveShown) => {
      let pressedAt = 0;
      let firstScreenMs = 0;
      let longestTaskMs = 0;
      const tasks = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (pressedAt && entry.startTime >= pressedAt) longestTaskMs = Math.max(longestTaskMs, entry.duration);
      });
      tasks.observe({ entryTypes: ["longtask"] });
      // The document open before is still shown when the key is pressed.
      const before = document.querySelector(".editor-content .ProseMirror");
      addEventListener("keydown", () => (pressedAt ||= performance.now()), { capture: true, once: true });
      const poll = () => {
        const shown = document.querySelector(".editor-content .ProseMirror[contenteditable=true]");
        const doc = shown === before ? null : shown;
        if (pressedAt && !firstScreenMs && doc?.querySelector("h2")?.textContent === "Section 1") {
          // Laid out before it is timed: this frame's layout is still to come unless the
          // editor's own work forced it already, and the figure must not depend on which.
          void doc.getBoundingClientRect();
          firstScreenMs = performance.now() - pressedAt;
        }
        if (firstScreenMs && doc && !doc.hasAttribute("aria-busy") && doc.children.length >= count) {
          const wholeMs = performance.now() - pressedAt;
          // Long tasks are reported a moment after they end.
          setTimeout(() => {
            tasks.disconnect();
            resolveShown({ firstScreenMs, wholeMs, longestTaskMs });
          }, 200);
        } else {
          requestAnimationFrame(poll);
        }
      };
      poll();
    });
  }, blocks);
  answerDialogs(sandbox, [path]);
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press("o");
  await app.page.keyboard.up("Control");
  return app.page.evaluate(() => (window as unknown as OpeningWatch).opening);
}

const sandbox = makeSandbox();
const app = await launch(sandbox);
// QUILLORA_BENCH_SIZES_KIB (for example "100,300") measures other sizes; typing then
// happens in the second size given, or the only one.
const sizes = process.env.QUILLORA_BENCH_SIZES_KIB
  ? process.env.QUILLORA_BENCH_SIZES_KIB.split(",").map((kib) => [`${kib} KiB`, Number(kib) * 1024] as const)
  : ([["100 KiB", 100 * 1024], ["1 MiB", 1024 * 1024], ["5 MiB", 5 * 1024 * 1024 - 4096]] as const);
const typingLabel = sizes[Math.min(1, sizes.length - 1)][0];
let typingDocument = "";
for (const [label, bytes] of sizes) {
  const text = markdownOfSize(bytes);
  const path = join(sandbox.docs, `doc-${label.replace(" ", "")}.md`);
  writeFileSync(path, text);
  if (label === typingLabel) typingDocument = path;
  try {
    const figures = await timesToEditable(app, sandbox, path, text.split("## Section ").length * BLOCKS_PER_SECTION - BLOCKS_PER_SECTION);
    console.log(
      `${label} Markdown (${(Buffer.byteLength(text) / 1024).toFixed(0)} KiB) from Ctrl+O: first screen editable ${figures.firstScreenMs.toFixed(0)} ms, ` +
        `whole document ${figures.wholeMs.toFixed(0)} ms, longest main-thread task meanwhile ${figures.longestTaskMs.toFixed(0)} ms`,
    );
  } catch (error) {
    // The page answers no request while it builds the document; past the debugging
    // protocol's time limit the figure is only "longer than that".
    console.log(`editable ${label} Markdown: not within the debugging protocol's time limit (${String(error).split("\n")[0]})`);
    break;
  }
}
await app.stop();

// Typing runs in a fresh program holding only the typing document (1 MiB by default): a
// new settings store, so that the documents opened above are not restored beside it.
const typingSandbox = makeSandbox();
const typing = await launch(typingSandbox, { args: [typingDocument] });
await typing.page.waitForSelector(".editor-content .ProseMirror:not([aria-busy]) h2", { timeout: 170_000 });
const figures = await typingFigures(typing);
console.log(
  `typing 200 keys in the ${typingLabel} document: keystroke to paint median ${percentile(figures.latencies, 0.5).toFixed(1)} ms, ` +
    `p95 ${percentile(figures.latencies, 0.95).toFixed(1)} ms; longest main-thread task ${figures.longestTask.toFixed(0)} ms ` +
    `(${figures.longTasks} tasks of 50 ms or more)`,
);
await typing.stop();
removeSandbox(typingSandbox);
removeSandbox(sandbox);
