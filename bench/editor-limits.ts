// Where the Markdown editor stops coping, inside the real program, under the current X
// display (run with: xvfb-run -a -s "-screen 0 1280x800x24" npx vite-node bench/editor-limits.ts).
// Each document is handed by a second launch to a fresh program (questions answered Yes);
// for each it reports:
//  - shown: from the second launch to the document shown, in the WYSIWYG editor or as
//    plain text (which one is named);
//  - longest stall: the longest time the page took to answer a trivial request meanwhile,
//    which is how long the window stopped answering;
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
    const answer = await Promise.race([
      app.page.evaluate(() => {
        // The blank tab's empty editor shows before the file arrives.
        const doc = document.querySelector(".editor-wrapper .ProseMirror[contenteditable=true]");
        if (doc && doc.textContent !== "") return "WYSIWYG";
        const area = document.querySelector(".editor-wrapper textarea") as HTMLTextAreaElement | null;
        return area && area.value.length > 0 ? "plain text" : null;
      }),
      new Promise<"no answer">((r) => setTimeout(() => r("no answer"), timeoutMs)),
    ])
      // The debugging protocol gives up on a request after a few minutes; only a lost page is a crash.
      .catch((error) => (String(error).includes("timed out") ? ("no answer" as const) : ("crashed" as const)));
    longestStall = Math.max(longestStall, Date.now() - asked);
    if (answer === "crashed") crashed = true;
    else if (answer !== null && answer !== "no answer") {
      shown = answer;
      break;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const elapsed = Date.now() - started;
  clearInterval(sampler);
  const outcome = crashed ? "the page crashed" : shown ? `shown as ${shown} in ${elapsed} ms` : `not shown within ${timeoutMs / 1000} s`;
  console.log(`${label}: ${outcome}; longest stall ${longestStall} ms; peak renderer memory ${peak.toFixed(0)} MiB`);
  await app.stop();
  removeSandbox(sandbox);
}
