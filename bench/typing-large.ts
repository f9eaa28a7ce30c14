// Typing in the middle of large Markdown documents inside the real program, under the
// current X display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/typing-large.ts):
// for a 100 KiB and a 1 MiB document, each opened from the command line in a fresh
// program, 200 keys typed into a paragraph in the middle with 30 ms between keys, then
// the same 200 keys in bursts of 20 with a 400 ms pause after each (so that every pause
// brings a change report). Reports the keystroke-to-paint median and 95th percentile and
// the longest main-thread task while typing and for 1 s after (and, apart, while the view
// went to the middle before the first key).
// QUILLORA_BENCH_SIZES_KIB (for example "100,1024") measures other sizes;
// QUILLORA_BENCH_PROFILE=dir writes each run's CPU profile there (open it in DevTools)
// and prints the functions that took most of the main thread's time.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { CDPSession } from "puppeteer-core";
import { launch, makeSandbox, removeSandbox } from "../e2e/harness";
import { markdownOfSize } from "../e2e/documents";
import { percentile, typingFigures } from "./typing";

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number; columnNumber: number };
  children?: number[];
}
interface Profile {
  nodes: ProfileNode[];
  samples: number[];
  timeDeltas: number[];
}

// Self time per function, the idle and program-level entries left out.
function heaviestFunctions(profile: Profile, count: number): string[] {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map<string, number>();
  profile.samples.forEach((id, index) => {
    const frame = byId.get(id)!.callFrame;
    if (frame.functionName === "(idle)" || frame.functionName === "(program)") return;
    const name = `${frame.functionName || "(anonymous)"} ${frame.url.split("/").pop()}:${frame.lineNumber + 1}:${frame.columnNumber + 1}`;
    self.set(name, (self.get(name) ?? 0) + (profile.timeDeltas[index + 1] ?? 0) / 1000);
  });
  return [...self.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, ms]) => `  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
}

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
        session = await app.page.createCDPSession();
        await session.send("Profiler.enable");
        await session.send("Profiler.setSamplingInterval", { interval: 200 });
        await session.send("Profiler.start");
      }
      const figures = await typingFigures(app, { pauseEvery: pattern.pauseEvery, pauseMs: pattern.pauseMs });
      console.log(
        `${kib} KiB, 200 keys ${pattern.label}: keystroke to paint median ${percentile(figures.latencies, 0.5).toFixed(1)} ms, ` +
          `p95 ${percentile(figures.latencies, 0.95).toFixed(1)} ms; longest main-thread task ${figures.longestTask.toFixed(0)} ms ` +
          `(${figures.longTasks} tasks of 50 ms or more); longest task while the view went to the middle before typing ${figures.longestTaskBeforeTyping.toFixed(0)} ms`,
      );
      if (session) {
        const { profile } = (await session.send("Profiler.stop")) as unknown as { profile: Profile };
        mkdirSync(profileDir!, { recursive: true });
        const file = join(profileDir!, `typing-${kib}KiB-${pattern.pauseEvery}.cpuprofile`);
        writeFileSync(file, JSON.stringify(profile));
        console.log(`profile in ${file}; most self time:\n${heaviestFunctions(profile, 25).join("\n")}`);
      }
    } finally {
      await app.stop();
      removeSandbox(sandbox);
    }
  }
}
