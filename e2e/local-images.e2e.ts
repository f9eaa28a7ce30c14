// Pictures stored beside a document, or anywhere on the disk, shown in the WYSIWYG
// editor through the host, and everything else of the disk kept out of reach.
import { mkdirSync, readFileSync, symlinkSync, truncateSync, utimesSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import {
  answerDialogs,
  dialogLog,
  focusAnotherWindow,
  focusWindowOf,
  pressWithControl,
  invokeHost,
  probeFromSandboxedFrame,
  quietPeriod,
  secondLaunch,
  tabState,
  waitFor,
  type Quillora,
} from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

/** A picture of one colour and the given size, encoded by the program's own web view. */
async function picture(page: Page, type: "png" | "jpeg", width: number, height: number): Promise<Buffer> {
  const url = await page.evaluate(
    (type, width, height) => {
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext("2d")!;
      context.fillStyle = "#3a7";
      context.fillRect(0, 0, width, height);
      return canvas.toDataURL(`image/${type}`);
    },
    type,
    width,
    height,
  );
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}

const svg = (width: number, height: number) =>
  `<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}"><rect width="100%" height="100%" fill="teal"/></svg>\n`;

function put(path: string, content: string | Buffer): string {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, content);
  return path;
}

/** The host's address of a picture, as the editor asks for it. */
const pictureAddress = (path: string) => `quillora://app/local-image/${encodeURIComponent(path)}`;

interface Shown {
  alt: string;
  width: number;
  height: number;
}

/** The editor's images by alt text once each has loaded or failed; a failed one is 0 × 0. */
async function shownPictures(page: Page, count: number): Promise<Record<string, Shown>> {
  const shown = await waitFor(`${count} pictures to load or fail`, () =>
    page.evaluate((count) => {
      const images = [...document.querySelectorAll<HTMLImageElement>(".editor-content .ProseMirror img:not(.ProseMirror-separator)")];
      // A picture gets its alt text and address only once the document's text is drawn;
      // an image without an address counts as complete before that.
      if (images.length !== count || images.some((image) => !image.hasAttribute("alt") || !image.complete)) return undefined;
      return images.map((image) => ({ alt: image.alt, width: image.naturalWidth, height: image.naturalHeight }));
    }, count),
  );
  return Object.fromEntries(shown.map((image) => [image.alt, image]));
}

/** Opens a file as a second launch does, so that no input goes through the debugging protocol. */
async function openByLaunch(app: Quillora, path: string): Promise<void> {
  await secondLaunch(session.sandbox, [path], session.sandbox.docs);
  await waitFor("the document's tab", async () => (await tabState(app.page)).active === path.split("/").pop());
}

