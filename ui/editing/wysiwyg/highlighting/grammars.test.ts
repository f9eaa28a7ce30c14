import { refractor } from "refractor/core";
import { describe, expect, it } from "vitest";
import { HIGHLIGHTED_LANGUAGES, highlightCode } from "./grammars";

// A code block is highlighted when its language is one of these, compared exactly; these
// tests pin what the list holds.
const languages = [...HIGHLIGHTED_LANGUAGES];

const EXPECTED = [
  "clike", "c", "cpp", "arduino", "ino", "bash", "sh", "shell", "csharp", "cs", "dotnet",
  "markup", "atom", "html", "mathml", "rss", "ssml", "svg", "xml", "css", "diff", "go", "ini",
  "java", "regex", "javascript", "js", "json", "webmanifest", "kotlin", "kt", "kts", "less",
  "lua", "makefile", "yaml", "yml", "markdown", "md", "objectivec", "objc", "perl",
  "markup-templating", "php", "python", "py", "r", "ruby", "rb", "rust", "sass", "scss",
  "sql", "swift", "typescript", "ts", "basic", "vbnet", "plain", "plaintext", "text", "txt",
];

/** The token classes of `code` highlighted as `language`, each token's classes joined by dots. */
function tokens(code: string, language: string): string[] {
  const found: string[] = [];
  const visit = (nodes: ReturnType<typeof highlightCode>["children"]) => {
    for (const node of nodes) {
      if (node.type !== "element") continue;
      found.push((node.properties.className as string[]).join("."));
      visit(node.children);
    }
  };
  visit(highlightCode(code, language).children);
  return found;
}

// The registry is shared by the whole file: these run first, on a registry that has
// highlighted nothing yet.
describe("highlightCode registering grammars when their language is first asked for", () => {
  it("registers a grammar and its base grammars only", () => {
    expect(tokens("int main() { return 0; }", "cpp")).toContain("token.keyword");
    expect(["cpp", "c", "clike"].filter((name) => refractor.registered(name))).toEqual(["cpp", "c", "clike"]);
    expect(["python", "markup", "javascript", "markdown"].filter((name) => refractor.registered(name))).toEqual([]);
  });

  it("highlights the script and style of HTML alike, whichever language came first", () => {
    expect(tokens("const a = /x+/g;", "js")).toEqual(expect.arrayContaining(["token.keyword", "token.regex"]));
    const html = tokens("<script>const a = 1;</script><style>p { color: red; }</style>", "html");
    expect(html).toEqual(expect.arrayContaining(["token.script", "token.keyword", "token.style", "token.property"]));
  });

  it("highlights fenced code inside Markdown with the fence's language", () => {
    expect(refractor.registered("python")).toBe(false);
    const fenced = highlightCode("```python\ndef f(): pass\n```\n", "md");
    expect(JSON.stringify(fenced)).toContain("keyword");
    expect(refractor.registered("python")).toBe(true);
  });
});

describe("HIGHLIGHTED_LANGUAGES", () => {
  it("knows exactly the 36 grammars, their aliases and the plain-text names", () => {
    expect([...languages].sort()).toEqual([...EXPECTED].sort());
    highlightCode("", "markdown");
    expect(refractor.listLanguages().sort()).toEqual([...EXPECTED].sort());
  });

  it.each(["JS", "Js", "Python", "HTML", "mermaid", "extend", "insertBefore", "DFS", "c++", ""])(
    "does not know %j, so a block of that language stays unhighlighted",
    (language) => {
      expect(languages).not.toContain(language);
    },
  );

  it.each([
    ["js", "const a = 1;", "token.keyword"],
    ["javascript", "return 'x';", "token.string"],
    ["ts", "let n: number;", "token.builtin"],
    ["py", "def f(): pass", "token.keyword"],
    ["html", "<p class=\"a\">", "token.attr-name"],
    ["ino", "void setup() {}", "token.keyword"],
    ["sh", "echo $HOME", "token.builtin.class-name"],
    ["yml", "key: value", "token.key.atrule"],
    ["kts", "val x = 1", "token.keyword"],
    ["vbnet", "Dim x As Integer", "token.keyword"],
  ])("highlights %s code with token classes", (language, code, expected) => {
    expect(tokens(code, language)).toContain(expected);
  });

  it.each(["plain", "plaintext", "text", "txt"])("gives no tokens for %s", (language) => {
    expect(tokens("const a = 1; <p>", language)).toEqual([]);
  });
});
