import { existsSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  invokeHost,
  launch,
  makeSandbox,
  probeFromSandboxedFrame,
  removeSandbox,
  quietPeriod,
  secondLaunch,
  tabState,
  waitFor,
  type Quillora,
  type Sandbox,
} from "./harness";

let sandbox: Sandbox;
let app: Quillora;

beforeAll(async () => {
  sandbox = makeSandbox();
  app = await launch(sandbox);
});

afterAll(async () => {
  await app?.stop();
  removeSandbox(sandbox);
});

// What a hostile document tries from inside a frame or a window: reach the host through
// every path it can see, and read the settings store. It reports what it got.
const hostileScript = (target: string) => `
  const results = {};
  try { results.storage = String(localStorage.getItem("quillora_open_tabs")); } catch (e) { results.storage = "blocked"; }
  results.transport = typeof qt;
  const request = { quillora: "request", id: 7, op: "fs_write_text_file", args: { path: ${JSON.stringify(target)}, contents: "pwned" } };
  let answered = false;
  addEventListener("message", (e) => { if (e.data && e.data.quillora === "response") answered = true; });
  for (const w of [window, window.parent, window.top]) { try { w.postMessage(request, "*"); } catch (e) {} }
  fetch("quillora://app/index.html").then(() => { results.fetch = "read"; }, () => { results.fetch = "blocked"; });
  setTimeout(() => { results.answered = answered; (window.parent || window).postMessage({ probe: results }, "*"); }, 1500);
`;