describe("pictures of a document", () => {
  it("shows pictures named relative, absolute, by file URL and percent-encoded at their natural sizes, and saves the document unchanged but for the edit", async () => {
    const { docs, home } = session.sandbox;
    const app = await session.start();
    const notes = join(docs, "notes");
    put(join(notes, "images/flow.png"), await picture(app.page, "png", 30, 20));
    put(join(notes, "사진 폴더/写真 1.jpg"), await picture(app.page, "jpeg", 40, 24));
    put(join(docs, "shared/logo.svg"), svg(64, 32));
    const wide = put(join(home, "pictures/wide picture.png"), await picture(app.page, "png", 50, 10));
    const vector = put(join(home, "vectors/벡터.svg"), svg(12, 48));
    const markdown = [
      "# Pictures",
      "",
      "Relative ![flow](images/flow.png) and ![dot](./images/flow.png \"Flow chart\") here.",
      "",
      "Encoded ![encoded](%EC%82%AC%EC%A7%84%20%ED%8F%B4%EB%8D%94/%E5%86%99%E7%9C%9F%201.jpg)",
      "",
      "Verbatim ![verbatim](<사진 폴더/写真 1.jpg>)",
      "",
      "Up ![up](../shared/logo.svg)",
      "",
      `Absolute ![absolute](<${wide}>)`,
      "",
      `File URL ![file](${pathToFileURL(vector).href})`,
      "",
      "The end.",
      "",
    ].join("\n");
    const path = put(join(notes, "pictures.md"), markdown);
    await openByLaunch(app, path);

    expect(await shownPictures(app.page, 7)).toEqual({
      flow: { alt: "flow", width: 30, height: 20 },
      dot: { alt: "dot", width: 30, height: 20 },
      encoded: { alt: "encoded", width: 40, height: 24 },
      verbatim: { alt: "verbatim", width: 40, height: 24 },
      up: { alt: "up", width: 64, height: 32 },
      absolute: { alt: "absolute", width: 50, height: 10 },
      file: { alt: "file", width: 12, height: 48 },
    });

    await app.page.evaluate(() => {
      const last = [...document.querySelectorAll(".editor-content .ProseMirror p")].find((p) => p.textContent === "The end.")!;
      const range = document.createRange();
      range.selectNodeContents(last);
      range.collapse(false);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
    });
    await app.page.keyboard.type(" Really.");
    await waitFor("the modified mark", async () => (await tabState(app.page)).modified.length === 1);
    await pressWithControl(app.page, "s");

    await waitFor("the saved file", () => readFileSync(path, "utf8") === markdown.replace("The end.", "The end. Really."));
  });

  it("shows no bytes of anything but a picture file, whoever asks", async () => {
    const { docs, home } = session.sandbox;
    const app = await session.start();
    const notes = join(docs, "a/b/notes");
    const control = put(join(notes, "control.png"), await picture(app.page, "png", 16, 8));
    const key = put(join(home, ".ssh/id_rsa"), "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk=\n");
    put(join(notes, "secret.txt"), "the secret\n");
    symlinkSync(join(notes, "secret.txt"), join(notes, "secret.png"));
    put(join(notes, "text.png"), "plain text with a picture's name\n");
    mkdirSync(join(notes, "folder.png"));
    const huge = put(join(notes, "huge.png"), readFileSync(control));
    truncateSync(huge, 50 * 1024 * 1024 + 1);
    const path = put(
      join(notes, "probe.md"),
      [
        "![control](control.png)",
        "![passwd](/etc/passwd)",
        "![up](../../../../../../../../../../etc/passwd)",
        "![tilde](~/.ssh/id_rsa)",
        `![key](${key})`,
        `![key url](${pathToFileURL(key).href})`,
        "![symlink](secret.png)",
        "![text](text.png)",
        "![folder](folder.png)",
        "![huge](huge.png)",
        "![missing](missing.png)",
        "",
      ].join("\n\n"),
    );
    await openByLaunch(app, path);

    const shown = await shownPictures(app.page, 11);
    expect(shown.control).toEqual({ alt: "control", width: 16, height: 8 });
    const refused = Object.values(shown).filter((image) => image.alt !== "control");
    expect(refused.filter((image) => image.width !== 0 || image.height !== 0)).toEqual([]);

    // Read directly by the interface document: the picture, and nothing of the others.
    const read = (address: string) =>
      app.page.evaluate(
        (address) =>
          new Promise<string>((resolve) => {
            const request = new XMLHttpRequest();
            request.open("GET", address);
            request.responseType = "arraybuffer";
            request.onload = () => resolve(`${request.status}:${(request.response as ArrayBuffer).byteLength}`);
            request.onerror = () => resolve("refused");
            request.send();
          }),
        address,
      );
    expect(await read(pictureAddress(control))).toBe(`200:${readFileSync(control).length}`);
    for (const target of ["/etc/passwd", key, join(notes, "secret.png"), join(notes, "folder.png"), huge, "/dev/zero"]) {
      expect(await read(pictureAddress(target)), target).toBe("refused");
    }

    // A sandboxed frame, as the HTML preview's, shows images but not the disk's. Its page
    // is inline, which the interface's policy forbids; lift it to test the host's own check.
    await app.page.setBypassCSP(true);
    const fromFrame = await probeFromSandboxedFrame(
      app.page,
      "allow-scripts",
      `const load = (src) => new Promise((done) => { const image = new Image(); image.onload = () => done(image.naturalWidth); image.onerror = () => done("refused"); image.src = src; });
      Promise.all([load(${JSON.stringify(pictureAddress(control))}), load("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='5' height='5'/%3E")])
        .then(([local, inline]) => parent.postMessage({ probe: { local, inline } }, "*"));`,
    );
    expect(fromFrame).toEqual({ local: "refused", inline: 5 });

    // Another window (the fallback browser window for links) cannot reach it either.
    const html = `<title>probe</title><script>
      const image = new Image();
      image.onload = () => (document.title = "loaded");
      image.onerror = () => (document.title = "refused");
      image.src = ${JSON.stringify(pictureAddress(control))};
    </script>`;
    const server = createServer((_, response) => response.end(html));
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address() as AddressInfo;
    try {
      await invokeHost(app.page, "window_open_fallback", { url: `http://127.0.0.1:${port}/` });
      const fallback = await waitFor("the fallback window", async () =>
        (await app.browser.pages()).find((p) => p.url().startsWith(`http://127.0.0.1:${port}`)),
      );
      expect(await waitFor("its probe", async () => ((await fallback.title()) === "probe" ? undefined : fallback.title()))).toBe("refused");
    } finally {
      server.close();
    }
  });

  it("never opens an SVG picture as a document, where its script would run", async () => {
    const app = await session.start();
    const drawing = put(
      join(session.sandbox.docs, "drawing.svg"),
      `<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><script>parent.postMessage({ svgRan: true }, "*")</script></svg>`,
    );
    const outcome = await app.page.evaluate((address) => {
      return new Promise<string>((resolve) => {
        addEventListener("message", (event) => {
          if (event.data && event.data.svgRan) resolve("ran");
        });
        const image = new Image();
        image.onload = () => {
          const frame = document.createElement("iframe");
          frame.src = address;
          document.body.appendChild(frame);
          const object = document.createElement("object");
          object.data = address;
          document.body.appendChild(object);
          resolve("shown as an image");
        };
        image.onerror = () => resolve("not shown");
        image.src = address;
      });
    }, pictureAddress(drawing));
    expect(outcome).toBe("shown as an image");
    // Nothing to wait for when the script does not run.
    await quietPeriod(1000);
    expect(await app.page.evaluate(() => [...document.querySelectorAll("iframe")].map((f) => f.contentDocument?.URL))).toEqual(["about:blank"]);
  });
});

