import { describe, expect, it } from "vitest";
import { useAppPages } from "./harness";
import type { AppPage, FakeHostConfig } from "./harness";

const start = useAppPages();
const PANEL = ".writing-panel";

/** Opens `/d/a.md` holding `text` with writing mode on and waits for the panel. */
async function openWriting(text: string, config: FakeHostConfig = {}): Promise<AppPage> {
  const page = await start({
    cliPath: "/d/a.md",
    files: { "/d/a.md": { text }, "/d/b.txt": { text: "plain" } },
    ...config,
    storage: { quillora_writing_mode: "1", quillora_lang: "en", ...config.storage },
  });
  await page.waitForTabBar("[a.md]");
  await page.page.waitForSelector(PANEL, { timeout: 10000 });
  return page;
}

/** The panel's rows as "label value" lines, a "!" after a warning value. */
function panelRows(page: AppPage): Promise<string[]> {
  return page.page.$$eval(".writing-row", (rows) =>
    rows.map((row) => {
      const value = row.querySelector(".writing-value")!;
      return `${row.querySelector(".writing-label")!.textContent} ${value.textContent}${value.classList.contains("warn") ? " !" : ""}`;
    }),
  );
}

async function waitForRow(page: AppPage, line: string): Promise<void> {
  try {
    await page.page.waitForFunction(
      (want: string) =>
        [...document.querySelectorAll(".writing-row")].some(
          (row) => `${row.querySelector(".writing-label")!.textContent} ${row.querySelector(".writing-value")!.textContent}` === want,
        ),
      { timeout: 5000 },
      line,
    );
  } catch {
    throw new Error(`No row "${line}" in ${JSON.stringify(await panelRows(page))}`);
  }
}

/** `n` grouped by the page's default locale, as the panel shows it. */
const grouped = (page: AppPage, n: number) => page.page.evaluate((x: number) => x.toLocaleString(), n);

const text = (page: AppPage, selector: string) => page.page.$eval(selector, (e) => e.textContent);

/**
 * Records notifications and tones instead of showing and sounding them, and lets the test
 * move the page's clock forward.
 */
async function recordAlerts(page: AppPage): Promise<void> {
  await page.page.evaluate(() => {
    const w = window as any;
    w.__alerts = [];
    const realNow = Date.now;
    w.__skipMs = 0;
    Date.now = () => realNow() + w.__skipMs;
    w.Notification = class {
      static permission = "granted";
      static requestPermission = async () => "granted";
      constructor(title: string, options: { body: string }) {
        w.__alerts.push(`notice ${title} / ${options.body}`);
      }
    };
    const RealContext = w.AudioContext;
    w.AudioContext = class extends RealContext {
      createOscillator() {
        const oscillator = super.createOscillator();
        const start = oscillator.start.bind(oscillator);
        oscillator.start = (when: number) => {
          w.__alerts.push(`tone ${oscillator.type} ${oscillator.frequency.value}`);
          start(when);
        };
        return oscillator;
      }
    };
  });
}

const alerts = (page: AppPage) => page.page.evaluate(() => (window as any).__alerts as string[]);

