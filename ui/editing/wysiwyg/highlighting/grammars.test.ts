import { describe, expect, it } from "vitest";
import { grammarRegistry } from "./grammars";

// A code block is highlighted when its language is one of `listLanguages()`, compared
// exactly; these tests pin what that list holds.
const registry = grammarRegistry();
const languages = registry.listLanguages();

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
  const visit = (nodes: ReturnType<typeof registry.highlight>["children"]) => {
    for (const node of nodes) {
      if (node.type !== "element") continue;
      found.push((node.properties.className as string[]).join("."));
      visit(node.children);
    }
  };
  visit(registry.highlight(code, language).children);
  return found;
}

describe("grammarRegistry", () => {
  it("knows exactly the 36 grammars, their aliases and the plain-text names", () => {
    expect([...languages].sort()).toEqual([...EXPECTED].sort());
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
