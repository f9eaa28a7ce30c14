import { afterEach, describe, expect, it, vi } from "vitest";
import { createHostClient } from "./hostClient";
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

  describe("reading a document", () => {
    /** An XMLHttpRequest that records how it was sent and is answered by the test. */
    class FakeRequest {
      static made: FakeRequest[] = [];
      method = "";
      url = "";
      responseType = "";
      status = 0;
      response: ArrayBuffer | null = null;
      sent = false;
      onload: (() => void) | null = null;
      onerror: (() => void) | null = null;
      constructor() {
        FakeRequest.made.push(this);
      }
      open(method: string, url: string) {
        this.method = method;
        this.url = url;
      }
      send() {
        this.sent = true;
      }
    }

    afterEach(() => {
      FakeRequest.made = [];
      vi.unstubAllGlobals();
    });

    /** Asks for the file `path` and gives the load the page starts for the host's address. */
    async function startReading(path: string) {
      vi.stubGlobal("XMLHttpRequest", FakeRequest);
      const { win, sent, deliver } = fakeWindow();
      const read = createHostClient(win).readDocument(path);
      expect(sent).toEqual([{ quillora: "request", id: 1, op: "fs_read_document", args: { path } }]);
      deliver({ quillora: "response", id: 1, ok: true, result: { address: "quillora://app/document/0f" } });
      await vi.waitFor(() => expect(FakeRequest.made).toHaveLength(1));
      return { read, request: FakeRequest.made[0] };
    }

    it("loads the bytes from the address the host answers with", async () => {
      const { read, request } = await startReading("/d/a.md");
      expect(request).toMatchObject({ method: "GET", url: "quillora://app/document/0f", responseType: "arraybuffer", sent: true });
      request.status = 200;
      request.response = new Uint8Array([0xef, 0xbb, 0xbf, 0x00, 0xff]).buffer;
      request.onload!();
      expect([...(await read)]).toEqual([0xef, 0xbb, 0xbf, 0x00, 0xff]);
    });

    it.each([
      ["a refused load", (request: FakeRequest) => request.onerror!()],
      [
        "an answer other than 200",
        (request: FakeRequest) => {
          request.status = 404;
          request.onload!();
        },
      ],
    ])("rejects with the file's path after %s", async (_, settle) => {
      const { read, request } = await startReading("/d/a.md");
      settle(request);
      await expect(read).rejects.toThrow("Cannot read /d/a.md");
    });

    it("rejects with the host's error text without loading anything", async () => {
      vi.stubGlobal("XMLHttpRequest", FakeRequest);
      const { win, deliver } = fakeWindow();
      const read = createHostClient(win).readDocument("/d/gone.md");
      deliver({ quillora: "response", id: 1, ok: false, error: "Cannot read /d/gone.md: No such file or directory" });
      await expect(read).rejects.toThrow("Cannot read /d/gone.md: No such file or directory");
      expect(FakeRequest.made).toEqual([]);
    });
  });
});
