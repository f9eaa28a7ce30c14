/** One open-source component the program is built with, as the About box lists it. */
export interface OpenSourceComponent {
  name: string;
  license: string;
  /** The project's page, opened with the system's browser. */
  url: string;
}

/**
 * The components this build is made of, in the About box's order: the desktop shell and its
 * web view, the host's decompression library, the interface framework, the interface build tool.
 */
export const OPEN_SOURCE_COMPONENTS: readonly OpenSourceComponent[] = [
  { name: "Qt", license: "LGPL-3.0", url: "https://www.qt.io/" },
  { name: "Qt WebEngine / Chromium", license: "LGPL-3.0 / BSD-3-Clause", url: "https://doc.qt.io/qt-6/qtwebengine-index.html" },
  { name: "Brotli", license: "MIT", url: "https://github.com/google/brotli" },
  { name: "Preact", license: "MIT", url: "https://preactjs.com/" },
  { name: "Vite", license: "MIT", url: "https://vite.dev/" },
];
