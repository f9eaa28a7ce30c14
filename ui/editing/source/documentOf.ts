import { Text } from "@codemirror/state";
import { nextTask } from "../../host";

/** Characters split into lines at a time: some tens of milliseconds' work. */
const LINES_SLICE_CHARS = 4 * 1024 * 1024;

/**
 * `content` as CodeMirror holds it, split into its lines about `sliceChars` characters at
 * a time with a pause between, in which the window answers: the lines of tens of megabytes
 * made at once would stop it for seconds. Joined with line feeds, the lines give `content`
 * back as it was.
 */
export async function documentOf(content: string, sliceChars = LINES_SLICE_CHARS): Promise<Text> {
  const lines: string[] = [];
  for (let start = 0; ; ) {
    const feed = content.indexOf("\n", start + sliceChars);
    const end = feed === -1 ? content.length : feed;
    for (const line of content.slice(start, end).split("\n")) lines.push(line);
    if (feed === -1) return Text.of(lines);
    start = feed + 1;
    await nextTask();
  }
}
