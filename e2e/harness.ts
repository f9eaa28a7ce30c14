// Starts the real program under the current X display with its remote-debugging port
// open, and drives its page with puppeteer-core. Every run gets its own home, data,
// runtime and dialog-script files, so runs never share settings or the instance socket.
import { spawn, execFileSync, type ChildProcess } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer, { type Browser, type Page } from "puppeteer-core";

export const repoRoot = fileURLToPath(new URL("..", import.meta.url));
export const binary = join(repoRoot, "build/host/quillora");

/** A folder shared by the launches of one test: the user's home, data and runtime dirs. */
export interface Sandbox {
  root: string;
  home: string;
  /** Where test documents go. */
  docs: string;
  runtimeDir: string;
  dialogScript: string;
}

export function makeSandbox(): Sandbox {
  const root = mkdtempSync(join(tmpdir(), "quillora-e2e-"));
  const sandbox = {
    root,
    home: join(root, "home"),
    docs: join(root, "docs"),
    runtimeDir: join(root, "run"),
    dialogScript: join(root, "dialogs.json"),
  };
  for (const dir of [sandbox.home, sandbox.docs, sandbox.runtimeDir]) mkdirSync(dir, { mode: 0o700 });
  writeFileSync(sandbox.dialogScript, "[]");
  return sandbox;
}

export function removeSandbox(sandbox: Sandbox): void {
  rmSync(sandbox.root, { recursive: true, force: true });
}

/** The environment a launch runs with inside the sandbox. */
export function sandboxEnv(sandbox: Sandbox, extra: Record<string, string> = {}): NodeJS.ProcessEnv {
  return {
    ...process.env,
    HOME: sandbox.home,
    XDG_DATA_HOME: join(sandbox.home, ".local/share"),
    XDG_CONFIG_HOME: join(sandbox.home, ".config"),
    XDG_CACHE_HOME: join(sandbox.home, ".cache"),
    XDG_RUNTIME_DIR: sandbox.runtimeDir,
    QUILLORA_TEST_DIALOG_SCRIPT: sandbox.dialogScript,
    QTWEBENGINE_DISABLE_SANDBOX: "1",
    ...extra,
  };
}

async function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => (typeof address === "object" && address ? resolvePort(address.port) : reject(new Error("no port"))));
    });
  });
}

async function waitFor<T>(what: string, probe: () => Promise<T | undefined> | T | undefined, timeoutMs = 20_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let lastError: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false) return value;
    } catch (error) {
      lastError = error;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`Timed out waiting for ${what}${lastError ? `: ${String(lastError)}` : ""}`);
}

export { waitFor };

/** Lets time pass, for checking that something did not happen (there is no event to wait for). */
export function quietPeriod(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, ms));
}

export interface Quillora {
  process: ChildProcess;
  browser: Browser;
  page: Page;
  /** Everything the program printed, for failure messages. */
  output: () => string;
  /** Resolves with the exit code once the process has ended. */
  exited: Promise<number | null>;
  /** Asks the window to close as its title bar's close button does. */
  requestClose: () => void;
  /** Disconnects and ends the process if it still runs. */
  stop: () => Promise<void>;
}

export interface LaunchOptions {
  args?: string[];
  cwd?: string;
  env?: Record<string, string>;
}

/** Starts the program and waits until its interface has painted. */
export async function launch(sandbox: Sandbox, options: LaunchOptions = {}): Promise<Quillora> {
  const port = await freePort();
  const child = spawn(binary, options.args ?? [], {
    cwd: options.cwd ?? sandbox.docs,
    env: sandboxEnv(sandbox, { QTWEBENGINE_REMOTE_DEBUGGING: String(port), ...options.env }),
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout!.on("data", (d) => (output += d));
  child.stderr!.on("data", (d) => (output += d));
  const exited = new Promise<number | null>((r) => child.on("exit", (code) => r(code)));

  let browser: Browser | undefined;
  try {
    browser = await waitFor("the remote-debugging port", async () => {
      if (child.exitCode !== null) throw new Error(`the program ended with ${child.exitCode}:\n${output}`);
      // A wait for a selector is one protocol call lasting as long as the wait: the protocol's
      // own limit (three minutes) must not end a wait a test gives longer on a busy machine.
      return puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null, protocolTimeout: 600_000 });
    });
    const page = await waitFor("the interface page", async () => {
      const pages = await browser!.pages();
      return pages.find((p) => p.url().startsWith("quillora://app"));
    });
    await page.waitForSelector(".app", { timeout: 20_000 });
    const connected = browser;
    return {
      process: child,
      browser: connected,
      page,
      output: () => output,
      exited,
      requestClose: () => closeWindowOf(child.pid!),
      stop: async () => {
        await connected.disconnect().catch(() => undefined);
        if (child.exitCode === null) {
          child.kill("SIGTERM");
          await exited;
        }
      },
    };
  } catch (error) {
    await browser?.disconnect().catch(() => undefined);
    child.kill("SIGKILL");
    throw new Error(`${String(error)}\n--- program output ---\n${output}`);
  }
}

