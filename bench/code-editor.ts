// Figures of the code editor and the source views inside the real program, under the
// current X display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/code-editor.ts):
//  - time to an editable code editor: from the Ctrl+O key press to a 1 MiB JSON file shown
//    in the code editor with its whole text (the first code tab loads the editor's code);
//  - keystroke-to-paint latency while typing in the middle of that file: from the key
//    event to the end of the next frame, median and 95th percentile of 200 keys, and the
//    longest main-thread task meanwhile (long-task timeline and a 5 ms heartbeat);
//  - Format of a 1 MiB JSON file written on one line: from Ctrl+Shift+F to the editor
//    showing the formatted text;
//  - source mode of a 1 MiB Markdown file: from Ctrl+/ to the plain text area holding the
//    whole text, and from the next Ctrl+/ to the WYSIWYG document with every block placed.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { answerDialogs, launch, makeSandbox, removeSandbox } from "../e2e/harness";
import { BLOCKS_PER_SECTION, markdownOfSize } from "../e2e/documents";
import { percentile, startTypingProbe, typingProbeFigures, type TypingFigures } from "./typing";

const MIB = 1024 * 1024;

/** A JSON value of about `bytes` bytes when written on one line: a list of small records. */
function jsonOfSize(bytes: number): unknown[] {
  const records: unknown[] = [];
  let size = 2;
  for (let i = 0; size < bytes; i++) {
    const record = { id: i, name: `record ${i}`, tags: ["alpha", "beta"], price: i * 1.25, active: i % 2 === 0, note: null };
    records.push(record);
    size += JSON.stringify(record).length + 1;
  }
  return records;
}

async function pressKeys(page: Page, key: string, shift = false): Promise<void> {
  await page.keyboard.down("Control");
  if (shift) await page.keyboard.down("Shift");
  await page.keyboard.press(key as never);
  if (shift) await page.keyboard.up("Shift");
  await page.keyboard.up("Control");
}

/**
 * Milliseconds from the next key press to the first frame in which `ready` (run in the
 * page with `arg`) holds; `press` makes the key press.
 */
async function timeFromKeyTo(page: Page, press: () => Promise<void>, ready: (arg: number) => boolean, arg: number): Promise<number> {
  const shown = page.evaluate(
    (readySource: string, value: number) =>
      new Promise<number>((resolveShown) => {
        const isReady = new Function("arg", `return (${readySource})(arg);`) as (arg: number) => boolean;
        let pressedAt = 0;
        addEventListener("keydown", () => (pressedAt ||= performance.now()), { capture: true, once: true });
        const poll = () => {
          if (pressedAt && isReady(value)) resolveShown(performance.now() - pressedAt);
          else requestAnimationFrame(poll);
        };
        poll();
      }),
    ready.toString(),
    arg,
  );
  await press();
  return shown;
}

/** The code editor's text length, read from its view the way CodeMirror's findFromDOM does. */
function codeEditorHolds(length: number): boolean {
  const content = document.querySelector(".editor-wrapper .cm-content[contenteditable=true]") as any;
  return content !== null && content.cmTile.root.view.state.doc.length === length;
}

async function typingFigures(page: Page): Promise<TypingFigures> {
  await startTypingProbe(page);
  // The cursor goes to the middle of the text, inside a string value.
  await page.evaluate(() => {
    const view = (document.querySelector(".editor-wrapper .cm-content") as any).cmTile.root.view;
    const middle = view.state.doc.toString().indexOf('"record', view.state.doc.length / 2) + 2;
    view.dispatch({ selection: { anchor: middle }, scrollIntoView: true });
    view.focus();
  });
  await new Promise((r) => setTimeout(r, 1000));
  const text = "typing in the middle of a large file ".repeat(6).slice(0, 200);
  await page.keyboard.type(text, { delay: 30 });
  await new Promise((r) => setTimeout(r, 1000));
  return typingProbeFigures(page);
}

