import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import {
  answerDialogs,
  editorText,
  invokeHost,
  secondLaunch,
  tabState,
  waitFor,
  windowTones,
  type LaunchOptions,
} from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();
const start = (options?: LaunchOptions) => session.start(options);

describe("starting with a file", () => {
  it("shows the file named on the command line in the only tab and names the window after it", async () => {
    writeFileSync(join(session.sandbox.docs, "notes.md"), "# Notes\n\nfirst line\n");
    const app = await start({ args: ["notes.md"] });

    await waitFor("the file's text", async () => (await editorText(app.page)) === "Notes\nfirst line");
    expect(await tabState(app.page)).toMatchObject({ names: ["notes.md"], active: "notes.md", modified: [] });
    const info = await invokeHost<{ title: string; width: number; height: number }>(app.page, "window_info");
    expect(info.title).toBe("notes.md - Quillora");
    expect(await invokeHost(app.page, "get_cli_file_path")).toBe("notes.md");
  });

  it("names the window after a missing file but opens no tab for it", async () => {
    const app = await start({ args: ["missing.md"] });

    expect(await invokeHost(app.page, "get_cli_file_path")).toBeNull();
    expect((await invokeHost<{ title: string }>(app.page, "window_info")).title).toBe("missing.md - Quillora");
    expect((await tabState(app.page)).names).toEqual(["Untitled"]);
  });

  it("starts with one untitled tab and the plain title without an argument", async () => {
    const app = await start();

    expect((await invokeHost<{ title: string }>(app.page, "window_info")).title).toBe("Quillora");
    expect(await tabState(app.page)).toMatchObject({ names: ["Untitled"], active: "Untitled" });
  });
});

describe("drawing the window", () => {
  // Where OpenGL would run on a graphics device rather than be emulated on the CPU.
  const graphicsDevice = existsSync("/dev/dri") || existsSync("/dev/nvidiactl");

  const startWithNotes = async () => {
    writeFileSync(join(session.sandbox.docs, "notes.md"), "# Notes\n\n" + "A line of text that the window must show.\n\n".repeat(12));
    const app = await start({ args: ["notes.md"] });
    await waitFor("the file's text", async () => (await editorText(app.page)).startsWith("Notes\nA line of text"));
    return app;
  };

  it("shows the document on the screen: dark letters on light paper", async () => {
    const app = await startWithNotes();
    let tones = { dark: 0, light: 0 };
    await waitFor("the document drawn on the screen", () => {
      tones = windowTones(app);
      return tones.dark > 3000 && tones.light > 200_000;
    }).catch(() => {
      throw new Error(`The window shows ${tones.dark} dark and ${tones.light} light pixels`);
    });
  });

  it.skipIf(graphicsDevice)("without a graphics device draws without loading an emulated OpenGL", async () => {
    const app = await startWithNotes();
    const libraries = readFileSync(`/proc/${app.process.pid}/maps`, "utf8");
    expect(libraries).not.toMatch(/libLLVM|_dri\.so|libGLX_mesa/);
  });
});

describe("a second launch", () => {
  it("hands its file to the running window, judged from the running window's folder, and ends", async () => {
    writeFileSync(join(session.sandbox.docs, "later.md"), "handed over");
    const app = await start({ cwd: session.sandbox.docs });

    // The second launch runs elsewhere: later.md only exists relative to the first one.
    const exitCode = await secondLaunch(session.sandbox, ["later.md"], session.sandbox.root);

    expect(exitCode).toBe(0);
    await waitFor("the handed-over file", async () => (await tabState(app.page)).active === "later.md");
    // The Markdown editor is built a moment after its tab appears.
    await waitFor("the handed-over text", async () => (await editorText(app.page)) === "handed over");
    expect(app.process.exitCode).toBeNull();
  });
});

describe("restarting", () => {
  it("restores the open files and the active tab, and reads their texts from disk", async () => {
    const first = join(session.sandbox.docs, "first.md");
    const second = join(session.sandbox.docs, "second.md");
    writeFileSync(first, "one");
    writeFileSync(second, "two");
    const app = await start();
    answerDialogs(session.sandbox, [[first, second]]);
    await app.page.keyboard.down("Control");
    await app.page.keyboard.press("o");
    await app.page.keyboard.up("Control");
    await waitFor("both files", async () => (await tabState(app.page)).names.length === 2);
    await app.page.click(".tabbar-tab:nth-child(1)");
    await waitFor("first.md active", async () => (await tabState(app.page)).active === "first.md");
    writeFileSync(first, "one, changed while closed");

    app.requestClose();
    expect(await app.exited).toBe(0);
    const again = await start();

    await waitFor("the restored text", async () => (await editorText(again.page)) === "one, changed while closed");
    expect(await tabState(again.page)).toMatchObject({ names: ["first.md", "second.md"], active: "first.md" });
  });

  it("keeps what the interface stored when the program is ended by SIGTERM", async () => {
    const app = await start();
    await app.page.evaluate(() => localStorage.setItem("quillora_probe", "kept"));

    app.process.kill("SIGTERM");
    expect(await app.exited).toBe(0);
    const again = await start();

    expect(await again.page.evaluate(() => localStorage.getItem("quillora_probe"))).toBe("kept");
  });
});