/** Runs a second launch in the same sandbox and returns its exit code. */
export function secondLaunch(sandbox: Sandbox, args: string[], cwd: string): Promise<number | null> {
  const child = spawn(binary, args, { cwd, env: sandboxEnv(sandbox), stdio: "ignore" });
  return new Promise((r) => child.on("exit", (code) => r(code)));
}

const builtTools = new Map<string, string>();

// The X11 helper `name` of e2e/tools, compiled on first use.
function x11Tool(name: string): string {
  let tool = builtTools.get(name);
  if (!tool) {
    tool = join(mkdtempSync(join(tmpdir(), "quillora-tools-")), name);
    execFileSync("gcc", ["-O1", "-o", tool, join(repoRoot, `e2e/tools/${name}.c`), "-lX11"]);
    builtTools.set(name, tool);
  }
  return tool;
}

function closeWindowOf(pid: number): void {
  const ids = execFileSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid), "--name", "Quillora"])
    .toString()
    .trim()
    .split("\n");
  for (const id of ids) execFileSync(x11Tool("closewindow"), [id]);
}

/** How many pixels of the program's window the screen shows dark, and how many light. */
export function windowTones(quillora: Quillora): { dark: number; light: number } {
  const [dark, light] = execFileSync(x11Tool("windowtones"), [mainWindowOf(quillora)]).toString().trim().split(" ").map(Number);
  return { dark, light };
}

/** Queues answers for the next native dialogs (a label, a path, a list of paths or null). */
export function answerDialogs(sandbox: Sandbox, answers: unknown[]): void {
  writeFileSync(sandbox.dialogScript, JSON.stringify(answers));
}

export interface DialogRecord {
  op: string;
  title?: string;
  message?: string;
  buttons?: unknown;
  filters?: unknown;
}

/** The dialogs asked so far, in order. */
export function dialogLog(sandbox: Sandbox): DialogRecord[] {
  const file = sandbox.dialogScript + ".log";
  if (!existsSync(file)) return [];
  return readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => line.trim())
    .map((line) => JSON.parse(line) as DialogRecord);
}

/** Presses `key` with Control held, and Shift too when `shift`. */
export async function pressWithControl(page: Page, key: string, shift = false): Promise<void> {
  await page.keyboard.down("Control");
  if (shift) await page.keyboard.down("Shift");
  await page.keyboard.press(key as never);
  if (shift) await page.keyboard.up("Shift");
  await page.keyboard.up("Control");
}

/**
 * Runs `script` in a frame inside the interface document, sandboxed with `sandbox`, and
 * gives what the script posts to its parent as `{ probe }`. The frame's page is inline,
 * which the interface's own policy forbids: a caller lifts it (setBypassCSP) so that the
 * host's own checks are what is tested.
 */
export function probeFromSandboxedFrame<T>(page: Page, sandbox: string, script: string): Promise<T> {
  return page.evaluate(
    (sandbox, script) =>
      new Promise<T>((resolveProbe) => {
        addEventListener("message", (event) => {
          if (event.data && event.data.probe) resolveProbe(event.data.probe);
        });
        const frame = document.createElement("iframe");
        frame.setAttribute("sandbox", sandbox);
        frame.srcdoc = `<script>${script}</script>`;
        document.body.appendChild(frame);
      }),
    sandbox,
    script,
  ) as Promise<T>;
}

/** Calls a host operation from the interface document, as the interface itself does. */
export async function invokeHost<T = unknown>(page: Page, op: string, args: object = {}): Promise<T> {
  return page.evaluate(
    (op, args) =>
      new Promise((resolveCall, reject) => {
        const id = 1_000_000 + Math.floor(Math.random() * 1_000_000);
        const onMessage = (event: MessageEvent) => {
          const data = event.data;
          if (!data || data.quillora !== "response" || data.id !== id) return;
          window.removeEventListener("message", onMessage);
          if (data.ok) resolveCall(data.result);
          else reject(new Error(data.error));
        };
        window.addEventListener("message", onMessage);
        window.postMessage({ quillora: "request", id, op, args }, location.origin);
      }),
    op,
    args,
  ) as Promise<T>;
}

/** Clicks the entry labelled `label` of the menu at `index` (0 File … 3 Settings). */
export async function chooseMenuItem(app: Quillora, index: number, label: string): Promise<void> {
  const triggers = await app.page.$$(".menubar .menu-trigger");
  await triggers[index].click();
  await app.page.waitForSelector(".menu-dropdown");
  const items = await app.page.$$(".menu-dropdown .menu-item");
  for (const item of items) {
    if ((await item.$eval(".menu-item-label", (l) => l.textContent)) === label) return item.click();
  }
  throw new Error(`No entry "${label}" in menu ${index}`);
}

/** The names on the tab bar, in order, and the active one. */
export async function tabState(page: Page): Promise<{ names: string[]; active: string | null; modified: string[] }> {
  return page.evaluate(() => {
    const tabs = [...document.querySelectorAll(".tabbar-tab")];
    const name = (tab: Element) => tab.querySelector(".tabbar-tab-name")?.textContent ?? "";
    return {
      names: tabs.map(name),
      active: tabs.filter((t) => t.classList.contains("active")).map(name)[0] ?? null,
      modified: tabs.filter((t) => t.querySelector(".tabbar-tab-dot")).map(name),
    };
  });
}

