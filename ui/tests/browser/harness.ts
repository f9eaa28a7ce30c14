// Serves the built interface, starts headless Chromium and opens the interface with the
// fake host of fakeHost.js in a fresh browser context (so fresh storage) per test.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, resolve } from "node:path";
import puppeteer from "puppeteer-core";
import { afterAll, afterEach, beforeAll } from "vitest";
import type { Browser, BrowserContext, Page } from "puppeteer-core";

const DIST = resolve(__dirname, "../../dist");
const FAKE_HOST = resolve(__dirname, "fakeHost.js");

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
};

/** A static file server for ui/dist on 127.0.0.1 and a random port. */
export async function serveDist(): Promise<{ url: string; close: () => Promise<void> }> {
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname);
    const file = normalize(join(DIST, pathname === "/" ? "index.html" : pathname));
    if (!file.startsWith(DIST)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": CONTENT_TYPES[extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise<void>((done) => server.close(() => done())),
  };
}

export function launchChromium(): Promise<Browser> {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless=new",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
}

/** The active tab's editor that takes typing: the plain text area, the code editor or the WYSIWYG document. */
export const EDITOR_FIELD = ".editor-wrapper textarea, .editor-wrapper .cm-content, .editor-wrapper .ProseMirror";

/**
 * The text the active tab's editor shows: a text area's value, the code editor's text, or the WYSIWYG document's
 * top-level blocks one per line, without the empty paragraph the editor keeps at the end.
 * Runs in the page.
 */
function shownEditorText(): string {
  const area = document.querySelector(".editor-wrapper textarea") as HTMLTextAreaElement | null;
  if (area) return area.value;
  // The code editor's view, found the way CodeMirror's own findFromDOM finds it.
  const code = document.querySelector(".editor-wrapper .cm-content") as any;
  if (code) return code.cmTile.root.view.state.doc.toString();
  // A view whose code is still loading shows the text as it stands.
  const pending = document.querySelector(".editor-wrapper .source-pending");
  if (pending) return pending.textContent ?? "";
  const blocks = [...(document.querySelector(".editor-wrapper .ProseMirror")?.children ?? [])].map((block) => block.textContent ?? "");
  while (blocks.length > 0 && blocks[blocks.length - 1] === "") blocks.pop();
  return blocks.join("\n");
}

/** A file of the fake host: text (stored as UTF-8) or raw bytes in Base64. */
export interface FakeFile {
  text?: string;
  base64?: string;
  mtime?: number;
}

export interface FakeHostConfig {
  files?: Record<string, FakeFile>;
  /** Folders the host can list: names inside each, "name/" for a sub-folder. */
  folders?: Record<string, string[]>;
  /** The most entries one listing gives; a longer folder is reported cut. */
  folderLimit?: number;
  /** Settings-store values present before the interface starts. */
  storage?: Record<string, string>;
  /** Dialog answers, in order. */
  answers?: unknown[];
  cliPath?: string;
  failingWrites?: string[];
  testAutoSaveMs?: number;
  /** Makes `opener_open` fail, as a host without a default application would. */
  openerFails?: boolean;
  /** The web view's user-agent text, in place of headless Chromium's (which names Linux). */
  userAgent?: string;
}

export interface HostCall {
  op: string;
  args: Record<string, any>;
}

/** One interface page with its fake host. */
export class AppPage {
  constructor(
    readonly page: Page,
    private readonly context: BrowserContext,
  ) {}

  close(): Promise<void> {
    return this.context.close();
  }

  /** Every request the page made, optionally only those of `op`. */
  async calls(op?: string): Promise<HostCall[]> {
    const calls = (await this.page.evaluate("window.__fakeHost.calls")) as HostCall[];
    return op ? calls.filter((c) => c.op === op) : calls;
  }

  /** Waits until the page has made `count` requests of `op`, and gives them. */
  async waitForCalls(op: string, count = 1): Promise<HostCall[]> {
    await this.page.waitForFunction(
      (o: string, n: number) => (window as any).__fakeHost.calls.filter((c: HostCall) => c.op === o).length >= n,
      {},
      op,
      count,
    );
    return this.calls(op);
  }

  /** Delivers a host event; fails when the page does not listen for it. */
  async emit(name: string, payload: unknown): Promise<void> {
    const delivered = await this.page.evaluate((n: string, p: unknown) => (window as any).__fakeHost.emit(n, p), name, payload);
    if (!delivered) throw new Error(`The page does not listen for "${name}"`);
  }

  async pushAnswers(...answers: unknown[]): Promise<void> {
    await this.page.evaluate((a: unknown[]) => (window as any).__fakeHost.answers.push(...a), answers);
  }

