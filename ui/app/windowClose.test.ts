import { describe, expect, it } from "vitest";
import { createTabManager } from "../documents";
import { MemoryHost, MemorySettings } from "../tests/fakes";
import { answerCloseRequest } from "./windowClose";

const noPendingEdits = () => undefined;

/** An edited file tab "a.md", an untouched "b.md" and an edited untitled tab, in that order. */
async function withUnsavedWork() {
  const host = new MemoryHost();
  const manager = createTabManager({ host, settings: new MemorySettings() });
  host.setText("C:/a.md", "A");
  host.setText("C:/b.md", "B");
  await manager.loadFileFromPath("C:/a.md");
  manager.setContent("A!");
  await manager.loadFileFromPath("C:/b.md");
  manager.newFile();
  manager.setContent("draft");
  return { host, manager };
}

describe("answering a request to close the window", () => {
  it("closes at once when nothing is modified", async () => {
    const host = new MemoryHost();
    await answerCloseRequest(createTabManager({ host, settings: new MemorySettings() }), host, noPendingEdits);
    expect(host.dialogs).toEqual([]);
    expect(host.closeConfirmed).toBe(1);
  });

  it("asks once, naming every modified tab", async () => {
    const { host, manager } = await withUnsavedWork();
    await answerCloseRequest(manager, host, noPendingEdits);
    expect(host.dialogs).toEqual([
      {
        op: "message",
        options: {
          title: "Quillora",
          kind: "warning",
          message: '"a.md", "Untitled.md"에 저장하지 않은 변경사항이 있습니다.\n저장하시겠습니까?',
          buttons: { ok: "저장하고 닫기", cancel: "닫기" },
        },
      },
    ]);
  });

  it("counts an edit an editor still holds back, and saves it on Save & Close", async () => {
    const host = new MemoryHost();
    const manager = createTabManager({ host, settings: new MemorySettings() });
    host.setText("C:/a.md", "A");
    await manager.loadFileFromPath("C:/a.md");
    host.answers.push("저장하고 닫기");
    await answerCloseRequest(manager, host, () => manager.setContent("A!"));
    expect(host.dialogs).toHaveLength(1);
    expect(host.writes).toEqual([{ path: "C:/a.md", contents: "A!" }]);
    expect(host.closeConfirmed).toBe(1);
  });

  it("saves every modified tab in list order on Save & Close, then closes", async () => {
    const { host, manager } = await withUnsavedWork();
    host.answers.push("저장하고 닫기", "C:/new.md");
    await answerCloseRequest(manager, host, noPendingEdits);
    expect(host.writes).toEqual([
      { path: "C:/a.md", contents: "A!" },
      { path: "C:/new.md", contents: "draft" },
    ]);
    expect(host.closeConfirmed).toBe(1);
  });

  it("keeps the window and the unsaved text when the save dialog is cancelled", async () => {
    const { host, manager } = await withUnsavedWork();
    host.answers.push("저장하고 닫기", null);
    await answerCloseRequest(manager, host, noPendingEdits);
    expect(host.closeConfirmed).toBe(0);
    expect(manager.activeTab).toMatchObject({ content: "draft", isModified: true });
  });

  it("keeps the window when a write fails, without trying the tabs after it", async () => {
    const { host, manager } = await withUnsavedWork();
    host.failingWrites.add("C:/a.md");
    host.answers.push("저장하고 닫기");
    await answerCloseRequest(manager, host, noPendingEdits);
    expect(host.dialogs.map((d) => d.op)).toEqual(["message"]);
    expect(host.closeConfirmed).toBe(0);
  });

  it.each([
    ["닫기", 1],
    [null, 0],
  ])("on the answer %j writes nothing and confirms the close %i times", async (answer, confirmations) => {
    const { host, manager } = await withUnsavedWork();
    host.answers.push(answer);
    await answerCloseRequest(manager, host, noPendingEdits);
    expect(host.writes).toEqual([]);
    expect(host.closeConfirmed).toBe(confirmations);
  });
});
