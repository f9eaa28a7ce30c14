// Typing measurements shared by the benchmarks of the editors and the writing panel.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import type { CDPSession, Page } from "puppeteer-core";
import { waitFor, type Quillora } from "../e2e/harness";

export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

/** What the typing probe saw: key-to-paint latencies, and the longest main-thread task with the count of long ones. */
export interface TypingFigures {
  latencies: number[];
  longestTask: number;
  longTasks: number;
  /** The longest main-thread task from the start of the probe to the first key (scrolling to the place typed at). */
  longestTaskBeforeTyping: number;
}

/**
 * Starts measuring in the page: from each key event to the end of the next frame, and the
 * longest main-thread task, from the long-task timeline (tasks of 50 ms and more) and a
 * 5 ms heartbeat that sees shorter ones.
 */
export async function startTypingProbe(page: Page): Promise<void> {
  await page.evaluate(() => {
    const probe = { latencies: [] as number[], longest: 0, longTasks: 0, beat: performance.now(), from: 0, beforeTyping: 0 };
    (window as any).__probe = probe;
    addEventListener(
      "keydown",
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => probe.latencies.push(performance.now() - start)));
      },
      { capture: true },
    );
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.startTime < probe.from) continue;
        probe.longTasks++;
        probe.longest = Math.max(probe.longest, entry.duration);
      }
    }).observe({ entryTypes: ["longtask"] });
    const heartbeat = () => {
      const now = performance.now();
      probe.longest = Math.max(probe.longest, now - Math.max(probe.beat, probe.from) - 5);
      probe.beat = now;
      setTimeout(heartbeat, 5);
    };
    setTimeout(heartbeat, 5);
  });
}

/** What the probe started by `startTypingProbe` has seen so far. */
export function typingProbeFigures(page: Page): Promise<TypingFigures> {
  return page.evaluate(() => {
    const probe = (window as any).__probe;
    return { latencies: probe.latencies, longestTask: probe.longest, longTasks: probe.longTasks, longestTaskBeforeTyping: probe.beforeTyping };
  });
}

/**
 * Types `text` into a paragraph in the middle of the open Markdown document, `delay` ms
 * between keys and `pauseMs` more after every `pauseEvery` keys (0: no pauses), and gives
 * every key's time to paint and the longest main-thread task meanwhile and for 1 s after
 * (and apart from those, the longest task while the view went to the middle).
 */
export async function typingFigures(
  app: Quillora,
  { text = "typing in the middle of a large document ".repeat(5).slice(0, 200), delay = 30, pauseEvery = 0, pauseMs = 0 } = {},
): Promise<TypingFigures> {
  const page = app.page;
  await startTypingProbe(page);
  // The cursor goes into a paragraph in the middle of the document, once it is read whole.
  await waitFor("the document read whole", async () => ((await page.$(".editor-content .ProseMirror[aria-busy]")) ? undefined : true), 900_000);
  await page.evaluate(() => {
    const scroller = document.querySelector(".editor-content")!;
    scroller.scrollTop = scroller.scrollHeight / 2;
  });
  // The blocks there are drawn once the editor has caught up with the scroll.
  await page.waitForFunction(
    () => [...document.querySelectorAll(".editor-content .ProseMirror > p")].some((p) => p.getBoundingClientRect().bottom > innerHeight / 2),
    { timeout: 120_000 },
  );
  await new Promise((r) => setTimeout(r, 1000));
  await page.evaluate(() => {
    const doc = document.querySelector(".editor-content .ProseMirror")!;
    const middle = innerHeight / 2;
    const target = [...doc.querySelectorAll(":scope > p")].find((p) => p.getBoundingClientRect().bottom > middle)!;
    const range = document.createRange();
    range.selectNodeContents(target);
    range.collapse(false);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  });
  await page.focus(".editor-content .ProseMirror");
  await page.evaluate(() => {
    const probe = (window as any).__probe;
    probe.beforeTyping = probe.longest;
    probe.longest = 0;
    probe.longTasks = 0;
    probe.from = performance.now();
  });
  for (let at = 0; at < text.length; at += pauseEvery || text.length) {
    await page.keyboard.type(text.slice(at, at + (pauseEvery || text.length)), { delay });
    if (pauseMs > 0) await new Promise((r) => setTimeout(r, pauseMs));
  }
  await new Promise((r) => setTimeout(r, 1000));
  return typingProbeFigures(page);
}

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

/** Starts a CPU profile of the page's main thread, sampled every 200 µs. */
export async function startProfile(page: Page): Promise<CDPSession> {
  const session = await page.createCDPSession();
  await session.send("Profiler.enable");
  await session.send("Profiler.setSamplingInterval", { interval: 200 });
  await session.send("Profiler.start");
  return session;
}

/** Stops the profile `session` took, writes it to `file` (open it in DevTools) and tells which functions took most time. */
export async function stopProfile(session: CDPSession, file: string): Promise<string> {
  const { profile } = (await session.send("Profiler.stop")) as unknown as { profile: Profile };
  await session.detach();
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, JSON.stringify(profile));
  return `profile in ${file}; most self time:\n${heaviestFunctions(profile, 25).join("\n")}`;
}
