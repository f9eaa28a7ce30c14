// The time a language switch takes in the real program with 20 open tabs, measured under
// the current X display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/language-switch.ts):
// from the click on a language entry of the Settings menu to the frame that shows the
// new texts (the animation-frame callback in which the menu bar carries them), median of
// 12 switches going round Korean, English and Japanese.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, launch, makeSandbox, removeSandbox, waitFor } from "../e2e/harness";

const TABS = 20;
const SWITCHES = 12;
const ORDER = [
  { label: "English", fileMenu: "File" },
  { label: "日本語", fileMenu: "ファイル" },
  { label: "한국어", fileMenu: "파일" },
];

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const sandbox = makeSandbox();
const paragraph = "# Heading\n\nSome text with **bold** words, a [link](https://example.com) and 한국어 문장.\n\n";
const paths: string[] = [];
for (let i = 1; i <= TABS; i++) {
  const path = join(sandbox.docs, `note-${i}.md`);
  writeFileSync(path, paragraph.repeat(200));
  paths.push(path);
}

const app = await launch(sandbox);
try {
  answerDialogs(sandbox, [paths]);
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press("o");
  await app.page.keyboard.up("Control");
  await waitFor("20 open tabs", async () => (await app.page.$$(".tabbar-tab")).length === TABS, 60_000);

  const times: number[] = [];
  for (let i = 0; i < SWITCHES; i++) {
    const { label, fileMenu } = ORDER[i % ORDER.length];
    const triggers = await app.page.$$(".menubar .menu-trigger");
    await triggers[3].click();
    await app.page.waitForSelector(".menu-dropdown");
    const items = await app.page.$$(".menu-dropdown .menu-item");
    let entry;
    for (const item of items) {
      if ((await item.$eval(".menu-item-label", (l) => l.textContent ?? "")).endsWith(`: ${label}`)) entry = item;
    }
    if (!entry) throw new Error(`No language entry for ${label}`);
    const shown = app.page.evaluate(
      (want: string) =>
        new Promise<number>((resolveShown) => {
          let clickedAt = 0;
          addEventListener("click", () => (clickedAt ||= performance.now()), { capture: true, once: true });
          const poll = () => {
            if (clickedAt && document.querySelector(".menubar .menu-trigger")?.textContent === want) resolveShown(performance.now() - clickedAt);
            else requestAnimationFrame(poll);
          };
          requestAnimationFrame(poll);
        }),
      fileMenu,
    );
    await entry.click();
    times.push(await shown);
  }
  console.log(
    `language switch with ${TABS} open tabs: median ${median(times).toFixed(1)} ms from the click to the frame with the new texts ` +
      `(switches: ${times.map((t) => t.toFixed(1)).join(", ")})`,
  );
} finally {
  await app.stop();
  removeSandbox(sandbox);
}
