// Figures of the writing panel (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/writing-analysis.ts):
//  - the sentence analysis of a 1 MiB document (mixed Markdown, Korean prose, English
//    prose), median and slowest of 20 runs after 3 warm-up runs, in Node's engine, with the
//    processor time per run beside them (on a shared machine the wall time also counts the
//    time other programs held the processor);
//  - typing in the middle of a 1 MiB document in the real program with writing mode off,
//    with it on and the panel open, and with it on in focus mode (the panel hidden, the
//    editor's own writing mode still on, which tells the panel's share from the editor's):
//    keystroke-to-paint latency (median, 95th percentile) and the longest main-thread task
//    while typing and for 1 s after.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, launch, makeSandbox, removeSandbox } from "../e2e/harness";
import { analyzeText } from "../ui/writing/analysis";
import { markdownOfSize } from "../e2e/documents";
import { percentile, typingFigures } from "./typing";

const MIB = 1024 * 1024;

/** `paragraph` repeated to about 1 MiB of UTF-8. */
function repeatedTo(paragraph: string, bytes: number): string {
  const times = Math.ceil(bytes / Buffer.byteLength(paragraph));
  return paragraph.repeat(times);
}

const documents: [string, string][] = [
  ["mixed Markdown", markdownOfSize(MIB)],
  [
    "Korean prose",
    repeatedTo(
      "오늘은 아침 일찍 일어났다. 창문을 열자 매우 시원한 바람이 천천히 들어왔다. 그냥 사실 정말로 아주머니가 만들어졌다. 문서가 사용되었다!\n\n",
      MIB,
    ),
  ],
  [
    "English prose",
    repeatedTo(
      "The report was finished late last night. Our team really worked hard, and the results were published quickly. Honestly, I think we should just celebrate!\n\n",
      MIB,
    ),
  ],
];

for (const [label, text] of documents) {
  for (let i = 0; i < 3; i++) analyzeText(text);
  const times: number[] = [];
  let result = analyzeText(text);
  const cpuBefore = process.cpuUsage();
  for (let i = 0; i < 20; i++) {
    const start = performance.now();
    result = analyzeText(text);
    times.push(performance.now() - start);
  }
  const cpu = process.cpuUsage(cpuBefore);
  console.log(
    `analysis of 1 MiB ${label} (${result.sentences} sentences): median ${percentile(times, 0.5).toFixed(1)} ms, ` +
      `slowest ${Math.max(...times).toFixed(1)} ms; processor time ${((cpu.user + cpu.system) / 1000 / 20).toFixed(1)} ms per run`,
  );
}

// Typing: a fresh program per run, holding only the 1 MiB document, so that the two runs differ only in writing mode.
const typingDocument = markdownOfSize(MIB);
const SETUPS = [
  { label: "writing mode off", writingMode: false, focusMode: false },
  { label: "writing mode on, panel open", writingMode: true, focusMode: false },
  { label: "writing mode on in focus mode, panel hidden", writingMode: true, focusMode: true },
];
for (const { label, writingMode, focusMode } of SETUPS) {
  const sandbox = makeSandbox();
  const path = join(sandbox.docs, "doc-1MiB.md");
  writeFileSync(path, typingDocument);
  // Opened with Ctrl+O once the window is up: while the page builds a large document it
  // answers nothing, so a document given on the command line can outlast the start-up wait.
  const app = await launch(sandbox);
  answerDialogs(sandbox, [path]);
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press("o");
  await app.page.keyboard.up("Control");
  await app.page.waitForSelector(".editor-content .ProseMirror h2", { timeout: 170_000 });
  if (writingMode) {
    await app.page.keyboard.down("Control");
    await app.page.keyboard.down("Shift");
    await app.page.keyboard.press("W");
    await app.page.keyboard.up("Shift");
    await app.page.keyboard.up("Control");
    // The panel is open once its analysis of the document shows.
    await app.page.waitForFunction(() => document.querySelectorAll(".writing-panel .writing-section").length === 5, { timeout: 60_000 });
  }
  if (focusMode) {
    await app.page.keyboard.press("F11");
    await app.page.waitForSelector(".writing-panel", { hidden: true });
  }
  const figures = await typingFigures(app);
  console.log(
    `typing 200 keys in the 1 MiB document, ${label}: ` +
      `keystroke to paint median ${percentile(figures.latencies, 0.5).toFixed(1)} ms, p95 ${percentile(figures.latencies, 0.95).toFixed(1)} ms; ` +
      `longest main-thread task ${figures.longestTask.toFixed(0)} ms (${figures.longTasks} tasks of 50 ms or more)`,
  );
  await app.stop();
  removeSandbox(sandbox);
}