  fileBytes(path: string): Promise<number[] | null> {
    return this.page.evaluate((p: string) => (window as any).__fakeHost.fileBytes(p), path);
  }

  closeConfirmations(): Promise<number> {
    return this.page.evaluate("window.__fakeHost.closeConfirmed") as Promise<number>;
  }

  /** The tab bar as text: names in order, the active one in brackets, a "*" for the dot. */
  tabBar(): Promise<string> {
    return this.page.$$eval(".tabbar-tab", (tabs) =>
      tabs
        .map((tab) => {
          const name = (tab.querySelector(".tabbar-tab-dot") ? "*" : "") + tab.querySelector(".tabbar-tab-name")!.textContent;
          return tab.classList.contains("active") ? `[${name}]` : name;
        })
        .join(" "),
    );
  }

  /** Waits until the tab bar reads `expected` (see `tabBar`). */
  async waitForTabBar(expected: string): Promise<void> {
    try {
      await this.page.waitForFunction(
        (want: string) =>
          [...document.querySelectorAll(".tabbar-tab")]
            .map((tab) => {
              const name = (tab.querySelector(".tabbar-tab-dot") ? "*" : "") + tab.querySelector(".tabbar-tab-name")!.textContent;
              return tab.classList.contains("active") ? `[${name}]` : name;
            })
            .join(" ") === want,
        { timeout: 5000 },
        expected,
      );
    } catch {
      throw new Error(`Tab bar is "${await this.tabBar()}", expected "${expected}"`);
    }
  }

  /** The text the active tab's editor shows (see `shownEditorText`). */
  editorText(): Promise<string> {
    return this.page.evaluate(shownEditorText);
  }

  async waitForEditorText(expected: string): Promise<void> {
    try {
      await this.page.waitForFunction(`(${shownEditorText})() === ${JSON.stringify(expected)}`, { timeout: 5000 });
    } catch {
      throw new Error(`The editor shows ${JSON.stringify(await this.editorText())}, expected ${JSON.stringify(expected)}`);
    }
  }

  /**
   * Focuses the field `selector` finds and waits for the caret in it: an editable element
   * gets its caret from its editor a moment after the focus, and a key that moves the
   * caret before then (Ctrl+End) has nothing to move.
   */
  async focusField(selector: string): Promise<void> {
    await this.page.focus(selector);
    await this.page.waitForFunction(
      (wanted: string) => {
        const field = document.querySelector(wanted) as HTMLElement;
        const caret = getSelection()?.anchorNode;
        return !field.isContentEditable || (!!caret && field.contains(caret));
      },
      { timeout: 5000 },
      selector,
    );
  }

  /** Types `text` at the end of the active tab's editor, whichever view it is. */
  async typeInEditor(text: string): Promise<void> {
    // A tab's formatted-text editor is built a moment after the tab appears.
    await this.page.waitForSelector(EDITOR_FIELD, { timeout: 5000 });
    await this.focusField(EDITOR_FIELD);
    await this.pressCtrl("End");
    await this.page.keyboard.type(text);
  }

