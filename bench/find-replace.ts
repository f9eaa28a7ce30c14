// Figures of find and replace inside the real program, under the current X display
// (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/find-replace.ts):
//  - typing a query into the find bar over a 1 MiB Markdown document, at once after the
//    bar opens (the moment the document is read whole, and 1 s later) and after a
//    person's pause: from each key event to the paint after the count shows that query's
//    result, per key of the query, and from the key to the paint of its highlights, which
//    wait until the query rests;
//  - Replace All over about 10,000 matches of that document: from the click to the paint
//    after the count shows no result, and that one undo step brings every match back;
//  - typing in the document with the bar open over about 10,000 highlights, against the
//    same typing without the bar: keystroke to paint and the longest main-thread task;
//  - the prompt replace of 10,000 occurrences in a 1 MiB text file: from the key press to
//    the paint after the toast;
//  - a query of one character over a 5 MiB Markdown document: from the key to the count.
// QUILLORA_BENCH_PARTS (for example "query,typing"; of query, replace-all, typing, prompt,
// huge) measures only those; QUILLORA_BENCH_PROFILE=dir writes CPU profiles of the query
// typed and of the typing with the bar open there and prints the functions that took most time.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { launch, makeSandbox, pressWithControl, removeSandbox, waitFor, type Quillora } from "../e2e/harness";
import { markdownOfSize } from "../e2e/documents";
import { percentile, startProfile, stopProfile, typingFigures } from "./typing";

const DOC = ".editor-content .ProseMirror";
// About 12,000 matches in the document of markdownOfSize(1 MiB).
const MANY_MATCHES_QUERY = "in";

/**
 * Starts timing in the page: each key event's time until the paint after the find count
 * next changes (or the toast next shows) is pushed to `__findTimes`.
 */
