// Figures of the recovery journal inside the real program, under the current X display
// (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/journal.ts):
//  - keystroke-to-paint latency and the longest main-thread task while typing in the
//    middle of a 1 MiB Markdown document, with the journal on and off
//    (QUILLORA_TEST_JOURNAL_OFF), in alternating runs of the same build. Keys come in
//    bursts of 20, 30 ms apart, with pauses of 700 ms: the editor reports its text in the
//    pauses and the journal writes it during the next bursts;
//  - bytes the journal writes in a minute of steady typing in that document (keys 120 ms
//    apart, a pause of 400 ms after each word), read from the journal folder.
import { readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeSandbox, removeSandbox } from "../e2e/harness";
import { markdownOfSize } from "../e2e/documents";
import { percentile, typingFigures } from "./typing";

const ROUNDS = 3;
const document = markdownOfSize(1024 * 1024);

async function typingRun(journal: boolean) {
  const sandbox = makeSandbox();
  const path = join(sandbox.docs, "doc.md");
  writeFileSync(path, document);
  const app = await launch(sandbox, { args: [path], env: journal ? {} : { QUILLORA_TEST_JOURNAL_OFF: "1" } });
  try {
    await app.page.waitForSelector(".editor-content .ProseMirror h2", { timeout: 170_000 });
    return await typingFigures(app, { pauseEvery: 20, pauseMs: 700 });
  } finally {
    await app.stop();
    removeSandbox(sandbox);
  }
}

const results: Record<"on" | "off", { p50: number[]; p95: number[]; longest: number[] }> = {
  on: { p50: [], p95: [], longest: [] },
  off: { p50: [], p95: [], longest: [] },
};
for (let round = 0; round < ROUNDS; round++) {
  for (const journal of [false, true]) {
    const figures = await typingRun(journal);
    const into = results[journal ? "on" : "off"];
    into.p50.push(percentile(figures.latencies, 0.5));
    into.p95.push(percentile(figures.latencies, 0.95));
    into.longest.push(figures.longestTask);
  }
}
const list = (values: number[]) => values.map((v) => v.toFixed(1)).join(", ");
for (const mode of ["off", "on"] as const) {
  const r = results[mode];
  console.log(`journal ${mode}: keystroke to paint median ${list(r.p50)} ms; p95 ${list(r.p95)} ms; longest task ${list(r.longest)} ms`);
}

// A minute of steady typing: every write replaces the entry, so its size at each new
// modification time is what was written.
const sandbox = makeSandbox();
const path = join(sandbox.docs, "doc.md");
writeFileSync(path, document);
const app = await launch(sandbox, { args: [path] });
await app.page.waitForSelector(".editor-content .ProseMirror h2", { timeout: 170_000 });
const folder = join(sandbox.home, ".local/share/qlr.quillora.desktop/recovery");
let written = 0;
let writes = 0;
const seen = new Map<string, number>();
const watcher = setInterval(() => {
  let names: string[] = [];
  try {
    names = readdirSync(folder);
  } catch {
    return;
  }
  for (const name of names) {
    try {
      const { mtimeMs, size } = statSync(join(folder, name));
      if (seen.get(name) === mtimeMs) continue;
      seen.set(name, mtimeMs);
      written += size;
      writes++;
    } catch {
      // Replaced between listing and reading; the next poll sees the new one.
    }
  }
}, 20);
const words = "steady typing of ordinary words in a long document ".repeat(40);
const startedAt = Date.now();
await typingFigures(app, { text: words.slice(0, 330), delay: 120, pauseEvery: 6, pauseMs: 400 });
clearInterval(watcher);
const minutes = (Date.now() - startedAt) / 60_000;
console.log(
  `steady typing for ${minutes.toFixed(2)} min in 1 MiB: ${writes} journal writes, ` +
    `${(written / 1024 / 1024 / minutes).toFixed(1)} MiB per minute`,
);
await app.stop();
removeSandbox(sandbox);
