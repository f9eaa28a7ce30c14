import { describe, expect, it } from "vitest";
import { joinFrontMatter, takeFrontMatter } from "./frontMatterText";

describe("front matter kept out of the edited text", () => {
  it.each([
    ["---\ntitle: x\n---\n# Body\n", "---\ntitle: x\n---\n", "# Body\n"],
    ["---\ntitle: x\n---\n\n\nBody", "---\ntitle: x\n---\n\n\n", "Body"],
    ["---\na: 1\nb: [2]\n---", "---\na: 1\nb: [2]\n---", ""],
    ["No front matter\n---\n", "", "No front matter\n---\n"],
    ["---\nnever closed\n", "", "---\nnever closed\n"],
    ["", "", ""],
  ])("cuts %j into head %j and body %j", (text, head, body) => {
    expect(takeFrontMatter(text)).toEqual({ head, body });
  });

  it("writes the head back verbatim in front of whatever body the editor serialises", () => {
    const { head } = takeFrontMatter("---\ntitle: 'a  b'\n---\n\nold body\n");
    expect(joinFrontMatter(head, "* new body\n")).toBe("---\ntitle: 'a  b'\n---\n\n* new body\n");
  });
});
