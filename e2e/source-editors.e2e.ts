import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { cursorToEnd, editorText, pressWithControl, secondLaunch, tabState, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();
const CODE = ".editor-wrapper .code-editor-container .cm-content";

// The program's own engine runs the code editor, its languages and the formatters.
describe("the code editor in the program", () => {
  it("highlights, takes typing, formats JSON and saves it", async () => {
    const path = join(session.sandbox.docs, "data.json");
    writeFileSync(path, '{"n":12345678901234567890,"s":"x"}');
    const app = await session.start({ args: [path] });
    await app.page.waitForSelector(CODE, { timeout: 20_000 });
    await waitFor("the file's text", async () => (await editorText(app.page)) === '{"n":12345678901234567890,"s":"x"}');
    expect(await app.page.$$eval(`${CODE} .tok-number`, (n) => n.map((e) => e.textContent))).toEqual(["12345678901234567890"]);

    await pressWithControl(app.page, "F", true);
    await waitFor("the formatted text", async () => (await editorText(app.page)) === '{\n  "n": 12345678901234567890,\n  "s": "x"\n}');
    await cursorToEnd(app.page);
    await app.page.keyboard.type(" ");
    await pressWithControl(app.page, "s");
    await waitFor("the saved file", () => readFileSync(path, "utf8") === '{\n  "n": 12345678901234567890,\n  "s": "x"\n} ');
  });

  it("formats YAML through its loader, and keeps YAML with a comment", async () => {
    const plain = join(session.sandbox.docs, "plain.yaml");
    const commented = join(session.sandbox.docs, "commented.yaml");
    writeFileSync(plain, "list:\n    - 'a'\n    - b\n");
    writeFileSync(commented, "# note\nkey:   value\n");
    const app = await session.start({ args: [plain] });
    await app.page.waitForSelector(CODE, { timeout: 20_000 });
    await waitFor("the file's text", async () => (await editorText(app.page)) === "list:\n    - 'a'\n    - b\n");
    await pressWithControl(app.page, "F", true);
    await waitFor("the formatted text", async () => (await editorText(app.page)) === "list:\n  - a\n  - b\n");

    await secondLaunch(session.sandbox, [commented], session.sandbox.docs);
    await waitFor("the second file", async () => (await tabState(app.page)).active === "commented.yaml");
    await waitFor("its text", async () => (await editorText(app.page)) === "# note\nkey:   value\n");
    await pressWithControl(app.page, "F", true);
    await app.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent?.includes("YAML"), { timeout: 10_000 });
    expect(await editorText(app.page)).toBe("# note\nkey:   value\n");
  });
});
