// Shared by the editor benchmarks: a generated Markdown document and the typing probe
// that times keystrokes to paint and main-thread tasks inside the real program.
import type { Quillora } from "../e2e/harness";

/** A Markdown text of about `bytes` bytes: sections of headings, prose, lists, a table, code and quotes. */
export function markdownOfSize(bytes: number): string {
  const sections: string[] = [];
  let size = 0;
  for (let i = 1; size < bytes; i++) {
    const section =
      `## Section ${i}\n\n` +
      `Paragraph ${i} with *emphasis*, **strong text**, \`inline code\` and a [link](https://example.com/${i}). ` +
      `다람쥐 헌 쳇바퀴에 타고파, いろはにほへと ちりぬるを. The quick brown fox jumps over the lazy dog.\n\n` +
      `- first item of ${i}\n- second item with more words in it\n  - a nested item\n- [ ] a task\n\n` +
      `1. one\n2. two\n3. three\n\n` +
      `| Name | Value | Note |\n| --- | ---: | :---: |\n| a${i} | ${i} | x |\n| b${i} | ${i * 2} | y |\n\n` +
      "```js\n" + `function f${i}(x) {\n  return x * ${i};\n}\n` + "```\n\n" +
      `> A quoted line in section ${i}.\n\n`;
    sections.push(section);
    size += Buffer.byteLength(section);
  }
  return sections.join("");
}

/** How many top-level blocks `markdownOfSize` writes per section. */
export const BLOCKS_PER_SECTION = 7;

export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

export interface TypingFigures {
  latencies: number[];
  longestTask: number;
  longTasks: number;
}

/**
 * Types `text` into a paragraph in the middle of the document, `delay` ms between keys and
 * `pauseMs` more after every `pauseEvery` keys (0: no pauses), and returns every key's time
 * to paint and the longest main-thread task meanwhile and for 1 s after.
 */
export async function typingFigures(
  app: Quillora,
  { text = "typing in the middle of a large document ".repeat(5).slice(0, 200), delay = 30, pauseEvery = 0, pauseMs = 0 } = {},
): Promise<TypingFigures> {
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
  for (let at = 0; at < text.length; at += pauseEvery || text.length) {
    await page.keyboard.type(text.slice(at, at + (pauseEvery || text.length)), { delay });
    if (pauseMs > 0) await new Promise((r) => setTimeout(r, pauseMs));
  }
  await new Promise((r) => setTimeout(r, 1000));
  return page.evaluate(() => {
    const probe = (window as any).__probe;
    return { latencies: probe.latencies, longestTask: probe.longest, longTasks: probe.longTasks };
  });
}

