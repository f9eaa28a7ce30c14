// Typing measurements shared by the benchmarks of the editor and the writing panel.
import type { Quillora } from "../e2e/harness";

export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

/**
 * Types 200 keys into a paragraph in the middle of the open document and gives the
 * keystroke-to-paint latencies and the longest main-thread task meanwhile.
 */
export async function typingFigures(app: Quillora): Promise<{ latencies: number[]; longestTask: number; longTasks: number }> {
  const page = app.page;
  await page.evaluate(() => {
    const probe = { latencies: [] as number[], longest: 0, longTasks: 0, beat: performance.now() };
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
        probe.longTasks++;
        probe.longest = Math.max(probe.longest, entry.duration);
      }
    }).observe({ entryTypes: ["longtask"] });
    const heartbeat = () => {
      const now = performance.now();
      probe.longest = Math.max(probe.longest, now - probe.beat - 5);
      probe.beat = now;
      setTimeout(heartbeat, 5);
    };
    setTimeout(heartbeat, 5);
  });
  // The cursor goes into a paragraph in the middle of the document.
  await page.evaluate(() => {
    const scroller = document.querySelector(".editor-content")!;
    scroller.scrollTop = scroller.scrollHeight / 2;
  });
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
  const text = "typing in the middle of a large document ".repeat(5).slice(0, 200);
  await page.keyboard.type(text, { delay: 30 });
  await new Promise((r) => setTimeout(r, 1000));
  return page.evaluate(() => {
    const probe = (window as any).__probe;
    return { latencies: probe.latencies, longestTask: probe.longest, longTasks: probe.longTasks };
  });
}

