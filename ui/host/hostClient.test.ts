import { describe, expect, it } from "vitest";
import { base64ToBytes, createHostClient } from "./hostClient";
import type { MessageChannelWindow } from "./hostClient";

const ORIGIN = "quillora://app";

/** A window whose posted requests are recorded, and which can deliver host messages. */
function fakeWindow() {
  const sent: { quillora: string; id: number; op: string; args: Record<string, unknown> }[] = [];
  const listeners: ((event: MessageEvent) => void)[] = [];
  const win: MessageChannelWindow = {
    location: { origin: ORIGIN },
    postMessage(message, targetOrigin) {
      expect(targetOrigin).toBe(ORIGIN);
      sent.push(message as (typeof sent)[number]);
    },
    addEventListener(_type, listener) {
      listeners.push(listener);
    },
  };
  const deliver = (data: unknown, source: unknown = win, origin = ORIGIN) => {
    for (const listener of listeners) listener({ data, source, origin } as MessageEvent);
  };
  return { win, sent, deliver };
}

describe("the host client", () => {
  it("posts a tagged request and resolves with the matching response, in any order", async () => {
    const { win, sent, deliver } = fakeWindow();
    const client = createHostClient(win);
    const exists = client.invoke<boolean>("fs_exists", { path: "a" });
    const home = client.invoke<string>("path_home_dir");
    expect(sent).toEqual([
      { quillora: "request", id: 1, op: "fs_exists", args: { path: "a" } },
      { quillora: "request", id: 2, op: "path_home_dir", args: {} },
    ]);
    deliver({ quillora: "response", id: 2, ok: true, result: "/home/me" });
    deliver({ quillora: "response", id: 1, ok: true, result: true });
    await expect(home).resolves.toBe("/home/me");
    await expect(exists).resolves.toBe(true);
  });

  it("rejects with the host's error text", async () => {
    const { win, deliver } = fakeWindow();
    const client = createHostClient(win);
    const call = client.invoke("nope");
    deliver({ quillora: "response", id: 1, ok: false, error: "Operation not permitted: nope" });
    await expect(call).rejects.toThrow("Operation not permitted: nope");
  });

  it("ignores messages from another window or another origin", async () => {
    const { win, deliver } = fakeWindow();
    const client = createHostClient(win);
    const call = client.invoke<string>("path_home_dir");
    deliver({ quillora: "response", id: 1, ok: true, result: "forged" }, {}, ORIGIN);
    deliver({ quillora: "response", id: 1, ok: true, result: "forged" }, win, "null");
    deliver({ quillora: "response", id: 1, ok: true, result: "real" });
    await expect(call).resolves.toBe("real");
  });

  it("subscribes with the first handler of an event and unsubscribes after the last", () => {
    const { win, sent, deliver } = fakeWindow();
    const client = createHostClient(win);
    const seen: string[] = [];
    const stopA = client.listen<string>("open-file", (p) => seen.push(`a:${p}`));
    const stopB = client.listen<string>("open-file", (p) => seen.push(`b:${p}`));
    deliver({ quillora: "event", name: "open-file", payload: "x.md" });
    stopA();
    stopA();
    deliver({ quillora: "event", name: "open-file", payload: "y.md" });
    stopB();
    deliver({ quillora: "event", name: "open-file", payload: "z.md" });
    expect(seen).toEqual(["a:x.md", "b:x.md", "b:y.md"]);
    expect(sent.map((m) => [m.op, m.args])).toEqual([
      ["event_listen", { event: "open-file" }],
      ["event_unlisten", { event: "open-file" }],
    ]);
  });

  it.each([
    ["Yes", undefined, true],
    ["No", undefined, false],
    [null, undefined, false],
    ["Save & Close", { ok: "Save & Close", cancel: "Close" }, true],
    ["Close", { ok: "Save & Close", cancel: "Close" }, false],
    ["Yes", { ok: "Save & Close", cancel: "Close" }, false],
  ])("ask takes the answer %j with labels %j as %s", async (answer, labels, expected) => {
    const { win, sent, deliver } = fakeWindow();
    const asked = createHostClient(win).ask("m", { title: "t", kind: "warning", labels });
    expect(sent[0]).toMatchObject({ op: "dialog_message", args: { message: "m", title: "t", kind: "warning", buttons: labels ?? "YesNo" } });
    deliver({ quillora: "response", id: 1, ok: true, result: answer });
    await expect(asked).resolves.toBe(expected);
  });

  it("reads a document's text as text and its Base64 answer into its bytes", async () => {
    const { win, sent, deliver } = fakeWindow();
    const client = createHostClient(win);
    const text = client.readDocument("a");
    const bytes = client.readDocument("b");
    expect(sent.map((request) => [request.op, request.args])).toEqual([
      ["fs_read_document", { path: "a" }],
      ["fs_read_document", { path: "b" }],
    ]);
    deliver({ quillora: "response", id: 1, ok: true, result: { text: "\uFEFF# a\r\n" } });
    deliver({ quillora: "response", id: 2, ok: true, result: { base64: "77u/AP8=" } });
    await expect(text).resolves.toBe("\uFEFF# a\r\n");
    expect([...((await bytes) as Uint8Array)]).toEqual([0xef, 0xbb, 0xbf, 0x00, 0xff]);
  });
});

describe("base64ToBytes", () => {
  it.each([
    ["the empty text", "", 4, []],
    ["padding in the last of several slices", "77u/AP8=", 4, [0xef, 0xbb, 0xbf, 0x00, 0xff]],
    ["two padding characters", "77u/AA==", 4, [0xef, 0xbb, 0xbf, 0x00]],
    ["slices of several groups", "AAECAwQFBgcICQ==", 8, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]],
  ])("decodes %s", async (_, base64, sliceChars, expected) => {
    expect([...(await base64ToBytes(base64, sliceChars))]).toEqual(expected);
  });
});
