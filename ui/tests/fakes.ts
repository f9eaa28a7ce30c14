// In-memory stand-ins for the host and the settings store, for the Vitest suites.
import type { AskOptions, DialogFilter, FileStat, HostClient, MessageOptions, SettingsStore } from "../host";

interface MemoryFile {
  bytes: Uint8Array;
  mtime: number | null;
}

/** One dialog the program showed, as the fake host recorded it. */
export type DialogCall =
  | { op: "ask"; message: string; title: string; labels?: { ok: string; cancel: string } }
  | { op: "message"; options: MessageOptions }
  | { op: "open"; filters: DialogFilter[]; multiple?: boolean }
  | { op: "save"; filters: DialogFilter[]; defaultPath?: string }
  | { op: "print"; html: string };

/** A dialog answer: a button label, a path, a list of paths, or null for a dismissed dialog. */
export type DialogAnswer = string | string[] | null;

/**
 * A host over an in-memory file system. Dialogs take their answers, in order, from
 * `answers` (an empty queue dismisses them) and are recorded in `dialogs`; writes are
 * recorded in `writes`.
 */
export class MemoryHost
  implements Pick<HostClient, "readDocument" | "stat" | "writeTextFile" | "ask" | "message" | "openDialog" | "saveDialog" | "getCliFilePath" | "confirmWindowClose" | "printDocument">
{
  readonly files = new Map<string, MemoryFile>();
  readonly answers: DialogAnswer[] = [];
  readonly dialogs: DialogCall[] = [];
  readonly writes: { path: string; contents: string }[] = [];
  readonly reads: string[] = [];
  cliPath: string | null = null;
  closeConfirmed = 0;
  /** Paths whose writes fail. */
  readonly failingWrites = new Set<string>();
  /** Paths whose metadata calls fail. */
  readonly failingStats = new Set<string>();
  /** Runs inside every write before it completes: the place to type while a save is under way. */
  duringWrite: ((path: string) => void) | null = null;
  /** The clock new and written files get as their modification time. */
  clock = 1_000_000;

  setText(path: string, text: string, mtime: number | null = this.clock): void {
    this.files.set(path, { bytes: new TextEncoder().encode(text), mtime });
  }

  setBytes(path: string, bytes: Uint8Array, mtime: number | null = this.clock): void {
    this.files.set(path, { bytes, mtime });
  }

  textOf(path: string): string | undefined {
    const file = this.files.get(path);
    return file && new TextDecoder().decode(file.bytes);
  }

  private file(path: string): MemoryFile {
    const file = this.files.get(path);
    if (!file) throw new Error(`No such file: ${path}`);
    return file;
  }

  private nextAnswer(): DialogAnswer {
    return this.answers.length > 0 ? (this.answers.shift() as DialogAnswer) : null;
  }

  async readDocument(path: string): Promise<Uint8Array> {
    this.reads.push(path);
    return this.file(path).bytes;
  }

  async stat(path: string): Promise<FileStat> {
    if (this.failingStats.has(path)) throw new Error(`Cannot stat ${path}`);
    const file = this.file(path);
    return { size: file.bytes.length, mtime: file.mtime, isFile: true, isDirectory: false };
  }

  async writeTextFile(path: string, contents: string): Promise<void> {
    this.duringWrite?.(path);
    if (this.failingWrites.has(path)) throw new Error(`Cannot write ${path}`);
    this.writes.push({ path, contents });
    this.setText(path, contents, this.clock);
  }

  async ask(message: string, { title, labels }: AskOptions): Promise<boolean> {
    this.dialogs.push({ op: "ask", message, title, labels });
    return this.nextAnswer() === (labels ? labels.ok : "Yes");
  }

  async message(options: MessageOptions): Promise<string | null> {
    this.dialogs.push({ op: "message", options });
    return this.nextAnswer() as string | null;
  }

  async openDialog(options: { filters: DialogFilter[]; multiple?: boolean }): Promise<string | string[] | null> {
    this.dialogs.push({ op: "open", ...options });
    return this.nextAnswer();
  }

  async saveDialog(options: { filters: DialogFilter[]; defaultPath?: string }): Promise<string | null> {
    this.dialogs.push({ op: "save", ...options });
    return this.nextAnswer() as string | null;
  }

  async getCliFilePath(): Promise<string | null> {
    return this.cliPath;
  }

  async confirmWindowClose(): Promise<void> {
    this.closeConfirmed++;
  }

  /** Printed when the next answer is a path (where a PDF printer would write). */
  async printDocument(html: string): Promise<boolean> {
    this.dialogs.push({ op: "print", html });
    return this.nextAnswer() !== null;
  }
}

/** A settings store over a Map. */
export class MemorySettings implements SettingsStore {
  readonly values: Map<string, string>;

  constructor(initial: Record<string, string> = {}) {
    this.values = new Map(Object.entries(initial));
  }

  read(key: string): string | null {
    return this.values.get(key) ?? null;
  }

  write(key: string, value: string): void {
    this.values.set(key, value);
  }

  remove(key: string): void {
    this.values.delete(key);
  }
}
