// Documents and figures shared by the benchmarks.
import type { Page } from "puppeteer-core";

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

/** The value below which the fraction `p` of `values` lies. */
export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

/** What the typing probe saw: key-to-paint latencies, and the longest main-thread task with the count of long ones. */
export interface TypingFigures {
  latencies: number[];
  longestTask: number;
  longTasks: number;
}

/**
 * Starts measuring in the page: from each key event to the end of the next frame, and the
 * longest main-thread task, from the long-task timeline (tasks of 50 ms and more) and a
 * 5 ms heartbeat that sees shorter ones.
 */
export async function startTypingProbe(page: Page): Promise<void> {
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
}

/** What the probe started by `startTypingProbe` has seen so far. */
export function typingProbeFigures(page: Page): Promise<TypingFigures> {
  return page.evaluate(() => {
    const probe = (window as any).__probe;
    return { latencies: probe.latencies, longestTask: probe.longest, longTasks: probe.longTasks };
  });
}