const records = jsonOfSize(MIB);
const oneLine = JSON.stringify(records);
// Laid out, the same records take more room: the laid-out file holds as many as fill 1 MiB.
const laidOutRecords = records.slice(0, Math.round((records.length * MIB) / JSON.stringify(records, null, 2).length));
const pretty = JSON.stringify(laidOutRecords, null, 2);

const sandbox = makeSandbox();
const app = await launch(sandbox);
const page = app.page;

const prettyPath = join(sandbox.docs, "pretty.json");
writeFileSync(prettyPath, pretty);
answerDialogs(sandbox, [prettyPath]);
const openMs = await timeFromKeyTo(page, () => pressKeys(page, "o"), codeEditorHolds, pretty.length);
console.log(`editable ${(pretty.length / 1024).toFixed(0)} KiB JSON in the code editor: ${openMs.toFixed(0)} ms from Ctrl+O (first code tab: the editor's code loads too)`);

const typing = await typingFigures(page);
console.log(
  `typing 200 keys in it: keystroke to paint median ${percentile(typing.latencies, 0.5).toFixed(1)} ms, ` +
    `p95 ${percentile(typing.latencies, 0.95).toFixed(1)} ms; longest main-thread task ${typing.longestTask.toFixed(0)} ms ` +
    `(${typing.longTasks} tasks of 50 ms or more)`,
);

const oneLinePath = join(sandbox.docs, "one-line.json");
writeFileSync(oneLinePath, oneLine);
answerDialogs(sandbox, [oneLinePath]);
const oneLineOpenMs = await timeFromKeyTo(page, () => pressKeys(page, "o"), codeEditorHolds, oneLine.length);
console.log(`editable ${(oneLine.length / 1024).toFixed(0)} KiB JSON on one line: ${oneLineOpenMs.toFixed(0)} ms from Ctrl+O`);
// The first Format loads the formatter; the figure is the second, on the same text.
const formattedLength = JSON.stringify(records, null, 2).length;
const formatMs = await timeFromKeyTo(page, () => pressKeys(page, "F", true), codeEditorHolds, formattedLength);
await pressKeys(page, "z");
await page.waitForFunction((length: number) => (document.querySelector(".cm-content") as any).cmTile.root.view.state.doc.length === length, {}, oneLine.length);
const formatAgainMs = await timeFromKeyTo(page, () => pressKeys(page, "F", true), codeEditorHolds, formattedLength);
console.log(`Format of the ${(oneLine.length / 1024).toFixed(0)} KiB one-line JSON to the editor showing it: ${formatAgainMs.toFixed(0)} ms (first, loading the formatter: ${formatMs.toFixed(0)} ms)`);
await app.stop();

// Source mode runs in a fresh program holding only the Markdown document.
const markdownSandbox = makeSandbox();
const markdown = markdownOfSize(MIB);
const markdownPath = join(markdownSandbox.docs, "doc.md");
writeFileSync(markdownPath, markdown);
const blocks = markdown.split("## Section ").length * BLOCKS_PER_SECTION - BLOCKS_PER_SECTION;
const wysiwygReady = (count: number) => {
  const doc = document.querySelector(".editor-content .ProseMirror[contenteditable=true]");
  return doc !== null && doc.children.length >= count && doc.querySelector("h2")?.textContent === "Section 1";
};
const md = await launch(markdownSandbox, { args: [markdownPath] });
await md.page.waitForFunction(wysiwygReady, { timeout: 170_000 }, blocks);
await md.page.focus(".editor-content .ProseMirror");
const sourceReady = (length: number) => (document.querySelector(".editor-wrapper textarea.source-editor") as HTMLTextAreaElement | null)?.value.length === length;
const toSource = await timeFromKeyTo(md.page, () => pressKeys(md.page, "/"), sourceReady, markdown.length);
const toWysiwyg = await timeFromKeyTo(md.page, () => pressKeys(md.page, "/"), wysiwygReady, blocks);
console.log(`source mode of a ${(markdown.length / 1024).toFixed(0)} KiB Markdown tab: on ${toSource.toFixed(0)} ms (the plain text area's code loads too), off ${toWysiwyg.toFixed(0)} ms`);
await md.stop();
removeSandbox(markdownSandbox);
removeSandbox(sandbox);
