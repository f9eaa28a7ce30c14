/** The first entry of `list` whose type is an image type ("image/..."), or undefined. */
export function firstImage<T extends { type: string }>(list: ArrayLike<T>): T | undefined {
  return Array.prototype.find.call(list, (entry: T) => entry.type.startsWith("image/")) as T | undefined;
}

/** Reads `file` as a Base64 data URL; rejects when the file cannot be read. */
export function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("No data URL read")));
    reader.onerror = () => reject(reader.error ?? new Error("The file could not be read"));
    reader.readAsDataURL(file);
  });
}
