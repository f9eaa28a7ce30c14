// Injected into the page before the interface loads, in place of the host's relay.
// Answers the bridge messages (docs/host-bridge.md) from an in-memory file system and
// scripted dialog answers, and records every request so that tests can inspect them.
// Plain JavaScript on purpose: it is sent to the page as text.
(function installFakeHost(config) {
  const encoder = new TextEncoder();

  function bytesFromBase64(base64) {
    const binary = atob(base64);
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  function base64FromBytes(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  const files = new Map();
  function setFile(path, { text, base64, mtime }) {
    const bytes = base64 !== undefined ? bytesFromBase64(base64) : encoder.encode(text);
    files.set(path, { bytes, mtime: mtime === undefined ? 1000 : mtime });
  }
  for (const [path, file] of Object.entries(config.files || {})) setFile(path, file);

  // Folders by path: each a list of names, "name/" for a sub-folder. A folder not in the
  // map cannot be listed.
  const folders = new Map(Object.entries(config.folders || {}));
  function setFolder(path, names) {
    if (names === null) folders.delete(path);
    else folders.set(path, names);
  }

  if (config.storage && !sessionStorage.getItem("fakeHostSeeded")) {
    sessionStorage.setItem("fakeHostSeeded", "1");
    for (const [key, value] of Object.entries(config.storage)) localStorage.setItem(key, value);
  }

  const failingWrites = new Set(config.failingWrites || []);
  const listened = new Set();

  const host = {
    /** Every request, in order: {op, args}. */
    calls: [],
    /** Dialog answers, taken in order by every dialog; an empty queue dismisses. */
    answers: (config.answers || []).slice(),
    closeConfirmed: 0,
    listened,
    setFile,
    setFolder,
    fileBytes(path) {
      const file = files.get(path);
      return file ? Array.from(file.bytes) : null;
    },
    fileText(path) {
      const file = files.get(path);
      return file ? new TextDecoder().decode(file.bytes) : null;
    },
    /** Updater requests not yet answered, oldest first: {op, args, resolve, reject}. */
    updaterRequests: [],
    restarts: 0,
    /** Answers the oldest updater request with `result`, or fails it with `error`. */
    settleUpdater(result, error) {
      const request = host.updaterRequests.shift();
      if (!request) throw new Error("No updater request is waiting");
      if (error !== undefined) request.reject(new Error(error));
      else request.resolve(result);
    },
    /** Delivers a host event if the page listens for it; tells whether it did. */
    emit(name, payload) {
      if (!listened.has(name)) return false;
      window.postMessage({ quillora: "event", name, payload }, location.origin);
      return true;
    },
  };
  window.__fakeHost = host;

  function fileOf(path) {
    const file = files.get(path);
    if (!file) throw new Error("No such file or directory: " + path);
    return file;
  }

  function dialogAnswer() {
    return host.answers.length > 0 ? host.answers.shift() : null;
  }

  const operations = {
    get_cli_file_path: () => config.cliPath || null,
    app_info: () => ({
      name: "Quillora",
      version: "1.16.1",
      identifier: "app.quillora",
      website: "https://quillora.app",
      testAutoSaveMs: config.testAutoSaveMs === undefined ? null : config.testAutoSaveMs,
    }),
    fs_exists: ({ path }) => files.has(path),
    fs_read_file: ({ path }) => base64FromBytes(fileOf(path).bytes),
    // The page loads the bytes from the address, as it loads them from the real host's.
    fs_read_document: ({ path }) => ({ address: URL.createObjectURL(new Blob([fileOf(path).bytes])) }),
    fs_list_folder: ({ path }) => {
      const names = folders.get(path);
      if (!names) throw new Error("Cannot list " + path + ": no such folder");
      const limit = config.folderLimit || Infinity;
      const entries = names.slice(0, limit).map((name) =>
        name.endsWith("/") ? { name: name.slice(0, -1), isDirectory: true } : { name, isDirectory: false },
      );
      return { entries, truncated: names.length > limit };
    },
    fs_stat: ({ path }) => {
      const file = fileOf(path);
      return { size: file.bytes.length, mtime: file.mtime, isFile: true, isDirectory: false };
    },
    fs_write_text_file: ({ path, contents }) => {
      if (failingWrites.has(path)) throw new Error("Permission denied: " + path);
      files.set(path, { bytes: encoder.encode(contents), mtime: Date.now() });
      return null;
    },
    dialog_message: dialogAnswer,
    dialog_open: dialogAnswer,
    dialog_save: dialogAnswer,
    window_confirm_close: () => {
      host.closeConfirmed++;
      return null;
    },
    window_set_always_on_top: () => null,
    opener_open: ({ target }) => {
      if (config.openerFails) throw new Error("Operation not permitted: opener_open");
      if (!/^((mailto:\w+)|(tel:\w+)|(https?:\/\/\w+)).+/.test(target)) throw new Error("Not allowed to open " + target);
      return null;
    },
    window_open_fallback: () => null,
    // The updater answers when the test says so (settleUpdater).
    updater_check: () => new Promise((resolve, reject) => host.updaterRequests.push({ op: "updater_check", resolve, reject })),
    updater_download_and_install: (args) =>
      new Promise((resolve, reject) => host.updaterRequests.push({ op: "updater_download_and_install", args, resolve, reject })),
    process_restart: () => {
      host.restarts++;
      return null;
    },
    // Printed when the dialog's answer is a path, where a PDF printer would write.
    print_document: () => dialogAnswer() !== null,
    preview_open_in_browser: () => null,
    event_listen: ({ event }) => {
      listened.add(event);
      return null;
    },
    event_unlisten: ({ event }) => {
      listened.delete(event);
      return null;
    },
  };

  window.addEventListener("message", (event) => {
    const data = event.data;
    if (event.source !== window || !data || data.quillora !== "request") return;
    host.calls.push({ op: data.op, args: data.args });
    // The real host answers asynchronously too.
    new Promise((resolve) => {
      const operation = operations[data.op];
      if (!operation) throw new Error("Operation not permitted: " + data.op);
      resolve(operation(data.args || {}));
    }).then(
      (result) => ({ quillora: "response", id: data.id, ok: true, result }),
      (error) => ({ quillora: "response", id: data.id, ok: false, error: String(error.message || error) }),
    ).then((response) => setTimeout(() => window.postMessage(response, location.origin), 0));
  });
});
