import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

/** A private session bus and a monitor that records every call to the desktop's notification service on it. */
async function notificationBus(): Promise<{ address: string; calls: () => string; stop: () => void }> {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address"], { stdio: ["ignore", "pipe", "ignore"] });
  let printed = "";
  daemon.stdout.on("data", (chunk) => (printed += String(chunk)));
  const address = await waitFor("the bus address", () => (printed.includes("\n") ? printed.split("\n")[0] : undefined));
  const monitor = spawn("dbus-monitor", ["--address", address, "interface='org.freedesktop.Notifications'"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  let log = "";
  monitor.stdout.on("data", (chunk) => (log += String(chunk)));
  // The monitor gives up its unique name once it has become a monitor.
  await waitFor("the monitor", () => log.includes("NameLost"));
  return {
    address,
    calls: () => log,
    stop: () => {
      monitor.kill();
      daemon.kill();
    },
  };
}

describe("the end of a sprint", () => {
  it("asks the host for notification permission, which grants it to the program's page, and shows a desktop notification", async () => {
    const bus = await notificationBus();
    try {
      const path = join(session.sandbox.docs, "draft.md");
      writeFileSync(path, "Some words.");
      const app = await session.start({ args: [path], env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
      const page = app.page;
      await page.waitForSelector(".editor-content .ProseMirror p");
      expect(await page.evaluate(() => Notification.permission)).toBe("default");
      await page.keyboard.down("Control");
      await page.keyboard.down("Shift");
      await page.keyboard.press("W");
      await page.keyboard.up("Shift");
      await page.keyboard.up("Control");
      await page.waitForSelector(".writing-panel .writing-btn", { timeout: 20_000 });

      await page.click(".writing-btn");
      await waitFor("the permission", () => page.evaluate(() => Notification.permission === "granted"));
      // The sprint works out its remaining time from the clock, so moving the clock on ends it.
      await page.evaluate(() => {
        const realNow = Date.now;
        Date.now = () => realNow() + 16 * 60000;
      });
      await waitFor("the desktop notification", () => {
        const calls = bus.calls();
        return calls.includes("member=Notify") && calls.includes('string "스프린트 완료!"') && calls.includes('string "잠시 휴식하세요."');
      });
      expect(await page.$eval(".writing-sprint-timer", (timer) => timer.textContent)).toBe("00:00");
    } finally {
      bus.stop();
    }
  });
});