  /** Selects the characters from `from` to `to` of the editor's first line of text. */
  async selectInEditor(from: number, to: number): Promise<void> {
    await this.page.evaluate(
      (start: number, end: number) => {
        const area = document.querySelector(".editor-wrapper textarea") as HTMLTextAreaElement | null;
        if (area) {
          area.setSelectionRange(start, end);
          return;
        }
        const editor = document.querySelector(".editor-wrapper .ProseMirror")!;
        const text = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT).nextNode()!;
        const range = document.createRange();
        range.setStart(text, start);
        range.setEnd(text, end);
        getSelection()!.removeAllRanges();
        getSelection()!.addRange(range);
      },
      from,
      to,
    );
  }

  /** The labels of the menu triggers, in order. */
  menuLabels(): Promise<string[]> {
    return this.page.$$eval(".menubar .menu-trigger", (triggers) => triggers.map((t) => t.textContent ?? ""));
  }

  /** Clicks the trigger of the menu at `index` (0 File, 1 Edit, 2 View, 3 Settings). */
  async clickMenu(index: number): Promise<void> {
    const triggers = await this.page.$$(".menubar .menu-trigger");
    await triggers[index].click();
  }

  /**
   * The open drop-down as lines: "---" for a divider, else "✓ " when ticked, the label and
   * " [shortcut]" when it has one; null when no menu is open.
   */
  openMenuLines(): Promise<string[] | null> {
    return this.page.evaluate(() => {
      const dropdown = document.querySelector(".menu-dropdown");
      if (!dropdown) return null;
      return [...dropdown.children].map((entry) => {
        if (entry.classList.contains("menu-divider")) return "---";
        const check = entry.querySelector(".menu-item-check")!.textContent ? "✓ " : "";
        const shortcut = entry.querySelector(".menu-item-shortcut")?.textContent;
        return check + entry.querySelector(".menu-item-label")!.textContent + (shortcut ? ` [${shortcut}]` : "");
      });
    });
  }

  /** Opens the menu at `index` and gives its lines (see `openMenuLines`), closing it again. */
  async menuLines(index: number): Promise<string[]> {
    await this.clickMenu(index);
    const lines = await this.openMenuLines();
    await this.clickMenu(index);
    if (lines === null) throw new Error(`Menu ${index} did not open`);
    return lines;
  }

  /** Opens the menu at `index` and clicks its item whose label is `label`. */
  async chooseMenuItem(index: number, label: string): Promise<void> {
    await this.clickMenu(index);
    const items = await this.page.$$(".menu-dropdown .menu-item");
    for (const item of items) {
      if ((await item.$eval(".menu-item-label", (l) => l.textContent)) === label) {
        await item.click();
        return;
      }
    }
    throw new Error(`No item "${label}" in menu ${index}: ${JSON.stringify(await this.openMenuLines())}`);
  }

  /** The status bar as text: the path, then each item on the right, joined by " | "; null without a bar. */
  statusBar(): Promise<string | null> {
    return this.page.evaluate(() => {
      const bar = document.querySelector(".statusbar");
      if (!bar) return null;
      const items = [...bar.querySelector(".statusbar-right")!.children].map((item) => item.textContent);
      return [bar.querySelector(".statusbar-path")!.textContent, ...items].join(" | ");
    });
  }

  /** Waits until the status bar reads `expected` (see `statusBar`). */
  async waitForStatusBar(expected: string): Promise<void> {
    try {
      await this.page.waitForFunction(
        (want: string) => {
          const bar = document.querySelector(".statusbar");
          if (!bar) return false;
          const items = [...bar.querySelector(".statusbar-right")!.children].map((item) => item.textContent);
          return [bar.querySelector(".statusbar-path")!.textContent, ...items].join(" | ") === want;
        },
        { timeout: 5000 },
        expected,
      );
    } catch {
      throw new Error(`Status bar is "${await this.statusBar()}", expected "${expected}"`);
    }
  }

  /** The settings-store value of `key`, or null. */
  stored(key: string): Promise<string | null> {
    return this.page.evaluate((k: string) => localStorage.getItem(k), key);
  }

  /** Waits until the settings store holds `value` under `key` (null: until the key is absent). */
  async waitForStored(key: string, value: string | null): Promise<void> {
    try {
      await this.page.waitForFunction((k: string, v: string | null) => localStorage.getItem(k) === v, { timeout: 5000 }, key, value);
    } catch {
      throw new Error(`${key} is ${JSON.stringify(await this.stored(key))}, expected ${JSON.stringify(value)}`);
    }
  }

  /** Presses a key with Control (and Shift) held. */
  async pressCtrl(key: string, shift = false): Promise<void> {
    const keyboard = this.page.keyboard;
    await keyboard.down("Control");
    if (shift) await keyboard.down("Shift");
    await keyboard.press(key as any);
    if (shift) await keyboard.up("Shift");
    await keyboard.up("Control");
  }
}

/**
 * Opens the interface in a fresh context with a fake host set up from `config`, and waits
 * until the session has started (the page listens for closing the window). `probe`, a
 * script, runs in the page before the interface, to watch it from its first frame.
 */
export async function openApp(browser: Browser, url: string, config: FakeHostConfig = {}, probe?: string): Promise<AppPage> {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (config.userAgent) await page.setUserAgent(config.userAgent);
  const source = await readFile(FAKE_HOST, "utf8");
  await page.evaluateOnNewDocument(`(${source.trim().replace(/;$/, "")})(${JSON.stringify(config)});`);
  if (probe) await page.evaluateOnNewDocument(probe);
  await page.goto(url);
  await page.waitForFunction(() => (window as any).__fakeHost?.listened.has("close-requested"), { timeout: 10000 });
  return new AppPage(page, context);
}

/**
 * Sets up the calling test file: one server and one browser for the file, a fresh page
 * per test closed after it. Returns the function that opens the interface for a test.
 */
export function useAppPages(): (config?: FakeHostConfig, probe?: string) => Promise<AppPage> {
  let browser: Browser | undefined;
  let server: Awaited<ReturnType<typeof serveDist>> | undefined;
  let current: AppPage | undefined;

  beforeAll(async () => {
    server = await serveDist();
    browser = await launchChromium();
  });
  afterEach(async () => {
    await current?.close();
    current = undefined;
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  return async (config = {}, probe) => {
    current = await openApp(browser!, server!.url, config, probe);
    return current;
  };
}
