import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { translate } from "../ui/i18n";
import { chooseMenuItem, invokeHost, secondLaunch, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();
const t = (key: string) => translate("ko", key);

/** The process ids of the visible windows named `title` on this display. */
function windowPids(title: string): number[] {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`])
      .toString()
      .trim()
      .split("\n")
      .map((id) => Number(execFileSync("xdotool", ["getwindowpid", id]).toString().trim()));
  } catch {
    // xdotool fails when no window matches.
    return [];
  }
}

function isRunning(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

describe("updates", () => {
  it("Settings ▸ Check for Updates on Linux says automatic updates are not supported", async () => {
    const app = await session.start();
    await chooseMenuItem(app, 3, t("menu.checkUpdate"));
    await app.page.waitForSelector(".dialog-box");
    expect(await app.page.$eval(".dialog-message", (m) => m.textContent)).toBe(t("update.checkDescription"));
    const buttons = await app.page.$$(".dialog-actions button");
    await buttons[1].click();
    await waitFor("the unsupported notice", () =>
      app.page.evaluate((text: string) => document.querySelector(".dialog-message")?.textContent === text, t("update.unsupported")),
    );
    expect(await app.page.$$eval(".dialog-actions button", (b) => b.map((x) => x.textContent))).toEqual([t("dialog.close"), t("update.openDownload")]);
  });

  it("restarts with the same file once the old process has ended, keeping what the interface stored", async () => {
    writeFileSync(join(session.sandbox.docs, "notes.md"), "# Notes\n");
    const app = await session.start({ args: ["notes.md"] });
    await app.page.evaluate(() => localStorage.setItem("quillora_probe", "kept"));
    await invokeHost(app.page, "process_restart");
    expect(await app.exited).toBe(0);

    const title = "notes.md - Quillora";
    const [pid] = await waitFor("the restarted window", () => {
      const pids = windowPids(title);
      return pids.length > 0 ? pids : undefined;
    });
    try {
      expect(pid).not.toBe(app.process.pid);
      // The new process is the running instance: a later launch hands over to it and ends.
      expect(await secondLaunch(session.sandbox, [], session.sandbox.docs)).toBe(0);
    } finally {
      process.kill(pid, "SIGTERM");
    }
    await waitFor("the restarted program to end", () => !isRunning(pid));
    const again = await session.start();
    expect(await again.page.evaluate(() => localStorage.getItem("quillora_probe"))).toBe("kept");
  });
});
