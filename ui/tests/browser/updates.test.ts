import { describe, expect, it } from "vitest";
import { fillPlaceholder, translate } from "../../i18n";
import { useAppPages } from "./harness";
import type { AppPage } from "./harness";

const start = useAppPages();

const WINDOWS = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/102.0.5005.177 Safari/537.36";
const LINUX = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36";
const SETTINGS_MENU = 3;

const t = (key: string) => translate("en", key);

/** The update dialog as text: title, then each message, box and progress row, then the buttons in brackets. */
function dialogText(page: AppPage): Promise<string | null> {
  return page.page.evaluate(() => {
    const box = document.querySelector(".dialog-box");
    if (!box) return null;
    const body = [...box.querySelector(".dialog-body")!.children]
      .filter((part) => !part.classList.contains("dialog-actions") && !part.classList.contains("update-progress-bar"))
      .map((part) => part.textContent);
    const buttons = [...box.querySelectorAll(".dialog-actions button")].map((button) => `[${button.textContent}]`);
    return [box.querySelector(".dialog-title")!.textContent, ...body, ...buttons].join(" | ");
  });
}

async function waitForDialog(page: AppPage, expected: string): Promise<void> {
  try {
    await page.page.waitForFunction(
      (want: string) => {
        const box = document.querySelector(".dialog-box");
        if (!box) return want === "";
        const body = [...box.querySelector(".dialog-body")!.children]
          .filter((part) => !part.classList.contains("dialog-actions") && !part.classList.contains("update-progress-bar"))
          .map((part) => part.textContent);
        const buttons = [...box.querySelectorAll(".dialog-actions button")].map((button) => `[${button.textContent}]`);
        return [box.querySelector(".dialog-title")!.textContent, ...body, ...buttons].join(" | ") === want;
      },
      { timeout: 10000 },
      expected,
    );
  } catch {
    throw new Error(`The dialog reads "${await dialogText(page)}", expected "${expected}"`);
  }
}

/** Chooses Settings ▸ Check for Updates and waits for the dialog, which loads on first use. */
async function openUpdateDialog(page: AppPage): Promise<void> {
  await page.chooseMenuItem(SETTINGS_MENU, t("menu.checkUpdate"));
  await page.page.waitForSelector(".dialog-box", { timeout: 10000 });
}

async function clickButton(page: AppPage, label: string): Promise<void> {
  const buttons = await page.page.$$(".dialog-actions button");
  for (const button of buttons) {
    if ((await button.evaluate((b) => b.textContent)) === label) {
      await button.click();
      return;
    }
  }
  throw new Error(`No button "${label}" in: ${await dialogText(page)}`);
}

/** Waits for the page's next updater request and answers it (or fails it with `error`). */
async function settleUpdater(page: AppPage, op: string, result: unknown, error?: string): Promise<void> {
  await page.page.waitForFunction((o: string) => (window as any).__fakeHost.updaterRequests[0]?.op === o, { timeout: 10000 }, op);
  await page.page.evaluate((r: unknown, e: string | undefined) => (window as any).__fakeHost.settleUpdater(r, e), result, error);
}

const title = t("update.title");
const idle = `${title} | ${t("update.checkDescription")} | [${t("dialog.close")}] | [${t("update.checkNow")}]`;
const downloading = (percent: number) => `${title} | ${t("update.downloading")}${percent}%`;

async function progressBarWidth(page: AppPage): Promise<string> {
  return page.page.$eval(".update-progress-fill", (fill) => (fill as HTMLElement).style.width);
}

