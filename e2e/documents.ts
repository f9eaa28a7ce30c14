// Generated documents that the whole-program tests and the benchmarks open.

/** A Markdown text of about `bytes` bytes: sections of headings, prose, lists, a table, code and quotes. */
export function markdownOfSize(bytes: number): string {
  const sections: string[] = [];
  let size = 0;
  for (let i = 1; size < bytes; i++) {
    const section =
      `## Section ${i}\n\n` +
      `Paragraph ${i} with *emphasis*, **strong text**, \`inline code\` and a [link](https://example.com/${i}). ` +
      `다람쥐 헌 쳇바퀴에 타고파, いろはにほへと ちりぬるを. The quick brown fox jumps over the lazy dog.\n\n` +
      `- first item of ${i}\n- second item with more words in it\n  - a nested item\n- [ ] a task\n\n` +
      `1. one\n2. two\n3. three\n\n` +
      `| Name | Value | Note |\n| --- | ---: | :---: |\n| a${i} | ${i} | x |\n| b${i} | ${i * 2} | y |\n\n` +
      "```js\n" + `function f${i}(x) {\n  return x * ${i};\n}\n` + "```\n\n" +
      `> A quoted line in section ${i}.\n\n`;
    sections.push(section);
    size += Buffer.byteLength(section);
  }
  return sections.join("");
}

/** How many top-level blocks `markdownOfSize` writes per section. */
export const BLOCKS_PER_SECTION = 7;

/** A list nested `depth` levels deep on one line: "- - - … x". */
export function nestedList(depth: number): string {
  return "- ".repeat(depth) + "x\n";
}

/** One paragraph of about `chars` characters without a line feed. */
export function singleLine(chars: number): string {
  const words = "lorem ipsum dolor sit amet ";
  return words.repeat(Math.ceil(chars / words.length)).slice(0, chars);
}

/** A table of `columns` columns: a header row, the delimiter row and one row of cells. */
export function wideTable(columns: number): string {
  const row = (cell: (i: number) => string) => "|" + Array.from({ length: columns }, (_, i) => ` ${cell(i)} |`).join("") + "\n";
  return row((i) => `h${i}`) + row(() => "---") + row((i) => `${i}`);
}
