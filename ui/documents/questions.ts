// The texts of the file questions. These stay Korean whatever the interface language;
// only the unsaved-changes labels follow the language (they arrive as DialogLabels).
import type { DialogLabels } from "./types";

export const LARGE_FILE_LIMIT = 5 * 1024 * 1024;
export const LARGE_FILE_TITLE = "큰 파일 경고";
export const ENCODING_TITLE = "인코딩 경고";
export const ENCODING_MESSAGE =
  "이 파일은 UTF-8 인코딩이 아닐 수 있습니다. 일부 문자가 깨져 보일 수 있습니다.\n그래도 열까요?";
export const EXTERNAL_CHANGE_TITLE = "외부 변경 감지";
export const UNSAVED_CHANGES_TITLE = "Quillora";

/** The Korean labels, in force until the interface sets the ones of its language. */
export const DEFAULT_DIALOG_LABELS: DialogLabels = {
  unsavedChanges: "에 저장하지 않은 변경사항이 있습니다.\n저장하시겠습니까?",
  saveClose: "저장하고 닫기",
  close: "닫기",
};

/** The large-file question; the size is given in MB (2^20 bytes) with one decimal. */
export function largeFileMessage(sizeInBytes: number): string {
  const megabytes = (sizeInBytes / 1048576).toFixed(1);
  return `이 파일은 ${megabytes} MB 입니다. 에디터가 매우 느려질 수 있습니다.\n그래도 열까요?`;
}

/** The external-change question; a modified tab is warned that its edits will be lost. */
export function externalChangeMessage(fileName: string, isModified: boolean): string {
  const first = `"${fileName}" 파일이 외부에서 수정되었습니다.`;
  return isModified
    ? `${first}\n현재 수정 중인 내용은 사라집니다.\n그래도 다시 읽을까요?`
    : `${first}\n다시 읽을까요?`;
}

/** The unsaved-changes question: each name in double quotes, joined by ", ", then the label. */
export function unsavedChangesMessage(fileNames: readonly string[], labels: DialogLabels): string {
  return fileNames.map((name) => `"${name}"`).join(", ") + labels.unsavedChanges;
}