/** The active tab's editor that takes typing: the plain text area, the code editor or the WYSIWYG document. */
export const EDITOR_FIELD = ".editor-wrapper textarea, .editor-wrapper .cm-content, .editor-wrapper .ProseMirror";

/**
 * The text shown by the active editor: a text area's value, the code editor's text, or the WYSIWYG document's
 * top-level blocks one per line, without the empty paragraph that editor keeps at the end.
 */
export async function editorText(page: Page): Promise<string> {
  return page.evaluate(() => {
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
  });
}

/**
 * Puts the cursor at the end of the active editor's text, whichever view it is.
 * The WYSIWYG editor is built after its tab appears, so this waits for it.
 */
export async function cursorToEnd(page: Page): Promise<void> {
  await page.waitForSelector(EDITOR_FIELD, { timeout: 10_000 });
  await page.focus(EDITOR_FIELD);
  await page.evaluate(() => {
    const area = document.querySelector(".editor-wrapper textarea") as HTMLTextAreaElement | null;
    if (area) {
      area.setSelectionRange(area.value.length, area.value.length);
      return;
    }
    const code = document.querySelector(".editor-wrapper .cm-content") as any;
    if (code) {
      const view = code.cmTile.root.view;
      view.dispatch({ selection: { anchor: view.state.doc.length } });
      return;
    }
    const blocks = [...document.querySelector(".editor-wrapper .ProseMirror")!.children].filter((b) => b.textContent !== "");
    const last = blocks[blocks.length - 1];
    if (!last) return;
    const range = document.createRange();
    range.selectNodeContents(last);
    range.collapse(false);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  });
}

function xdotool(...args: string[]): string {
  return execFileSync("xdotool", args).toString().trim();
}

/** Drags files from another program's window and drops them on the middle of the program's window. */
export async function dropFiles(quillora: Quillora, paths: string[]): Promise<void> {
  const source = spawn(join(repoRoot, "build/e2e/tools/dragsource"), paths, { stdio: ["ignore", "pipe", "inherit"] });
  const states: string[] = [];
  source.stdout!.on("data", (d) => states.push(...d.toString().trim().split("\n")));
  const exited = new Promise<void>((r) => source.on("exit", () => r()));
  try {
    await waitFor("the drag source to be ready", () => states.includes("ready"));
    // Found by its process: another test's window may carry the same title.
    const sourceWindow = xdotool("search", "--onlyvisible", "--pid", String(source.pid), "--name", "^dragsource$").split("\n")[0];
    const from = windowGeometry(sourceWindow);
    const to = windowGeometry(mainWindowOf(quillora));
    const start = { x: from.x + from.width / 2, y: from.y + from.height / 2 };
    const end = { x: to.x + to.width / 2, y: to.y + to.height / 2 };
    xdotool("mousemove", String(start.x), String(start.y), "mousedown", "1");
    await waitFor("the drag to start", () => states.includes("dragging"), 5_000);
    // The drag protocol needs a series of moves, each answered by the target, before a drop.
    for (let step = 1; step <= 12; step++) {
      const x = Math.round(start.x + ((end.x - start.x) * step) / 12);
      const y = Math.round(start.y + ((end.y - start.y) * step) / 12);
      xdotool("mousemove", String(x), String(y));
      await quietPeriod(60);
    }
    xdotool("mousemove", String(end.x + 1), String(end.y + 1));
    await quietPeriod(300);
    xdotool("mouseup", "1");
    await waitFor("the drop", () => states.includes("dropped"), 10_000);
    await exited;
  } finally {
    if (source.exitCode === null) source.kill();
  }
}

function windowGeometry(window: string): { x: number; y: number; width: number; height: number } {
  const fields = Object.fromEntries(
    xdotool("getwindowgeometry", "--shell", window)
      .split("\n")
      .map((line) => line.split("="))
      .map(([key, value]) => [key, Number(value)]),
  );
  return { x: fields.X, y: fields.Y, width: fields.WIDTH, height: fields.HEIGHT };
}

function mainWindowOf(quillora: Quillora): string {
  return xdotool("search", "--onlyvisible", "--pid", String(quillora.process.pid), "--name", "Quillora").split("\n")[0];
}

let otherWindow: ChildProcess | undefined;

/** Gives the keyboard focus to a window of another program (started once, ended with the test process). */
export async function focusAnotherWindow(): Promise<void> {
  if (!otherWindow) {
    otherWindow = spawn(join(repoRoot, "build/e2e/tools/dragsource"), [], { stdio: "ignore" });
    process.on("exit", () => otherWindow?.kill());
  }
  const id = await waitFor("another program's window", () => {
    const found = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^dragsource$"], { stdio: "pipe" });
    return found.toString().trim().split("\n")[0] || undefined;
  });
  xdotool("windowfocus", "--sync", id);
}

/** Gives the keyboard focus back to the program's window. */
export function focusWindowOf(quillora: Quillora): void {
  xdotool("windowfocus", "--sync", mainWindowOf(quillora));
}