describe("the update dialog", () => {
  it("checks only when asked, shows the release notes, downloads with progress through a close and reopen, and restarts", async () => {
    const page = await start({ storage: { quillora_lang: "en" }, userAgent: WINDOWS });
    const updateFeatureLoaded = () =>
      page.page.evaluate(() => performance.getEntriesByType("resource").some((entry) => /\/assets\/updates-[^/]*\.js$/.test(entry.name)));
    expect(await updateFeatureLoaded()).toBe(false);
    await openUpdateDialog(page);
    await waitForDialog(page, idle);
    expect(await updateFeatureLoaded()).toBe(true);
    expect(await page.calls("updater_check")).toEqual([]);

    await clickButton(page, t("update.checkNow"));
    await waitForDialog(page, `${title} | ${t("update.checking")}`);
    const notes = "Faster start.\nSmaller installer.";
    await settleUpdater(page, "updater_check", { id: 4, version: "1.17.0", currentVersion: "1.16.1", date: "2026-11-30T12:00:00Z", body: notes, rawJson: {} });
    const available = fillPlaceholder(t("update.available"), "{version}", "1.17.0");
    await waitForDialog(page, `${title} | ${available} | ${notes} | [${t("update.later")}] | [${t("update.downloadInstall")}]`);
    // The notes keep their line breaks.
    expect(await page.page.$eval(".update-notes", (box) => (box as HTMLElement).innerText)).toBe(notes);

    await clickButton(page, t("update.downloadInstall"));
    await waitForDialog(page, downloading(0));
    expect((await page.waitForCalls("updater_download_and_install"))[0].args).toEqual({ id: 4 });
    await page.emit("updater-progress", { event: "Started", contentLength: 3 });
    await page.emit("updater-progress", { event: "Progress", chunkLength: 1 });
    await waitForDialog(page, downloading(33));
    expect(await progressBarWidth(page)).toBe("33%");

    // Closing does not stop the download; reopening shows it going on.
    await page.page.click(".dialog-close-btn");
    await waitForDialog(page, "");
    await page.emit("updater-progress", { event: "Progress", chunkLength: 1 });
    await openUpdateDialog(page);
    await waitForDialog(page, downloading(67));
    await page.emit("updater-progress", { event: "Finished" });
    await waitForDialog(page, downloading(100));
    await settleUpdater(page, "updater_download_and_install", null);
    await waitForDialog(page, `${title} | ${t("update.done")} | [${t("update.later")}] | [${t("update.restart")}]`);

    await clickButton(page, t("update.restart"));
    await page.waitForCalls("process_restart");
  });

  it("shows an update without notes without a notes box, and 0 % while the length is unknown", async () => {
    const page = await start({ storage: { quillora_lang: "en" }, userAgent: WINDOWS });
    await openUpdateDialog(page);
    await clickButton(page, t("update.checkNow"));
    await settleUpdater(page, "updater_check", { id: 1, version: "1.17.0", currentVersion: "1.16.1", date: "", rawJson: {} });
    const available = fillPlaceholder(t("update.available"), "{version}", "1.17.0");
    await waitForDialog(page, `${title} | ${available} | [${t("update.later")}] | [${t("update.downloadInstall")}]`);
    await clickButton(page, t("update.downloadInstall"));
    // The page listens for progress before it asks for the download.
    await page.waitForCalls("updater_download_and_install");
    await page.emit("updater-progress", { event: "Started" });
    await page.emit("updater-progress", { event: "Progress", chunkLength: 5000 });
    await waitForDialog(page, downloading(0));
  });

  it("reads the answer of an empty server as latest", async () => {
    const page = await start({ storage: { quillora_lang: "en" }, userAgent: WINDOWS });
    await openUpdateDialog(page);
    await clickButton(page, t("update.checkNow"));
    await settleUpdater(page, "updater_check", null, "Could not fetch a valid release JSON from the remote");
    await waitForDialog(page, `${title} | ${t("update.latest")} | [${t("dialog.close")}]`);
  });

  it("shows any other failure in a scrolling error box", async () => {
    const failing = await start({ storage: { quillora_lang: "en" }, userAgent: WINDOWS });
    await openUpdateDialog(failing);
    await clickButton(failing, t("update.checkNow"));
    const error = "The installer's signature does not match the downloaded file. ".repeat(12).trim();
    await settleUpdater(failing, "updater_check", null, error);
    await waitForDialog(failing, `${title} | ${t("update.error")} | ${error} | [${t("dialog.close")}]`);
    const box = await failing.page.$eval(".update-error", (e) => ({ height: e.clientHeight, scrolled: e.scrollHeight > e.clientHeight }));
    expect(box.height).toBeLessThanOrEqual(120);
    expect(box.scrolled).toBe(true);
  });

  it("on Linux says automatic updates are not supported and opens the download page in the web view's language", async () => {
    const page = await start({ storage: { quillora_lang: "en" }, userAgent: LINUX });
    await openUpdateDialog(page);
    await clickButton(page, t("update.checkNow"));
    await waitForDialog(page, `${title} | ${t("update.unsupported")} | [${t("dialog.close")}] | [${t("update.openDownload")}]`);
    expect(await page.calls("updater_check")).toEqual([]);

    await clickButton(page, t("update.openDownload"));
    const [open] = await page.waitForCalls("opener_open");
    const language = (await page.page.evaluate(() => navigator.language)).toLowerCase();
    const path = language.startsWith("ja") ? "ja" : language.startsWith("en") ? "en" : "ko";
    expect(open.args).toEqual({ target: `https://quillora.app/${path}/download/` });
  });
});