async function startCountProbe(page: Page): Promise<void> {
  await page.evaluate(() => {
    const times: number[] = [];
    (window as any).__findTimes = times;
    let pressedAt = 0;
    addEventListener("keydown", (event) => (pressedAt = event.timeStamp), { capture: true });
    const observer = new MutationObserver(() => {
      if (!pressedAt) return;
      const start = pressedAt;
      pressedAt = 0;
      requestAnimationFrame(() => setTimeout(() => times.push(performance.now() - start)));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

/**
 * Starts timing the keys of a query in the page. For each key event it records, once
 * painted, the time to the first change of the find count (`count`, if any) and to the end
 * of the key's own task (`task`), in which a search of a few milliseconds is done; and it
 * records the time to the first paint with highlights of the query as typed (`highlights`).
 */
async function startQueryProbe(page: Page): Promise<void> {
  await page.evaluate(() => {
    type KeyTimes = { count?: number; task?: number; highlights?: number };
    const keys: KeyTimes[] = [];
    (window as any).__queryKeys = keys;
    const afterPaint = (then: () => void) => requestAnimationFrame(() => setTimeout(then));
    const field = document.querySelector<HTMLInputElement>(".find-input")!;
    const highlighted = () => {
      const first = document.querySelector(".ProseMirror mark[data-find]");
      return first !== null && first.textContent!.toLowerCase() === field.value.toLowerCase();
    };
    let current: KeyTimes | undefined;
    let pressedAt = 0;
    addEventListener(
      "keydown",
      (event) => {
        const key: KeyTimes = (current = {});
        const start = (pressedAt = event.timeStamp);
        keys.push(key);
        afterPaint(() => (key.task = performance.now() - start));
        const waitForHighlights = () => (highlighted() ? afterPaint(() => (key.highlights = performance.now() - start)) : requestAnimationFrame(waitForHighlights));
        requestAnimationFrame(waitForHighlights);
      },
      { capture: true },
    );
    new MutationObserver(() => {
      const key = current;
      const start = pressedAt;
      if (key && key.count === undefined) afterPaint(() => (key.count ??= performance.now() - start));
    }).observe(document.querySelector(".find-count")!, { subtree: true, childList: true, characterData: true });
  });
}

const QUERY = "the quick brown";
// A person's pause between the bar opening and the first key of the query.
const QUERY_PAUSE_MS = 300;
// How long a document has been open, read whole, when a person searches it at once.
const OPEN_BEFORE_SEARCH_MS = 1000;

/**
 * Types `QUERY` into the open find bar key by key and tells, per key, the time to the
 * count painted and to the highlights painted, with the count and the highlights drawn.
 */
async function typeQuery(page: Page): Promise<string> {
  await startQueryProbe(page);
  const perKey: string[] = [];
  let countBefore = await findCount(page);
  for (const [index, char] of [...QUERY].entries()) {
    await page.keyboard.type(char);
    // Each key is measured alone: the next goes once the query's highlights have painted.
    await page.waitForFunction((n: number) => (window as any).__queryKeys[n]?.highlights !== undefined, { timeout: 300_000 }, index);
    const key = await page.evaluate((n: number) => (window as any).__queryKeys[n], index);
    const count = await findCount(page);
    const drawn = await page.$$eval("mark[data-find]", (marks) => marks.length);
    // A key that leaves the count as it was shows it once its own task has painted.
    const counted = count === countBefore ? key.task : key.count;
    countBefore = count;
    perKey.push(`"${char}" ${counted.toFixed(0)} / ${key.highlights.toFixed(0)} (${count}, ${drawn} drawn)`);
  }
  return perKey.join(", ");
}

async function countTimes(page: Page, expected: number): Promise<number[]> {
  await page.waitForFunction((n: number) => (window as any).__findTimes.length >= n, { timeout: 300_000 }, expected);
  return page.evaluate(() => (window as any).__findTimes.splice(0));
}

const findCount = (page: Page) => page.$eval(".find-count", (count) => count.textContent ?? "");

async function openMarkdown(text: string, name: string): Promise<{ app: Quillora; stop: () => Promise<void> }> {
  const sandbox = makeSandbox();
  const path = join(sandbox.docs, name);
  writeFileSync(path, text);
  const app = await launch(sandbox, { args: [path] });
  await app.page.waitForSelector(`${DOC} h2`, { timeout: 300_000 });
  // Searched once read whole: a long document is read in parts after its first paint, for
  // minutes on a busy machine, longer than one call into the page may wait.
  await waitFor("the document read whole", async () => ((await app.page.$(`${DOC}[aria-busy]`)) ? undefined : true), 900_000);
  return {
    app,
    stop: async () => {
      await app.stop();
      removeSandbox(sandbox);
    },
  };
}

async function openFindBar(page: Page, replace = false): Promise<void> {
  await pressWithControl(page, replace ? "h" : "f");
  await page.waitForFunction(() => document.activeElement?.classList.contains("find-input"), { timeout: 30_000 });
}

const fmt = (ms: number) => `${ms.toFixed(1)} ms`;

const markdown = markdownOfSize(1024 * 1024);
const parts = new Set((process.env.QUILLORA_BENCH_PARTS ?? "query,replace-all,typing,prompt,huge").split(","));
const profileDir = process.env.QUILLORA_BENCH_PROFILE;

// 1. Typing a query, key by key, until the count shows.
if (parts.has("query") || parts.has("replace-all")) {
  const { app, stop } = await openMarkdown(markdown, "doc-1MiB.md");
  await openFindBar(app.page, true);
  if (parts.has("query")) {
    const session = profileDir ? await startProfile(app.page) : undefined;
    const perKey = await typeQuery(app.page);
    console.log(`query typed at once over the 1 MiB document, key to count painted / to highlights painted, ms (count, highlights drawn): ${perKey}`);
    if (session) console.log(await stopProfile(session, join(profileDir!, "find-query.cpuprofile")));
  }

  // 2. Replace All over the matches of a short, frequent query.
  if (parts.has("replace-all")) {
    await app.page.click(".find-input", { count: 3 });
    await app.page.keyboard.type(MANY_MATCHES_QUERY);
    await app.page.waitForFunction((q: string) => (document.querySelector(".find-input") as HTMLInputElement).value === q && /\//.test(document.querySelector(".find-count")!.textContent!), {}, MANY_MATCHES_QUERY);
    const matches = (await findCount(app.page)).split("/")[1];
    await (await app.page.$$(".find-input"))[1].type("IN");
    const replaceAll = await app.page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const button = document.querySelectorAll<HTMLButtonElement>(".find-action")[1];
          const start = performance.now();
          button.click();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
        }),
    );
    const afterReplace = await findCount(app.page);
    // One undo step brings every match back; the query is searched again to count them.
    await app.page.focus(DOC);
    await pressWithControl(app.page, "z");
    await app.page.click(".find-input", { count: 3 });
    await app.page.keyboard.type(MANY_MATCHES_QUERY);
    await app.page.waitForFunction(() => /\//.test(document.querySelector(".find-count")!.textContent!));
    const afterUndo = (await findCount(app.page)).split("/")[1];
    console.log(
      `Replace All of ${matches} matches in the 1 MiB document: ${fmt(replaceAll)} to the painted count "${afterReplace}"; ` +
        `one undo step brings back ${afterUndo} matches`,
    );
  }
  await stop();
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Types `QUERY` in a 1 MiB document opened anew, `openMs` after it is read whole and
 * `pauseMs` after Ctrl+F, and tells the figures of `typeQuery`.
 */
async function queryInNewDocument(openMs: number, pauseMs: number): Promise<string> {
  const { app, stop } = await openMarkdown(markdown, "doc-1MiB.md");
  await sleep(openMs);
  await openFindBar(app.page);
  await sleep(pauseMs);
  const perKey = await typeQuery(app.page);
  await stop();
  return perKey;
}

if (parts.has("query")) {
  // 1b. A moment after the bar opens, as a person would: the bar reads the text meanwhile.
  console.log(`query typed ${QUERY_PAUSE_MS} ms after the bar opened, key to count painted / to highlights painted, ms: ${await queryInNewDocument(0, QUERY_PAUSE_MS)}`);
  // 1c. At once after Ctrl+F in a document open a moment, as it is when a person searches
  // it: its text is read ahead once it is read whole.
  const perKey = await queryInNewDocument(OPEN_BEFORE_SEARCH_MS, 0);
  console.log(`query typed at once after Ctrl+F, ${OPEN_BEFORE_SEARCH_MS} ms after the document was read whole, key to count painted / to highlights painted, ms: ${perKey}`);
}

// 3. Typing in the document with the bar open over the matches of that query, against
// the same typing without the bar, each in a document opened anew.
if (parts.has("typing")) {
  const { app: searched, stop: stopSearched } = await openMarkdown(markdown, "doc-1MiB.md");
  await openFindBar(searched.page);
  await searched.page.keyboard.type(MANY_MATCHES_QUERY);
  await searched.page.waitForFunction(() => /\//.test(document.querySelector(".find-count")!.textContent!), { timeout: 300_000 });
  const highlights = (await findCount(searched.page)).split("/")[1];
  const session = profileDir ? await startProfile(searched.page) : undefined;
  const withBar = await typingFigures(searched);
  if (session) console.log(await stopProfile(session, join(profileDir!, "find-typing.cpuprofile")));
  await stopSearched();
  const { app: plain, stop: stopPlain } = await openMarkdown(markdown, "doc-1MiB.md");
  const withoutBar = await typingFigures(plain);
  await stopPlain();
  const typingLine = (label: string, figures: typeof withBar) =>
    `${label}: keystroke to paint median ${fmt(percentile(figures.latencies, 0.5))}, p95 ${fmt(percentile(figures.latencies, 0.95))}, ` +
    `longest task ${figures.longestTask.toFixed(0)} ms`;
  console.log(`typing 200 keys in the 1 MiB document, ${typingLine(`with the bar open over ${highlights} highlights`, withBar)}; ${typingLine("without the bar", withoutBar)}`);
}

// 4. The prompt replace in a 1 MiB text file with 10,000 occurrences.
if (parts.has("prompt")) {
  const sandbox = makeSandbox();
  const path = join(sandbox.docs, "big.txt");
  const line = "lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt needle\n";
  const lines = Array.from({ length: Math.ceil((1024 * 1024) / line.length) }, (_, i) => (i < 10_000 ? line : line.replace(" needle", " ")));
  writeFileSync(path, lines.join(""));
  const app = await launch(sandbox, { args: [path] });
  // A text this long shows in the large text view, which answers like the text area.
  await app.page.waitForSelector(".editor-wrapper .source-editor", { timeout: 60_000 });
  await app.page.evaluate(() => {
    const answers = ["needle", "pin"];
    window.prompt = () => answers.shift() ?? null;
  });
  await app.page.focus(".editor-wrapper .source-editor");
  await startCountProbe(app.page);
  await pressWithControl(app.page, "h");
  const [ms] = await countTimes(app.page, 1);
  const toast = await app.page.$eval(".app-toast", (t) => t.textContent);
  console.log(`prompt replace in a 1 MiB text file: ${fmt(ms)} from the key to the painted toast "${toast}"`);
  await app.stop();
  removeSandbox(sandbox);
}

// 5. One character over 5 MiB.
if (parts.has("huge")) {
  const { app, stop } = await openMarkdown(markdownOfSize(5 * 1024 * 1024 - 4096), "doc-5MiB.md");
  await openFindBar(app.page);
  await startCountProbe(app.page);
  await app.page.keyboard.type("e");
  const [ms] = await countTimes(app.page, 1);
  const count = await findCount(app.page);
  await app.page.keyboard.press("Enter");
  const [next] = await countTimes(app.page, 1);
  console.log(`one-character query over the 5 MiB document: ${fmt(ms)} to the painted count (${count}); Enter to the next match ${fmt(next)}`);
  await stop();
}
