// Typing in the middle of large Markdown documents inside the real program, under the
// current X display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/typing-large.ts):
// for a 100 KiB and a 1 MiB document, each opened from the command line in a fresh
// program, 200 keys typed into a paragraph in the middle with 30 ms between keys, then
// the same 200 keys in bursts of 20 with a 400 ms pause after each (so that every pause
// brings a change report). Reports the keystroke-to-paint median and 95th percentile and
// the longest main-thread task while typing and for 1 s after (and, apart, while the view
// went to the middle before the first key). A key's paint waits for the next frame of the
// 60 Hz frame clock, up to 16.7 ms whatever the document: a 20 KiB document ("20,1024")
// shows what that wait alone gives.
// QUILLORA_BENCH_SIZES_KIB (for example "100,1024") measures other sizes;
// QUILLORA_BENCH_PROFILE=dir writes each run's CPU profile there (open it in DevTools)
// and prints the functions that took most of the main thread's time.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { CDPSession } from "puppeteer-core";
import { launch, makeSandbox, removeSandbox } from "../e2e/harness";
import { markdownOfSize } from "../e2e/documents";
import { percentile, startProfile, stopProfile, typingFigures } from "./typing";

const profileDir = process.env.QUILLORA_BENCH_PROFILE;
const sizes = (process.env.QUILLORA_BENCH_SIZES_KIB ?? "100,1024").split(",").map(Number);
const patterns = [
  { label: "steady", pauseEvery: 0, pauseMs: 0 },
  { label: "in bursts of 20 keys with 400 ms pauses", pauseEvery: 20, pauseMs: 400 },
];

for (const kib of sizes) {
  for (const pattern of patterns) {
    const sandbox = makeSandbox();
    const path = join(sandbox.docs, `doc-${kib}KiB.md`);
    writeFileSync(path, markdownOfSize(kib * 1024));
    const app = await launch(sandbox, { args: [path] });
    try {
      await app.page.waitForSelector(".editor-content .ProseMirror:not([aria-busy]) h2", { timeout: 170_000 });
      let session: CDPSession | undefined;
      if (profileDir) {
        session = await startProfile(app.page);
      }
      const figures = await typingFigures(app, { pauseEvery: pattern.pauseEvery, pauseMs: pattern.pauseMs });
      console.log(
        `${kib} KiB, 200 keys ${pattern.label}: keystroke to paint median ${percentile(figures.latencies, 0.5).toFixed(1)} ms, ` +
          `p95 ${percentile(figures.latencies, 0.95).toFixed(1)} ms; longest main-thread task ${figures.longestTask.toFixed(0)} ms ` +
          `(${figures.longTasks} tasks of 50 ms or more); longest task while the view went to the middle before typing ${figures.longestTaskBeforeTyping.toFixed(0)} ms`,
      );
      if (session) {
        console.log(await stopProfile(session, join(profileDir!, `typing-${kib}KiB-${pattern.pauseEvery}.cpuprofile`)));
      }
    } finally {
      await app.stop();
      removeSandbox(sandbox);
    }
  }
}