describe("pictures that change", () => {
  it("loads a picture changed on disk when the document is read again or F5 is pressed, and follows Save As to another folder", async () => {
    const { docs } = session.sandbox;
    const app = await session.start();
    const first = join(docs, "first");
    const second = join(docs, "second");
    put(join(first, "images/p.png"), await picture(app.page, "png", 10, 10));
    put(join(second, "images/p.png"), await picture(app.page, "png", 20, 20));
    const path = put(join(first, "doc.md"), "Picture ![p](images/p.png)\n");
    await openByLaunch(app, path);
    expect((await shownPictures(app.page, 1)).p.width).toBe(10);

    // Changed on disk together with the document, which is read again on the way back.
    put(join(first, "images/p.png"), await picture(app.page, "png", 11, 11));
    writeFileSync(path, "Picture ![p](images/p.png) again\n");
    const later = new Date(Date.now() + 5000);
    utimesSync(path, later, later);
    answerDialogs(session.sandbox, ["Yes"]);
    await focusAnotherWindow();
    await app.page.waitForFunction(() => !document.hasFocus());
    focusWindowOf(app);
    await waitFor("the question", () => dialogLog(session.sandbox).some((d) => d.title === "외부 변경 감지"));
    await waitFor("the new picture", async () => (await shownPictures(app.page, 1)).p.width === 11);

    // Saved into another folder: the picture beside the new file shows.
    answerDialogs(session.sandbox, [join(second, "doc.md")]);
    await pressWithControl(app.page, "S", true);
    await waitFor("the picture of the new folder", async () => (await shownPictures(app.page, 1)).p.width === 20);

    // Changed on disk alone: F5 loads it again.
    put(join(second, "images/p.png"), await picture(app.page, "png", 21, 21));
    await app.page.keyboard.press("F5");
    await waitFor("the changed picture", async () => (await shownPictures(app.page, 1)).p.width === 21);
  });
});