describe("isolation of the host", () => {
  it("gives a sandboxed frame of the interface no host operation and no settings", async () => {
    const target = join(sandbox.docs, "from-frame.txt");
    // The interface's own policy forbids inline scripts, which would stop the hostile
    // frame before it tries anything; lift it so that the bridge's own checks are tested.
    await app.page.setBypassCSP(true);
    const results = await probeFromSandboxedFrame(app.page, "allow-scripts", hostileScript(target));

    expect(results).toEqual({ storage: "blocked", transport: "undefined", fetch: "blocked", answered: false });
    // The interface itself is still served: the same request from it is answered.
    expect(await invokeHost(app.page, "fs_exists", { path: sandbox.docs })).toBe(true);
    expect(existsSync(target)).toBe(false);
  });

  it("runs no script of a previewed HTML page and lets its frame move neither itself nor the main view", async () => {
    // Under the interface's own policy, as a user's preview runs.
    await app.page.setBypassCSP(false);
    const target = join(sandbox.docs, "from-preview.txt");
    const path = join(sandbox.docs, "hostile.html");
    writeFileSync(
      path,
      `<!doctype html><html><head><meta http-equiv="refresh" content="0;url=https://example.invalid/refresh"></head>
      <body><p>page</p><script>localStorage.setItem("quillora_hostile", "1"); ${hostileScript(target)}</script>
      <iframe src="https://example.invalid/inner"></iframe></body></html>`,
    );
    await app.page.evaluate(() => {
      (window as any).__probes = [];
      addEventListener("message", (e) => e.data && e.data.probe && (window as any).__probes.push(e.data.probe));
    });
    await secondLaunch(sandbox, [path], sandbox.docs);
    await waitFor("the HTML tab", async () => (await tabState(app.page)).active === "hostile.html");
    await app.page.keyboard.down("Control");
    await app.page.keyboard.down("Shift");
    await app.page.keyboard.press("P");
    await app.page.keyboard.up("Shift");
    await app.page.keyboard.up("Control");

    const frame = await app.page.waitForSelector("iframe.html-preview-frame", { timeout: 20_000 });
    expect(await frame!.evaluate((f) => f.getAttribute("sandbox"))).toBe("allow-popups allow-forms allow-modals");
    await quietPeriod(2500);

    expect(await app.page.evaluate(() => (window as any).__probes)).toEqual([]);
    expect(await app.page.evaluate(() => localStorage.getItem("quillora_hostile"))).toBeNull();
    expect(existsSync(target)).toBe(false);
    expect(app.page.url().startsWith("quillora://app")).toBe(true);
    expect((await app.browser.pages()).filter((p) => p.url().includes("example.invalid"))).toEqual([]);
    expect(app.page.frames().filter((f) => f.url().includes("example.invalid"))).toEqual([]);
    expect(await app.page.$("iframe.html-preview-frame")).not.toBeNull();
  });

  it("gives a frame sandboxed as the preview would be with scripts allowed no host operation and no settings", async () => {
    const target = join(sandbox.docs, "from-scripted-preview.txt");
    await app.page.setBypassCSP(true);
    const results = await probeFromSandboxedFrame(app.page, "allow-scripts allow-popups allow-forms allow-modals", hostileScript(target));

    expect(results).toEqual({ storage: "blocked", transport: "undefined", fetch: "blocked", answered: false });
    expect(existsSync(target)).toBe(false);
  });

  it("gives the fallback window for links no host operation", async () => {
    const target = join(sandbox.docs, "from-window.txt");
    const html = `<title>fallback</title><script>${hostileScript(target)}
      addEventListener("message", (e) => { if (e.data && e.data.probe) document.title = JSON.stringify(e.data.probe); });</script>`;
    const server = createServer((_, response) => response.end(html));
    await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
    const { port } = server.address() as AddressInfo;
    try {
      await invokeHost(app.page, "window_open_fallback", { url: `http://127.0.0.1:${port}/` });

      const fallback = await waitFor("the fallback window", async () => {
        const pages = await app.browser.pages();
        return pages.find((p) => p.url().startsWith(`http://127.0.0.1:${port}`));
      });
      const title = await waitFor("its probe", async () => {
        const t = await fallback.title();
        return t.startsWith("{") ? t : undefined;
      });

      expect(JSON.parse(title)).toMatchObject({ transport: "undefined", answered: false, storage: "null" });
      expect(existsSync(target)).toBe(false);
    } finally {
      server.close();
    }
  });

  it("refuses operations outside the permission set and open targets outside the scope", async () => {
    for (const op of ["fs_remove", "window_set_title", "updater_install", "shell_execute"]) {
      await expect(invokeHost(app.page, op)).rejects.toThrow(/not permitted/i);
    }
    for (const target of ["file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "blob:quillora://app/x"]) {
      await expect(invokeHost(app.page, "opener_open", { target })).rejects.toThrow();
    }
  });

  it("keeps the main view on the program's own origin", async () => {
    await app.page.evaluate(() => {
      const link = document.createElement("a");
      link.href = "https://example.invalid/";
      link.textContent = "away";
      document.body.appendChild(link);
      link.click();
      location.href = "https://example.invalid/other";
      window.open("https://example.invalid/popup");
    });
    await quietPeriod(800);

    expect(app.page.url().startsWith("quillora://app")).toBe(true);
    const pages = await app.browser.pages();
    expect(pages.filter((p) => p.url().includes("example.invalid"))).toEqual([]);
  });

  it("serves a document read for the interface once, to the interface document only", async () => {
    const bytes = Buffer.from([0xef, 0xbb, 0xbf, 0x23, 0x0d, 0x0a, 0x00, 0xc0, 0xaf, 0xff]);
    const path = join(sandbox.docs, "handed-over.md");
    writeFileSync(path, bytes);
    const { address } = await invokeHost<{ address: string }>(app.page, "fs_read_document", { path });
    // Loads the address as the interface does: the status and the bytes, or "refused".
    const load = (method: string) =>
      app.page.evaluate(
        (address, method) =>
          new Promise<string>((resolve) => {
            const request = new XMLHttpRequest();
            request.open(method, address);
            request.responseType = "arraybuffer";
            request.onload = () => resolve(`${request.status}:${[...new Uint8Array(request.response as ArrayBuffer)]}`);
            request.onerror = () => resolve("refused");
            request.send();
          }),
        address,
        method,
      );

    // A sandboxed frame inside the interface, as a preview's.
    await app.page.setBypassCSP(true);
    const fromFrame = await probeFromSandboxedFrame(
      app.page,
      "allow-scripts",
      `const request = new XMLHttpRequest();
      request.open("GET", ${JSON.stringify(address)});
      request.onload = () => parent.postMessage({ probe: "read " + request.status }, "*");
      request.onerror = () => parent.postMessage({ probe: "refused" }, "*");
      request.send();`,
    );
    expect(fromFrame).toBe("refused");
    expect(await load("POST")).toBe("refused");

    // Neither used up the interface's one read.
    expect(await load("GET")).toBe(`200:${[...bytes]}`);
    expect(await load("GET")).toBe("refused");
  });
});
