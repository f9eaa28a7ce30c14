// The tab bar's own texts, kept together so that the language tables can take them over.
export const TAB_BAR_TEXTS = {
  newTab: "새 탭 (Ctrl+Shift+N) · 클릭 시 형식 선택",
  close: "닫기",
} as const;
