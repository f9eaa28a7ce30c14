// Where the Markdown editor stops coping, inside the real program, under the current X
// display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/editor-limits.ts).
// Each document is handed by a second launch to a fresh program (questions answered Yes);
// for each it reports:
//  - shown: from the second launch to the document shown, in the WYSIWYG editor or as
//    plain text (which one is named);
//  - longest stall: the longest time the page took to answer a trivial request meanwhile,
//    which is how long the window stopped answering;
//  - longest stall after a key: the same, for a key typed into the shown document, over
//    the next three seconds (the change is reported, counted and written to the recovery
//    journal in that time);
//  - peak renderer memory: the largest resident size of the web view's processes.
// QUILLORA_BENCH_CASES (for example "nested:400,line:200000") picks cases; each is cut
// off after QUILLORA_BENCH_TIMEOUT_S seconds (default 90).
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { markdownOfSize, nestedList, singleLine, wideTable } from "../e2e/documents";
import { answerDialogs, launch, makeSandbox, removeSandbox, secondLaunch } from "../e2e/harness";

const MAKERS: Record<string, (n: number) => string> = {
  mib: (n) => markdownOfSize(n * 1024 * 1024),
  nested: nestedList,
  line: singleLine,
  table: wideTable,
};

const DEFAULT_CASES =
  "mib:1,mib:5,mib:10,mib:20,nested:100,nested:400,nested:1000,line:100000,line:200000,line:1000000,table:200,table:500,table:1000";
const cases = (process.env.QUILLORA_BENCH_CASES ?? DEFAULT_CASES).split(",").map((c) => c.split(":") as [string, string]);
const timeoutMs = Number(process.env.QUILLORA_BENCH_TIMEOUT_S ?? 90) * 1000;

/** The resident size in MiB of the program's web-view processes (its descendants) together. */
function rendererMemoryMiB(pid: number): number {
  try {
    const rows = execFileSync("ps", ["-e", "-o", "pid=,ppid=,rss=,comm="]).toString().trim().split("\n");
    const processes = rows.map((row) => {
      const [id, parent, rss, command] = row.trim().split(/\s+/);
      return { id: Number(id), parent: Number(parent), rss: Number(rss), command };
    });
    const family = new Set([pid]);
    for (let grown = true; grown; ) {
      grown = false;
      for (const p of processes) {
        if (family.has(p.parent) && !family.has(p.id)) {
          family.add(p.id);
          grown = true;
        }
      }
    }
    const kib = processes.filter((p) => family.has(p.id) && p.command.startsWith("QtWebEngine")).reduce((sum, p) => sum + p.rss, 0);
    return kib / 1024;
  } catch {
    return 0;
  }
}

/** What the page answered, or "no answer" after the time-out, or "crashed" when the page was lost. */
function answerWithin<T>(request: Promise<T>): Promise<T | "no answer" | "crashed"> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return Promise.race([request, new Promise<"no answer">((r) => (timer = setTimeout(() => r("no answer"), timeoutMs)))])
    .finally(() => clearTimeout(timer))
    // The debugging protocol gives up on a request after a few minutes; only a lost page is a crash.
    .catch((error) => (String(error).includes("timed out") ? ("no answer" as const) : ("crashed" as const)));
}

for (const [kind, amount] of cases) {
  const text = MAKERS[kind](Number(amount));
  const sandbox = makeSandbox();
  const path = join(sandbox.docs, `${kind}-${amount}.md`);
  writeFileSync(path, text);
  answerDialogs(sandbox, ["Yes", "Yes"]);
  const label = `${kind} ${amount} (${(Buffer.byteLength(text) / 1048576).toFixed(2)} MiB)`;
  const app = await launch(sandbox);
  let peak = 0;
  const sampler = setInterval(() => (peak = Math.max(peak, rendererMemoryMiB(app.process.pid!))), 200);
  const started = Date.now();
  await secondLaunch(sandbox, [path], sandbox.docs);
  let longestStall = 0;
  let shown: string | null = null;
  let crashed = false;
  app.page.on("error", () => (crashed = true));
  while (Date.now() - started < timeoutMs && !crashed) {
    const asked = Date.now();
    const answer = await answerWithin(
      app.page.evaluate(async () => {
        // The blank tab's empty editor shows before the file arrives.
        const doc = document.querySelector(".editor-wrapper .ProseMirror[contenteditable=true]");
        const area = document.querySelector(".editor-wrapper textarea");
        const large = document.querySelector(".editor-wrapper large-text-field .cm-content");
        const kind = doc && doc.textContent !== "" ? "WYSIWYG" : large ? "plain text (large text view)" : area && (area as HTMLTextAreaElement).value.length > 0 ? "plain text" : null;
        // Shown is drawn: the frame after the text arrived waits for its layout.
        if (kind) await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn, 0)));
        return kind;
      }),
    );
    longestStall = Math.max(longestStall, Date.now() - asked);
    if (answer === "crashed") crashed = true;
    else if (answer !== null && answer !== "no answer") {
      shown = answer;
      break;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const elapsed = Date.now() - started;
  // A key typed at the start of the text, then the window's answers until the change is
  // reported and counted (the plain views report after a pause in typing).
  let keyStall = 0;
  if (shown) {
    const pressed = Date.now();
    await app.page.keyboard.press("x");
    keyStall = Date.now() - pressed;
    for (const until = Date.now() + 3000; Date.now() < until && !crashed; ) {
      const asked = Date.now();
      if ((await answerWithin(app.page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => drawn(null)))))) === "crashed") crashed = true;
      keyStall = Math.max(keyStall, Date.now() - asked);
    }
  }
  clearInterval(sampler);
  const outcome = crashed ? "the page crashed" : shown ? `shown as ${shown} in ${elapsed} ms` : `not shown within ${timeoutMs / 1000} s`;
  const typing = shown && !crashed ? `; longest stall after a key ${keyStall} ms` : "";
  console.log(`${label}: ${outcome}; longest stall ${longestStall} ms${typing}; peak renderer memory ${peak.toFixed(0)} MiB`);
  await app.stop();
  removeSandbox(sandbox);
}
