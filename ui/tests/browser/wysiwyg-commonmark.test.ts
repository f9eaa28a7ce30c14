// Every example of the CommonMark specification goes through the real editor: opened from
// disk with a paragraph after it, that paragraph edited, saved with Ctrl+S. What was written
// must hold the example byte for byte, since the edit did not touch it, and mean what the
// file meant with the edit, by the independent round-trip check.
import { tests as commonMarkExamples } from "commonmark-spec";
import { afterAll, describe, expect, it } from "vitest";
import { checkRoundTrip } from "../../editing/wysiwyg/fidelity/check/roundTripCheck";
import { useAppPages, type AppPage } from "./harness";

const start = useAppPages();

/** The paragraph put after each example; a word no example holds. */
const AFTER = "Qzv8";
/** What the test types at the end of that paragraph. */
const TYPED = "!";
/** What the test types into the example's own blocks: a letter no example holds. */
const MARK = "Ж";

// The examples write tabs as arrows.
const examples = commonMarkExamples.map((example) => ({ number: example.number, markdown: example.markdown.replace(/→/g, "\t") }));

/**
 * Examples whose last block takes in the paragraph after them, so that the edit lands in
 * the example itself, which is then written anew (meaning what the file with the edit
 * means), with the reason.
 */
const FENCE_LEFT_OPEN = "a fence left open at the end of the example takes in the paragraph after it as code; the code block is edited, and written anew, closed";
const EDITED_ITSELF = new Map<number, string>([
  [126, FENCE_LEFT_OPEN],
  [127, FENCE_LEFT_OPEN],
  [137, `${FENCE_LEFT_OPEN} (a closing fence indented four spaces is code)`],
  [139, `${FENCE_LEFT_OPEN} (a closing fence with text after it is code)`],
  [237, `${FENCE_LEFT_OPEN} (the fence after the quote)`],
  [173, "a <style> block left open takes in the paragraph after it; the editor shows the block as one atom of raw HTML, which typing replaces, as any selected atom"],
]);

/** Of those, the ones whose edit changes what the file means, beyond the typed character. */
const MEANING_CHANGED_BY_THE_EDIT = new Set([173]);

/** Examples whose meaning changes when their own blocks are edited, with the reason. */
const CHANGED_WHEN_EDITED = new Map<number, string>([
  [25, "\"&nbsp;\" at the start of the paragraph is written as the character itself, which CommonMark keeps and the comparison renderer (trimming like JavaScript) drops"],
  [39, "line feeds written as \"&#10;\" are line feeds in the text, written as such, and so end the paragraph"],
  [430, "strong text starting with emphasis and then a space (\"***foo* bar**\"): the framework's writer closes the strong text with the emphasis and moves the space out of it"],
  [606, "the editor, as remark with GFM, reads the address after the escaped \"+\" as a link and writes it as one; the comparison renderer reads text"],
]);

const pathOf = (number: number) => `/commonmark/example-${String(number).padStart(3, "0")}.md`;
const fileOf = (markdown: string) => `${markdown}\n${AFTER}\n`;

/** Shows the example in a new tab (the first given on the command line) and focuses its editor. */
async function openExample(app: AppPage, number: number, first: boolean): Promise<void> {
  const path = pathOf(number);
  const name = path.slice(path.lastIndexOf("/") + 1);
  if (!first) {
    // The editor of the example before is marked so as not to be taken for the new one.
    await app.page.evaluate(() => document.querySelector(".editor-content .ProseMirror")!.setAttribute("data-replaced", ""));
    await app.emit("open-file", path);
  }
  await app.page.waitForFunction(
    (tab: string) =>
      document.querySelector(".tabbar-tab.active .tabbar-tab-name")?.textContent === tab &&
      document.querySelector(".editor-content .ProseMirror[contenteditable=true]:not([data-replaced])"),
    { timeout: 15000 },
    name,
  );
  await app.page.focus(".editor-content .ProseMirror");
}

/** Saves the modified tab and gives what was written. */
async function save(app: AppPage): Promise<string> {
  await app.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
  const saved = (await app.calls("fs_write_text_file")).length;
  await app.pressCtrl("s");
  return (await app.waitForCalls("fs_write_text_file", saved + 1))[saved].args.contents;
}

/** Types right after the paragraph's word, saves, and gives what was written. */
async function editAfter(app: AppPage): Promise<string> {
  // The caret goes right after the word, as after a click there, wherever the example put
  // it (a fence left open takes it in as code).
  await app.page.evaluate((word: string) => {
    const walker = document.createTreeWalker(document.querySelector(".editor-content .ProseMirror")!, NodeFilter.SHOW_TEXT);
    let found: Node | null = null;
    for (let text = walker.nextNode(); text; text = walker.nextNode()) if (text.textContent!.includes(word)) found = text;
    getSelection()!.collapse(found, found!.textContent!.lastIndexOf(word) + word.length);
  }, AFTER);
  await app.page.keyboard.type(TYPED);
  return save(app);
}

/**
 * Types `MARK` at the end of the last text the user can edit in each top-level block of
 * the example (not the paragraph after it), as after a click there. Gives how many times
 * it typed, and what was saved when that is more than none.
 */
