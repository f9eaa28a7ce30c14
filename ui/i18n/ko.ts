/** The maker's copyright line, one text for every language. */
export const COPYRIGHT_LINE = "© 2026 Quillora";

/**
 * The Korean texts, by dotted key. Korean is the default language and the fallback for any
 * key another table lacks; its keys are the set every other table must hold.
 */
export const ko = {
  // Menu bar entries. menu.wordTarget also titles the word-target prompt, menu.about the About box.
  "menu.file": "파일",
  "menu.edit": "편집",
  "menu.view": "보기",
  "menu.settings": "설정",
  "menu.newFile": "새 파일",
  "menu.open": "열기",
  "menu.save": "저장",
  "menu.saveAs": "다른 이름으로 저장",
  "menu.autoSave": "자동 저장",
  "menu.exportHtml": "HTML로 내보내기",
  "menu.exportPdf": "PDF로 내보내기",
  "menu.wordTarget": "단어 목표 설정",
  "menu.find": "찾기",
  "menu.replace": "바꾸기",
  "menu.format": "자동 정렬",
  "menu.copyPlainText": "일반 텍스트로 복사",
  "menu.writingMode": "글쓰기 모드",
  "menu.feedback": "피드백 보내기",
  "menu.sourceMode": "소스 모드",
  "menu.htmlPreview": "HTML 미리보기",
  "menu.outlineSidebar": "개요 사이드바",
  "menu.fileTree": "파일 트리",
  "menu.focusMode": "집중 모드",
  "menu.fontIncrease": "글꼴 크기 키우기",
  "menu.fontDecrease": "글꼴 크기 줄이기",
  "menu.fontReset": "글꼴 크기 초기화",
  "menu.theme": "테마",
  "menu.language": "언어",
  "menu.about": "Quillora 정보",
  "menu.checkUpdate": "업데이트 확인",
  "menu.alwaysOnTop": "항상 위에",

  // Tooltips of the formatting toolbar.
  "toolbar.bold": "굵게 (Ctrl+B)",
  "toolbar.italic": "기울임 (Ctrl+I)",
  "toolbar.strikethrough": "취소선",
  "toolbar.inlineCode": "인라인 코드",
  "toolbar.heading1": "제목 1",
  "toolbar.heading2": "제목 2",
  "toolbar.heading3": "제목 3",
  "toolbar.bulletList": "글머리 기호",
  "toolbar.orderedList": "번호 매기기",
  "toolbar.blockquote": "인용문",
  "toolbar.codeBlock": "코드 블록",
  "toolbar.table": "표 삽입",
  "toolbar.horizontalRule": "수평선",
  "toolbar.link": "링크",

  // Tooltips of the tab bar.
  "tab.close": "닫기",
  "tab.newTab": "새 탭 (Ctrl+Shift+N) · 클릭 시 형식 선택",

  // Status bar. {count} and {min} are filled by the caller.
  "status.newFile": "새 파일",
  "status.source": "소스",
  "status.autoSave": "자동저장",
  "status.lines": "줄",
  "status.words": "단어",
  "status.chars": "자",
  "status.wordTarget": "목표",
  "status.selected": "선택: {count}",
  "status.readingTime": "~{min}분",

  // Outline sidebar.
  "sidebar.outline": "개요",
  "sidebar.noHeadings": "제목 없음",

  // File tree.
  "fileTree.files": "파일",
  "fileTree.openFolder": "폴더 열기",
  "fileTree.refresh": "새로고침 (열어둔 트리 유지)",
  "fileTree.pleaseOpen": "폴더를 열어주세요",
  "fileTree.truncated": "항목이 너무 많아 일부만 표시합니다",

  // Find-and-replace bar and its prompts.
  "find.placeholder": "찾기...",
  "find.noResults": "결과 없음",
  "find.previous": "이전 (Shift+Enter)",
  "find.next": "다음 (Enter)",
  "find.toggleReplace": "바꾸기 토글",
  "find.replacePlaceholder": "바꾸기...",
  "find.replace": "바꾸기",
  "find.replaceAll": "전체 바꾸기",

  // Focus-mode exit bar.
  "focus.label": "집중 모드",
  "focus.exit": "ESC로 해제",

  // Modified mark of the window title line.
  "title.modified": "수정됨",

  // Tooltips of the view toggle buttons.
  "tooltip.sourceMode": "소스 모드 (Ctrl+/)",
  "tooltip.htmlPreview": "HTML 미리보기 ↔ 코드 (Ctrl+Shift+P)",
  "tooltip.fileTree": "파일 트리",
  "tooltip.outlineSidebar": "개요 사이드바 (Ctrl+Shift+L)",
  "tooltip.focusMode": "집중 모드 (F11)",

  // HTML preview.
  "htmlPreview.label": "HTML 미리보기 (sandbox · 스크립트 비실행)",
  "htmlPreview.openInBrowser": "기본 브라우저로 열기",

  // Why Format left a YAML text that loads as it was.
  "format.keptComments": "주석이 지워지므로 YAML을 자동 정렬하지 않았습니다",

  // About box. The copyright line is the same in every language.
  "about.version": "버전",
  "about.tagline": "가볍고 빠른 마크다운 에디터",
  "about.copyright": COPYRIGHT_LINE,
  "about.website": "웹사이트",
  "about.ossTitle": "오픈소스 라이선스",

  // Shared dialogs; the three texts also make up the close-tab question.
  "dialog.unsavedChanges": "에 저장하지 않은 변경사항이 있습니다.",
  "dialog.saveClose": "저장하고 닫기",
  "dialog.close": "닫기",

  // Update dialog and the notice after an update. {version} is filled by the caller.
  "update.title": "업데이트 확인",
  "update.checkDescription": "새로운 버전이 있는지 확인합니다.",
  "update.checkNow": "확인",
  "update.checking": "업데이트 확인 중...",
  "update.latest": "현재 최신 버전입니다.",
  "update.available": "새 버전 {version}이(가) 있습니다.",
  "update.downloadInstall": "다운로드 및 설치",
  "update.downloading": "다운로드 중...",
  "update.done": "업데이트가 준비되었습니다. 재시작하면 적용됩니다.",
  "update.restart": "재시작",
  "update.later": "나중에",
  "update.error": "업데이트 확인 중 오류가 발생했습니다.",
  "update.unsupported": "이 플랫폼에서는 자동 업데이트가 지원되지 않습니다. 웹사이트에서 최신 버전을 직접 받아주세요.",
  "update.openDownload": "다운로드 페이지 열기",
  "update.whatsNewTitle": "v{version} 업데이트 완료",
  "update.whatsNewMessage": "Quillora가 v{version}으로 업데이트되었습니다.\n새로운 기능과 개선사항을 확인해보세요!",

  // Writing panel. writing.goalPrompt titles the daily-goal prompt.
  "writing.title": "글쓰기",
  "writing.close": "닫기",
  "writing.today": "오늘",
  "writing.editGoal": "목표 설정",
  "writing.session": "세션 시간",
  "writing.sprint": "스프린트",
  "writing.start": "시작",
  "writing.pause": "일시정지",
  "writing.reset": "리셋",
  "writing.heatmap": "지난 30일",
  "writing.words": "단어",
  "writing.sprintDone": "스프린트 완료!",
  "writing.sprintDoneBody": "잠시 휴식하세요.",
  "writing.goalPrompt": "일일 목표 단어 수",
  "writing.analysis": "문장 분석",
  "writing.sentences": "문장 수",
  "writing.avgSentence": "평균 길이",
  "writing.longSentence": "긴 문장",
  "writing.passive": "수동태",
  "writing.adverb": "부사",
  "writing.filler": "군더더기",
  "writing.readability": "가독성",

  // Messages of Copy as Plain Text.
  "toast.copiedPlainText": "일반 텍스트로 복사했습니다",
  "toast.copyFailed": "복사할 내용이 없습니다",

  // Why a Markdown file shows as plain text instead of the formatted editor.
  "toast.plainTextTooLarge": "파일이 너무 커서 일반 텍스트로 엽니다",
  "toast.plainTextTooComplex": "문서 구조가 너무 복잡해 일반 텍스트로 엽니다",
  // Recovery of unsaved work after the program ended without saving.
  "recovery.restored": "저장하지 않은 내용을 {count}개 탭에 복구했습니다",
  "recovery.title": "저장하지 않은 내용 복구",
  "recovery.changedOnDisk": "{names} 파일이 마지막 편집 이후 다른 프로그램에서 변경되었습니다. 두 버전을 모두 열었습니다: 디스크의 현재 파일과, 새 탭의 저장하지 않은 내용입니다.",
  "recovery.setAside": "저장하지 않은 내용 {count}개를 읽을 수 없어 복구 폴더의 \"unreadable\" 폴더에 보관했습니다.",
} as const;

/** A key of the text tables. */
export type TextKey = keyof typeof ko;

/** One language's texts: every key, no more. */
export type TextTable = { readonly [K in TextKey]: string };
