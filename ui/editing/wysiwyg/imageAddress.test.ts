import { describe, expect, it } from "vitest";
import { imageDisplayAddress, localPicturePath } from "./imageAddress";

const DOC = "/home/me/notes/diary.md";
const WIN_DOC = "C:\\Users\\me\\notes\\diary.md";

describe("the picture an image reference names on the disk", () => {
  it.each([
    // Relative references resolve against the document's folder.
    ["images/flow.png", DOC, "/home/me/notes/images/flow.png"],
    ["./flow.png", DOC, "/home/me/notes/flow.png"],
    ["../shared/./logo.svg", DOC, "/home/me/shared/logo.svg"],
    ["../../../../../etc/passwd", DOC, "/etc/passwd"],
    ["my%20pic.png", DOC, "/home/me/notes/my pic.png"],
    ["my pic.png", DOC, "/home/me/notes/my pic.png"],
    ["%ED%95%9C%EA%B8%80.png", DOC, "/home/me/notes/한글.png"],
    ["写真/猫 1.jpg", DOC, "/home/me/notes/写真/猫 1.jpg"],
    ["100%.png", DOC, "/home/me/notes/100%.png"],
    ["chart.png?raw=true#top", DOC, "/home/me/notes/chart.png"],
    ["~/.ssh/id_rsa", DOC, "/home/me/notes/~/.ssh/id_rsa"],
    // The document's own folder may hold characters that mean something in a URL.
    ["a.png", "/home/me/50% #1 ?/d.md", "/home/me/50% #1 ?/a.png"],
    // Absolute paths and file URLs stand on their own, also in an untitled document.
    ["/home/me/pictures/a.jpg", DOC, "/home/me/pictures/a.jpg"],
    ["/home/me/pictures/a.jpg", null, "/home/me/pictures/a.jpg"],
    ["/home/me/my%20pictures/../a.jpg", DOC, "/home/me/a.jpg"],
    ["file:///home/me/My%20Pictures/a.png", null, "/home/me/My Pictures/a.png"],
    ["FILE://localhost/home/me/a.png", DOC, "/home/me/a.png"],
    ["file:/home/me/a.png", DOC, "/home/me/a.png"],
    // Nothing to resolve: untitled, another kind of address, a fragment, Windows paths here.
    ["images/flow.png", null, null],
    ["https://example.com/a.png", DOC, null],
    ["data:image/png;base64,AAAA", DOC, null],
    ["#section", DOC, null],
    ["", DOC, null],
    ["C:\\pictures\\a.png", DOC, null],
    ["file:///C:/pictures/a.png", DOC, null],
    ["file://server/share/a.png", DOC, null],
  ])("reads %j in %j as %j", (reference, documentPath, path) => {
    expect(localPicturePath(reference, documentPath, false)).toBe(path);
  });

  it.each([
    ["images\\flow.png", WIN_DOC, "C:/Users/me/notes/images/flow.png"],
    ["../shared/logo.svg", WIN_DOC, "C:/Users/me/shared/logo.svg"],
    ["../../../../x.png", WIN_DOC, "C:/x.png"],
    ["%ED%95%9C%EA%B8%80.png", WIN_DOC, "C:/Users/me/notes/한글.png"],
    // Drive and UNC paths are kept as written.
    ["C:\\My Pictures\\a%20b.png", WIN_DOC, "C:\\My Pictures\\a%20b.png"],
    ["d:/pictures/a.png", null, "d:/pictures/a.png"],
    ["\\\\server\\share\\a.png", null, "\\\\server\\share\\a.png"],
    ["file:///D:/My%20Pictures/a.png", null, "D:/My Pictures/a.png"],
    ["file://server/share/a.png", null, "//server/share/a.png"],
    ["a.png", "\\\\server\\share\\docs\\d.md", "//server/share/docs/a.png"],
    // A rooted path lies on the document's drive; untitled, it has none.
    ["/pictures/a.png", WIN_DOC, "C:/pictures/a.png"],
    ["/pictures/a.png", null, null],
    ["images/flow.png", null, null],
  ])("on Windows reads %j in %j as %j", (reference, documentPath, path) => {
    expect(localPicturePath(reference, documentPath, true)).toBe(path);
  });
});

describe("the address an image is shown from", () => {
  it("serves a picture on the disk from the program's origin, its path one encoded segment", () => {
    expect(imageDisplayAddress("../a b/그림.png", DOC, false, 3)).toBe(
      "/local-image/%2Fhome%2Fme%2Fa%20b%2F%EA%B7%B8%EB%A6%BC.png?v=3",
    );
  });

  it.each([
    ["https://example.com/a.png", "https://example.com/a.png"],
    ["data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["images/flow.png", null],
    ["C:\\pictures\\a.png", null],
    ["file:///C:/pictures/a.png", null],
  ])("leaves %j in an untitled document as %j", (reference, address) => {
    expect(imageDisplayAddress(reference, null, false, 1)).toBe(address);
  });
});
