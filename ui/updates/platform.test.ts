import { describe, expect, it } from "vitest";
import { downloadPageUrl, isUpdateUnsupported } from "./platform";

describe("isUpdateUnsupported", () => {
  it.each([
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 QtWebEngine/6.4.2 Chrome/102.0.5005.177", true],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/102.0.0.0", false],
    ["Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 Chrome/102.0.0.0", false],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 13_0) AppleWebKit/537.36", false],
  ])("%s: unsupported %s", (agent, unsupported) => {
    expect(isUpdateUnsupported(agent)).toBe(unsupported);
  });
});

describe("downloadPageUrl", () => {
  it.each([
    ["en-US", "https://quillora.app/en/download/"],
    ["EN", "https://quillora.app/en/download/"],
    ["ja-JP", "https://quillora.app/ja/download/"],
    ["ko-KR", "https://quillora.app/ko/download/"],
    ["de", "https://quillora.app/ko/download/"],
    ["", "https://quillora.app/ko/download/"],
  ])("language %j opens %s", (language, url) => {
    expect(downloadPageUrl("https://quillora.app", language)).toBe(url);
  });

  it("joins a website address that ends in a slash without doubling it", () => {
    expect(downloadPageUrl("https://quillora.app/", "en")).toBe("https://quillora.app/en/download/");
  });
});
