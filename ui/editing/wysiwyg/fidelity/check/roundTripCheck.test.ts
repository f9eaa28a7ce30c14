import { describe, expect, it } from "vitest";
import { checkRoundTrip, frontMatterOf } from "./roundTripCheck";

describe("checkRoundTrip", () => {
  it.each([
    ["bullets written with stars", "- one\n- two\n", "* one\n* two\n"],
    ["rules written with three stars", "above\n\n---\n\n___\n", "above\n\n***\n\n***\n"],
    ["setext headings written in ATX form", "Title\n=====\n\nPart\n----\n", "# Title\n\n## Part\n"],
    ["characters escaped with a backslash", "2 * 3 = a_b [x] costs 5 $\n", "2 \\* 3 = a\\_b \\[x] costs 5 \\$\n"],
    ["an indented code block written fenced", "    let x = 1;\n      y\n", "```\nlet x = 1;\n  y\n```\n"],
    ["a tilde fence written with backquotes", "~~~js\nx\n~~~\n", "```js\nx\n```\n"],
    ["ordered items renumbered from the start number", "3. a\n3. b\n3. c\n", "3. a\n4. b\n5. c\n"],
    ["closing-parenthesis numbers written with a dot", "0) a\n1) b\n", "0. a\n1. b\n"],
    ["a hard break of two spaces written with a backslash", "one  \ntwo\n", "one\\\ntwo\n"],
    ["a reference link written inline while its definition stays", "[a][x]\n\n[x]: /u 'T'\n", "[a](/u \"T\")\n\n[x]: /u \"T\"\n"],
    ["entity references written as characters", "&copy; caf&eacute; a&nbsp;b\n", "© café a\u00a0b\n"],
    ["an autolink written as a link", "<https://a.org/x>\n", "[https://a.org/x](https://a.org/x)\n"],
    ["a bare address written as a link", "see www.a.org/x now\n", "see [www.a.org/x](http://www.a.org/x) now\n"],
    ["a capital task mark written small", "* [X] done\n* [ ] open\n", "* [x] done\n* [ ] open\n"],
    ["a single-tilde strikethrough written with two", "~gone~\n", "~~gone~~\n"],
    ["an empty paragraph written as a break", "one\n\ntwo\n", "one\n\n<br />\n\ntwo\n"],
    ["footnote definitions moved and re-spaced", "x[^n] y[^m]\n\n[^m]: M\n[^n]: N\n", "x[^n] y[^m]\n\n[^n]: N\n\n[^m]: M\n"],
    ["math with its dollars kept and plain dollars escaped", "$a_1 * b$ and 5 $\n", "$a_1 * b$ and 5 \\$\n"],
    ["a link whose text starts with a dollar sign, the sign escaped", "[$x service](/u/$x)\n", "[\\$x service](/u/$x)\n"],
    ["emphasis inside emphasis written once", "*foo **bar *baz* bim** bop*\n", "*foo **bar baz bim** bop*\n"],
    ["strong text three deep written once", "foo******bar*********baz\n", "foo**bar**\\*\\*\\*baz\n"],
    ["front matter kept verbatim before a re-spaced body", "---\nt: 1\n---\n# H\ntext\n", "---\nt: 1\n---\n\n# H\n\ntext\n"],
  ])("accepts %s", (_name, original, written) => {
    expect(checkRoundTrip(original, written)).toEqual({ faithful: true, faults: [] });
  });

  it.each([
    ["a tight list made loose", "- a\n- b\n", "* a\n\n* b\n", "rendering differs"],
    ["two adjacent lists merged into one", "- a\n+ b\n", "* a\n* b\n", "rendering differs"],
    ["a lost link title", "[a](/u \"T\")\n", "[a](/u)\n", "rendering differs"],
    ["a lost HTML comment", "<!-- keep -->\n\ntext\n", "text\n", "rendering differs"],
    ["an HTML block escaped into text", "<div>x</div>\n", "\\<div>x\\</div>\n", "rendering differs"],
    ["a two-space hard break turned into a soft break", "a  \nb\n", "a\nb\n", "rendering differs"],
    ["a lost start number", "3. a\n4. b\n", "1. a\n2. b\n", "rendering differs"],
    ["emphasis turned into literal underscores", "_a_\n", "\\_a\\_\n", "rendering differs"],
    ["emphasis ended early by the emphasis inside it", "*foo **bar *baz* bim** bop*\n", "*foo **bar baz*** **bim** bop\n", "rendering differs"],
    ["math whose source was escaped", "$a_1$\n", "$a\\_1$\n", "rendering differs"],
    ["an entity reference whose text changed", "AT&amp;T &lt;b&gt;\n", "AT&T <b>\n", "rendering differs"],
    ["a lost column alignment", "| a |\n|:-:|\n| b |\n", "| a |\n|---|\n| b |\n", "rendering differs"],
    ["a changed table cell", "| a |\n|---|\n| **b** |\n", "| a |\n|---|\n| b |\n", "rendering differs"],
    ["an unused link definition dropped", "text\n\n[u]: /u\n", "text\n", "link definition [U] is lost"],
    ["a link definition whose title was dropped", "[a]\n\n[a]: /u \"T\"\n", "[a]\n\n[a]: /u\n", "link definition [A] changed"],
    ["an unreferenced footnote definition dropped", "text\n\n[^n]: note\n", "text\n", "footnote definition [^n] is lost"],
    ["a renamed footnote label", "x[^a]\n\n[^a]: A\n", "x[^1]\n\n[^1]: A\n", "rendering differs"],
    ["front matter re-spaced", "---\nt:  1\n---\nx\n", "---\nt: 1\n---\nx\n", "front matter is not kept verbatim"],
    ["front matter dropped", "---\nt: 1\n---\nx\n", "x\n", "front matter is not kept verbatim"],
    ["text inside a code block re-indented", "```\n  a\n```\n", "```\na\n```\n", "rendering differs"],
  ])("reports %s", (_name, original, written, fault) => {
    const verdict = checkRoundTrip(original, written);
    expect(verdict.faithful).toBe(false);
    expect(verdict.faults.join("\n")).toContain(fault);
  });

  it.each([
    ["typed inside a link's text", "[a](/u) b\n", "[aZ](/u) b\n", { text: "Z", times: 1 }, []],
    ["typed after the link", "[a](/u) b\n", "[a](/u)Z b\n", { text: "Z", times: 1 }, []],
    ["typed with a space after a space", "a: ![i](i.png)\n", "a:  Z![i](i.png)\n", { text: " Z", times: 1 }, []],
    ["typed and lost", "a\n\nb\n", "a\n\nbZ\n", { text: "Z", times: 2 }, ['"Z" typed 2 times is rendered 1 times']],
    ["typed where it changes the text around it", "_a_ b\n", "_a_Z b\n", { text: "Z", times: 1 }, ["rendering differs"]],
  ])("tells text %s apart from the rest", (_name, original, written, typed, faults) => {
    const verdict = checkRoundTrip(original, written, typed);
    expect(verdict.faults.map((fault, index) => (fault.startsWith(faults[index]) ? faults[index] : fault))).toEqual(faults);
  });

  it("shows the first differing rendered line with the line before it", () => {
    const verdict = checkRoundTrip("# T\n\none [a](/u \"T\")\n", "# T\n\none [a](/u)\n");
    expect(verdict.faults).toEqual(['rendering differs after <h1>T</h1>\n- <p>one <a href="/u" title="T">a</a></p>\n+ <p>one <a href="/u">a</a></p>']);
  });
});

describe("frontMatterOf", () => {
  it.each([
    ["a block at the head with its closing line", "---\na: 1\n---\nbody\n", "---\na: 1\n---\n"],
    ["a block that ends the text", "---\na: 1\n---", "---\na: 1\n---"],
    ["no block when the text does not start with a fence line", "x\n---\na\n---\n", ""],
    ["no block without a closing fence", "---\na: 1\n", ""],
  ])("finds %s", (_name, markdown, expected) => {
    expect(frontMatterOf(markdown)).toBe(expected);
  });
});
