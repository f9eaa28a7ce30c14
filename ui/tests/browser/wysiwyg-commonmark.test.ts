// Every example of the CommonMark specification goes through the real editor: opened from
// disk, edited after its last block (a paragraph added), saved with Ctrl+S. What was written
// must hold the example byte for byte, since the edit did not touch it, and mean what the
// example and the added paragraph mean, by the independent round-trip check.
import { tests as commonMarkExamples } from "commonmark-spec";
import { afterAll, describe, expect, it } from "vitest";
import { checkRoundTrip } from "../../editing/wysiwyg/fidelity/check/roundTripCheck";
import { useAppPages, type AppPage } from "./harness";

const start = useAppPages();

/** The paragraph the test adds; a word no example holds. */
const ADDED = "Qzv8";

// The specification shows tabs as arrows.
const examples = commonMarkExamples.map((example) => ({ number: example.number, markdown: example.markdown.replace(/→/g, "\t") }));

/**
 * Examples whose text the editor cannot leave alone, with the reason: the added paragraph
 * would be read into the example's last block, so that block is written anew.
 */
const WRITTEN_ANEW = new Map<number, string>([]);

const pathOf = (number: number) => `/commonmark/example-${String(number).padStart(3, "0")}.md`;

/** Opens the example from disk, adds a paragraph after its last block, saves, closes the tab, and gives what was written. */
async function editAndSave(app: AppPage, number: number, saved: number): Promise<string> {
  const path = pathOf(number);
  const name = path.slice(path.lastIndexOf("/") + 1);
  // The file fills the blank tab left by the last one closed, whose editor is then made
  // anew: the blank tab's editor is marked so as not to be typed into.
  await app.page.waitForFunction(
    () => document.querySelector(".tabbar-tab.active .tabbar-tab-name")?.textContent === "Untitled" && document.querySelector(".editor-content .ProseMirror[contenteditable=true]"),
    { timeout: 15000 },
  );
  await app.page.evaluate(() => document.querySelector(".editor-content .ProseMirror")!.setAttribute("data-replaced", ""));
  await app.emit("open-file", path);
  await app.page.waitForFunction(
    (tab: string) =>
      document.querySelector(".tabbar-tab.active .tabbar-tab-name")?.textContent === tab &&
      document.querySelector(".editor-content .ProseMirror[contenteditable=true]:not([data-replaced])"),
    { timeout: 15000 },
    name,
  );
  await app.page.focus(".editor-content .ProseMirror");
  await app.pressCtrl("End");
  // The editor keeps an empty paragraph after a last block that is not a paragraph or a
  // heading; the paragraph is typed there, or else after the last block.
  const endsEmpty = await app.page.evaluate(() => document.querySelector(".editor-content .ProseMirror")!.lastElementChild!.textContent === "");
  if (!endsEmpty) await app.page.keyboard.press("Enter");
  await app.page.keyboard.type(ADDED);
  let written = "";
  for (let save = 1; save <= 3 && !written.trimEnd().endsWith(ADDED); save++) {
    await app.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
    await app.pressCtrl("s");
    written = (await app.waitForCalls("fs_write_text_file", saved + save))[saved + save - 1].args.contents;
  }
  await app.pressCtrl("w");
  await app.page.waitForFunction((tab: string) => ![...document.querySelectorAll(".tabbar-tab-name")].some((element) => element.textContent === tab), { timeout: 15000 }, name);
  return written;
}

interface Outcome {
  number: number;
  faults: string[];
  byteIdentical: boolean;
}

const outcomes: Outcome[] = [];

afterAll(() => {
  // An example that could not be edited and saved counts as neither.
  const keptMeaning = outcomes.filter((outcome) => outcome.faults.length === 0).length;
  const identical = outcomes.filter((outcome) => outcome.byteIdentical).length;
  console.log(
    `CommonMark examples through the editor: ${keptMeaning} of ${examples.length} keep their meaning, ` +
      `${identical} of ${examples.length} are written back byte for byte.`,
  );
});

const CHUNK = 50;
const chunks = Array.from({ length: Math.ceil(examples.length / CHUNK) }, (_, index) => examples.slice(index * CHUNK, (index + 1) * CHUNK));

describe("the CommonMark examples edited after their last block and saved in the WYSIWYG editor", () => {
  it.each(chunks.map((chunk) => [chunk[0].number, chunk[chunk.length - 1].number, chunk] as const))(
    "keep examples %i to %i byte for byte, and their meaning",
    async (_first, _last, chunk) => {
      const files = Object.fromEntries(chunk.map((example) => [pathOf(example.number), { text: example.markdown }]));
      let app = await start({ files });
      const failures: string[] = [];
      for (const { number, markdown } of chunk) {
        let written: string;
        try {
          written = await editAndSave(app, number, (await app.calls("fs_write_text_file")).length);
        } catch (error) {
          // The rest of the examples go on in a fresh interface.
          failures.push(`example ${number}: ${String(error)}`);
          await app.close();
          app = await start({ files });
          continue;
        }
        const kept = markdown.replace(/\n+$/, "");
        const byteIdentical = written.startsWith(kept) && new RegExp(`^\\s*\\n${ADDED}\\s*$`).test(written.slice(kept.length));
        const { faults } = checkRoundTrip(`${markdown.trimEnd()}\n\n${ADDED}\n`, written);
        outcomes.push({ number, faults, byteIdentical });
        const expectedAnew = WRITTEN_ANEW.has(number);
        if (faults.length > 0 || byteIdentical === expectedAnew) {
          failures.push(`example ${number}${expectedAnew ? " (written anew)" : ""}: ${JSON.stringify(markdown)} written as ${JSON.stringify(written)}\n${faults.join("\n")}`);
        }
      }
      expect(failures).toEqual([]);
    },
    600000,
  );
});