async function editInside(app: AppPage): Promise<{ times: number; written: string | null }> {
  const blocks = await app.page.evaluate(() => document.querySelector(".editor-content .ProseMirror")!.children.length);
  let times = 0;
  for (let index = 0; index < blocks; index++) {
    const placed = await app.page.evaluate(
      (at: number, word: string) => {
        const block = document.querySelector(".editor-content .ProseMirror")!.children[at];
        if (!block || block.textContent!.includes(word)) return false;
        const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT, {
          acceptNode: (text) => (text.parentElement!.closest("[contenteditable=false]") ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
        });
        let last: Node | null = null;
        for (let text = walker.nextNode(); text; text = walker.nextNode()) if (text.textContent !== "") last = text;
        if (!last) return false;
        getSelection()!.collapse(last, last.textContent!.length);
        return true;
      },
      index,
      AFTER,
    );
    if (!placed) continue;
    await app.page.keyboard.type(MARK);
    times++;
  }
  return { times, written: times > 0 ? await save(app) : null };
}

interface Outcome {
  number: number;
  faults: string[];
  byteIdentical: boolean;
}

const outcomes: Outcome[] = [];
/** Examples edited inside, by whether they kept their meaning; those without text to edit are left out. */
const editedInside = new Map<number, boolean>();

afterAll(() => {
  // An example that could not be edited and saved counts as neither.
  const keptMeaning = outcomes.filter((outcome) => outcome.faults.length === 0).length;
  const identical = outcomes.filter((outcome) => outcome.byteIdentical).length;
  const keptInside = [...editedInside.values()].filter(Boolean).length;
  console.log(
    `CommonMark examples through the editor: ${keptMeaning} of ${examples.length} keep their meaning, ` +
      `${identical} of ${examples.length} are written back byte for byte when the paragraph after them is edited; ` +
      `${keptInside} of ${editedInside.size} with text to edit keep their meaning when their own blocks are edited.`,
  );
});

type Example = (typeof examples)[number];

const CHUNK = 50;
const chunks = Array.from({ length: Math.ceil(examples.length / CHUNK) }, (_, index) => examples.slice(index * CHUNK, (index + 1) * CHUNK));
const chunkCases = chunks.map((chunk) => [chunk[0].number, chunk[chunk.length - 1].number, chunk] as const);

/**
 * Opens each example of `chunk` in turn in one interface and has `edit` edit and judge it;
 * gives the failures `edit` reports, and those of examples that could not be edited.
 */
async function throughTheEditor(chunk: readonly Example[], edit: (app: AppPage, example: Example) => Promise<string | null>): Promise<string[]> {
  const files = Object.fromEntries(chunk.map((example) => [pathOf(example.number), { text: fileOf(example.markdown) }]));
  let app: AppPage | null = null;
  const failures: string[] = [];
  for (const example of chunk) {
    const first = app === null;
    app ??= await start({ files, cliPath: pathOf(example.number) });
    try {
      await openExample(app, example.number, first);
      const failure = await edit(app, example);
      if (failure !== null) failures.push(`example ${example.number}: ${JSON.stringify(example.markdown)} ${failure}`);
    } catch (error) {
      // The rest of the examples go on in a fresh interface.
      failures.push(`example ${example.number}: ${String(error)}`);
      await app.close();
      app = null;
    }
  }
  if (failures.length > 0) console.log(failures.join("\n"));
  return failures;
}

describe("the CommonMark examples saved from the WYSIWYG editor", () => {
  it.each(chunkCases)(
    "keep examples %i to %i byte for byte, and their meaning, when the paragraph after them is edited",
    async (_first, _last, chunk) => {
      const failures = await throughTheEditor(chunk, async (app, { number, markdown }) => {
        const written = await editAfter(app);
        const expected = `${markdown}\n${AFTER}${TYPED}\n`;
        const byteIdentical = written === expected;
        const editedItself = EDITED_ITSELF.has(number);
        const { faults } = checkRoundTrip(expected, written);
        outcomes.push({ number, faults, byteIdentical });
        const failed = faults.length > 0 !== MEANING_CHANGED_BY_THE_EDIT.has(number) || byteIdentical === editedItself;
        return failed ? `${editedItself ? "(edited itself) " : ""}written as ${JSON.stringify(written)}\n${faults.join("\n")}` : null;
      });
      expect(failures).toEqual([]);
    },
    600000,
  );

  it.each(chunkCases)(
    "keep the meaning of examples %i to %i when their own blocks are edited and written anew",
    async (_first, _last, chunk) => {
      const failures = await throughTheEditor(chunk, async (app, { number, markdown }) => {
        const { times, written } = await editInside(app);
        if (written === null) return null;
        const { faults } = checkRoundTrip(fileOf(markdown), written, { text: MARK, times });
        editedInside.set(number, faults.length === 0);
        return faults.length > 0 !== CHANGED_WHEN_EDITED.has(number) ? `written as ${JSON.stringify(written)}\n${faults.join("\n")}` : null;
      });
      expect(failures).toEqual([]);
    },
    600000,
  );
});