describe("the writing panel", () => {
  it("shows the day's words against the goal, the session, the heatmap, and no analysis without a sentence", async () => {
    const page = await openWriting("", {
      storage: {
        quillora_daily_word_goal: "1500",
        quillora_writing_heatmap: JSON.stringify({ "2000-01-01": 40 }),
      },
    });
    expect(await text(page, ".writing-panel-title")).toBe("Writing");
    const goal = await grouped(page, 1500);
    // The session clock ticks each second from the start: a slow start may show a second gone.
    expect(await panelRows(page)).toEqual([`Today 0 / ${goal}`, expect.stringMatching(/^Session 00:0\d$/), "WPM 0"]);
    expect(await page.page.$$eval(".writing-heatmap-cell.level-0", (cells) => cells.length)).toBe(30);
    await page.waitForStored("quillora_writing_heatmap", "{}");

    await page.typeInEditor("One two three. Four five six seven!");
    await waitForRow(page, `Today 7 / ${goal}`);
    await waitForRow(page, "Sentences 2");
    expect(await panelRows(page)).toEqual(
      expect.arrayContaining(["Avg length 3.5", "Long 0", "Passive 0", "Adverbs 0", "Filler 0"]),
    );
    expect(await page.page.$eval(".writing-heatmap-cell:last-child", (cell) => [cell.className, cell.getAttribute("title")])).toEqual([
      "writing-heatmap-cell level-1",
      expect.stringMatching(/^\d{4}-\d{2}-\d{2}: 7 words$/),
    ]);
    expect(await page.page.$eval(".writing-progress-fill", (fill) => (fill as HTMLElement).style.width)).toBe("0%");
  });

  it("goes on from today's stored baseline when the program starts with writing mode on", async () => {
    const now = new Date();
    const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
    const page = await openWriting("One two three four five.", {
      storage: { quillora_writing_baseline: JSON.stringify({ date: today, words: 2 }) },
    });
    await waitForRow(page, `Today 3 / 500`);
    expect(JSON.parse((await page.stored("quillora_writing_baseline"))!)).toEqual({ date: today, words: 2 });
  });

  it("sets the goal through the prompt, clamped to 1,000,000, and leaves it for a non-positive number", async () => {
    const page = await openWriting("");
    await page.page.click(".writing-link-btn");
    await page.page.waitForSelector(".dialog-input");
    expect(await text(page, ".dialog-title")).toBe("Daily word goal");
    expect(await page.page.$eval(".dialog-input", (input) => [(input as HTMLInputElement).value, (input as HTMLInputElement).placeholder])).toEqual(["500", "500"]);
    await page.page.type(".dialog-input", "-3");
    await page.page.keyboard.press("Enter");
    await page.page.waitForSelector(".dialog-input", { hidden: true });
    await waitForRow(page, "Today 0 / 500");

    await page.page.click(".writing-link-btn");
    await page.page.waitForSelector(".dialog-input");
    await page.page.type(".dialog-input", "5000000");
    await page.page.keyboard.press("Enter");
    await waitForRow(page, `Today 0 / ${await grouped(page, 1000000)}`);
    await page.waitForStored("quillora_daily_word_goal", "1000000");
  });

  it("has the goal prompt's field focused in the first frame it shows, so that no key goes elsewhere", async () => {
    const page = await openWriting("");
    // The prompt's code loads at its first opening; the second is timed.
    await page.page.click(".writing-link-btn");
    await page.page.waitForSelector(".dialog-input");
    await page.page.click(".dialog-secondary-btn");
    await page.page.waitForSelector(".dialog-input", { hidden: true });
    const atFirstFrame = await page.page.evaluate(() => {
      document.querySelector<HTMLElement>(".writing-link-btn")!.click();
      return new Promise<string>((resolve) =>
        requestAnimationFrame(() => {
          const field = document.querySelector<HTMLInputElement>(".dialog-input");
          resolve(field ? `focused ${field === document.activeElement}` : "no prompt");
        }),
      );
    });
    expect(atFirstFrame).toBe("focused true");
  });

  it("warns for values past their thresholds", async () => {
    const page = await openWriting(`${Array.from({ length: 26 }, (_, i) => `w${i}`).join(" ")} was taken. It is just very really basically so.`);
    await waitForRow(page, "Sentences 2");
    expect(await panelRows(page)).toEqual(expect.arrayContaining(["Long 1 !", "Filler 4 !", "Passive 1"]));
  });

  it("closes with its button, and hides on a plain-text tab", async () => {
    const page = await openWriting("Text.");
    await page.page.click(".writing-panel-close");
    await page.page.waitForSelector(PANEL, { hidden: true });
    await page.waitForStored("quillora_writing_mode", "0");
    await page.pressCtrl("W", true);
    await page.page.waitForSelector(PANEL);
    await page.pushAnswers(["/d/b.txt"]);
    await page.pressCtrl("o");
    await page.waitForTabBar("a.md [b.txt]");
    await page.page.waitForSelector(PANEL, { hidden: true });
  });
});

describe("the sprint timer", () => {
  it("counts down from the chosen preset, pauses and resets, and offers that preset at the next start", async () => {
    const page = await openWriting("");
    expect(await text(page, ".writing-sprint-timer")).toBe("15:00");
    expect(await text(page, ".writing-preset.active")).toBe("15m");
    await page.page.click(".writing-preset:nth-child(3)");
    expect(await text(page, ".writing-sprint-timer")).toBe("25:00");
    await page.waitForStored("quillora_sprint_default", "25");

    await page.page.click(".writing-btn");
    await page.page.waitForFunction(() => document.querySelector(".writing-sprint-timer")!.textContent === "24:59", { timeout: 5000 });
    expect(await text(page, ".writing-btn")).toBe("Pause");
    await page.page.click(".writing-btn");
    expect(await text(page, ".writing-btn")).toBe("Start");
    const paused = await text(page, ".writing-sprint-timer");
    expect(paused).toMatch(/^24:5\d$/);
    await page.page.click(".writing-btn-secondary");
    expect(await text(page, ".writing-sprint-timer")).toBe("25:00");

    await page.page.reload();
    await page.page.waitForSelector(PANEL, { timeout: 10000 });
    expect(await text(page, ".writing-sprint-timer")).toBe("25:00");
    expect(await text(page, ".writing-preset.active")).toBe("25m");
  });

  it("completes with a notice and an 880 Hz tone, also while the panel is hidden", async () => {
    const page = await openWriting("");
    await recordAlerts(page);
    await page.page.click(".writing-btn");
    await page.page.click(".writing-panel-close");
    await page.page.waitForSelector(PANEL, { hidden: true });
    await page.page.evaluate(() => ((window as any).__skipMs = 16 * 60000));
    await page.page.waitForFunction(() => (window as any).__alerts.length === 2, { timeout: 5000 });
    expect(await alerts(page)).toEqual(["notice Sprint complete! / Take a short break.", "tone sine 880"]);

    await page.pressCtrl("W", true);
    await page.page.waitForSelector(PANEL);
    expect(await text(page, ".writing-sprint-timer")).toBe("00:00");
    expect(await text(page, ".writing-btn")).toBe("Start");
  });
});
