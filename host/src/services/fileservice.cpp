/*
 * Gives access to files and folders by path and answers with a BridgeResult that holds either a
 * JSON value or an error text. registerOperations() puts one check for a non-empty path in front
 * of the static methods that do the work. The read methods share readBytes() and differ in what
 * they make of the bytes: Base64, an address at the document server, a text or its lines. The
 * reads and the limited folder listing run in the background, so they work from their arguments
 * and keep no state in the service.
 */
#include "services/fileservice.h"

#include "assets/documentserver.h"
#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <optional>
#include <variant>

namespace quillora {

namespace {

// Gives texts such as "Cannot read /a/b: it is a folder". One arg() call fills all three places,
// so a path that contains "%3" stays as it is.
BridgeResult failure(const QString &what, const QString &path, const QString &reason)
{
    return BridgeResult::failure(QStringLiteral("%1 %2: %3").arg(what, path, reason));
}

// Reads the whole file or gives the error text. Only regular files are read: opening a
// named pipe waits for a writer that may never come, and a device or socket never ends.
std::variant<QByteArray, BridgeResult> readBytes(const QString &path)
{
    // A missing path passes both checks below on purpose: open() then fails and supplies the
    // system's own reason.
    const QFileInfo info(path);
    if (info.isDir())
        return failure(QStringLiteral("Cannot read"), path, QStringLiteral("it is a folder"));
    if (info.exists() && !info.isFile())
        return failure(QStringLiteral("Cannot read"), path, QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot read"), path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading breaks off, so without this test a partial
    // file would pass for the whole one.
    if (file.error() != QFileDevice::NoError)
        return failure(QStringLiteral("Cannot read"), path, file.errorString());
    return bytes;
}

// Bytes that are not valid UTF-8 do not cause a failure; fromUtf8() puts replacement characters in
// their place.
QString decodeText(const QByteArray &bytes)
{
    // fromUtf8 keeps a leading byte-order mark as U+FEFF; a text never starts with one.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

// Only a reference is kept, and it is handed on to the registered operation: the document server
// must outlive both.
FileService::FileService(DocumentServer &documents, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
{
}

BridgeResult FileService::exists(const QString &path)
{
    // Links are followed, so one whose target is gone counts as not existing.
    return BridgeResult::success(!path.isEmpty() && QFileInfo::exists(path));
}

BridgeResult FileService::createDir(const QString &path, bool recursive)
{
    QDir dir;
    // An existing folder is a success for a recursive call, which only wants it to be there, and
    // an error for a plain one, which wants it to be new.
    if (QFileInfo(path).isDir()) {
        if (recursive)
            return BridgeResult::success();
        return failure(QStringLiteral("Cannot create folder"), path, QStringLiteral("it already exists"));
    }
    // With only /a present, /a/b/c is made together with /a/b when recursive; otherwise the call
    // fails because the parent is missing.
    const bool created = recursive ? dir.mkpath(path) : dir.mkdir(path);
    // The look at the path after the failure only picks the wording; the call has failed either
    // way.
    if (!created)
        return failure(QStringLiteral("Cannot create folder"), path,
                       QFileInfo::exists(path) ? QStringLiteral("a file of that name exists")
                                               : QStringLiteral("the parent folder is missing or not writable"));
    return BridgeResult::success();
}

BridgeResult FileService::readDir(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return failure(QStringLiteral("Cannot list"), path,
                       info.exists() ? QStringLiteral("it is not a folder") : QStringLiteral("no such folder"));
    QDir dir(path);
    // Checked separately because the listing of an unreadable folder comes back empty and would
    // look like an empty folder.
    if (!dir.isReadable())
        return failure(QStringLiteral("Cannot list"), path, QStringLiteral("permission denied"));
    QJsonArray entries;
    // QDir::System brings in what the other filters leave out, such as links that lead nowhere,
    // sockets and pipes.
    const auto list = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    for (const QFileInfo &entry : list) {
        // A link is reported as a link and nothing else: one to a folder has isDirectory false and
        // isSymlink true. A socket or pipe has all three false.
        entries.append(QJsonObject{
            {QStringLiteral("name"), entry.fileName()},
            {QStringLiteral("isDirectory"), entry.isDir() && !entry.isSymLink()},
            {QStringLiteral("isFile"), entry.isFile() && !entry.isSymLink()},
            {QStringLiteral("isSymlink"), entry.isSymLink()},
        });
    }
    return BridgeResult::success(entries);
}

// Unlike readDir(), this follows links, so a link to a folder is listed as a folder, and it stops
// at `limit` entries.
BridgeResult FileService::listFolder(const QString &path, int limit)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return failure(QStringLiteral("Cannot list"), path,
                       info.exists() ? QStringLiteral("it is not a folder") : QStringLiteral("no such folder"));
    if (!QDir(path).isReadable())
        return failure(QStringLiteral("Cannot list"), path, QStringLiteral("permission denied"));
    QJsonArray entries;
    bool truncated = false;
    // Unsorted on purpose: sorting would read the whole folder before the limit applies.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // Tested only once a further entry has been found, so a folder that just fills the limit
        // is not called truncated: with a limit of 3, three entries give false, and four give true
        // with three listed.
        if (entries.size() == limit) {
            truncated = true;
            break;
        }
        // A link that loops or leads nowhere is no folder: isDir() is false for it.
        const QFileInfo entry = it.fileInfo();
        entries.append(QJsonObject{
            {QStringLiteral("name"), entry.fileName()},
            {QStringLiteral("isDirectory"), entry.isDir()},
        });
    }
    return BridgeResult::success(QJsonObject{
        {QStringLiteral("entries"), entries},
        {QStringLiteral("truncated"), truncated},
    });
}

BridgeResult FileService::readFile(const QString &path)
{
    auto bytes = readBytes(path);
    if (auto *error = std::get_if<BridgeResult>(&bytes))
        return *error;
    // JSON has no type for raw bytes. Base64 turns every 3 bytes into 4 ASCII characters, so the
    // Latin-1 conversion loses nothing.
    return BridgeResult::success(QString::fromLatin1(std::get<QByteArray>(bytes).toBase64()));
}

BridgeResult FileService::readDocument(const QString &path, DocumentServer &documents)
{
    auto bytes = readBytes(path);
    if (auto *error = std::get_if<BridgeResult>(&bytes))
        return *error;
    // The answer holds just the address, which spares a large document the Base64 detour of
    // readFile(). `bytes` is moved from here and must not be read afterwards.
    return BridgeResult::success(
        QJsonObject{{QStringLiteral("address"), documents.offer(std::get<QByteArray>(std::move(bytes)))}});
}

BridgeResult FileService::readTextFile(const QString &path)
{
    auto bytes = readBytes(path);
    if (auto *error = std::get_if<BridgeResult>(&bytes))
        return *error;
    return BridgeResult::success(decodeText(std::get<QByteArray>(bytes)));
}

BridgeResult FileService::readTextFileLines(const QString &path)
{
    auto bytes = readBytes(path);
    if (auto *error = std::get_if<BridgeResult>(&bytes))
        return *error;
    QString text = decodeText(std::get<QByteArray>(bytes));
    // Done before splitting, or each line of a file with Windows line ends would keep a trailing
    // "\r". A carriage return without a line feed stays in its line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // "a\r\nb\n" gives "a" and "b", and "a\n\n" gives "a" and an empty line. An empty file splits
    // into one empty text, which is removed below, so it has no lines.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line feed ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return BridgeResult::success(QJsonArray::fromStringList(lines));
}

BridgeResult FileService::stat(const QString &path)
{
    // QFileInfo follows links: size, time and type are those of the target, and a link that leads
    // nowhere is reported as missing.
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("Cannot read metadata of"), path, QStringLiteral("no such file or folder"));
    // The time goes out in milliseconds since 1970, or as null where the file system gives none.
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, enough for both size
    // and time.
    const QDateTime modified = info.lastModified();
    return BridgeResult::success(QJsonObject{
        {QStringLiteral("size"), static_cast<double>(info.size())},
        {QStringLiteral("mtime"), modified.isValid() ? QJsonValue(static_cast<double>(modified.toMSecsSinceEpoch()))
                                                     : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("isFile"), info.isFile()},
        {QStringLiteral("isDirectory"), info.isDir()},
    });
}

BridgeResult FileService::writeTextFile(const QString &path, const QString &contents)
{
    if (QFileInfo(path).isDir())
        return failure(QStringLiteral("Cannot write"), path, QStringLiteral("it is a folder"));
    // QSaveFile writes a temporary file beside the target and renames it over the target
    // on commit, keeping the target's permissions; on failure the temporary file is removed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("Cannot write"), path, file.errorString());
    // Converted first, because write() counts bytes and not characters: "é" is one character but
    // two bytes, so the comparison below has to use the encoded size.
    const QByteArray bytes = contents.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // The reason is fetched before cancelWriting(), while the error is still that of the
        // failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(QStringLiteral("Cannot write"), path, reason);
    }
    // Until this succeeds the target keeps its old contents, so its result decides whether the
    // text was saved.
    if (!file.commit())
        return failure(QStringLiteral("Cannot write"), path, file.errorString());
    return BridgeResult::success();
}

void FileService::registerOperations(HostBridge &bridge)
{
    // Wraps an action in a handler that reads `path` first; a missing and an empty path get the
    // same error. The action is captured by value because the handler is used long after this
    // method has returned.
    auto withPath = [](auto action) -> BridgeOperation {
        return [action](const QJsonObject &args) {
            const BridgeArgs reader(args);
            const auto path = reader.string(QStringLiteral("path"));
            if (!path || path->isEmpty())
                return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("path")));
            return action(*path, reader);
        };
    };
    bridge.addOperation(QStringLiteral("fs_exists"),
                        withPath([](const QString &path, const BridgeArgs &) { return exists(path); }));
    bridge.addOperation(QStringLiteral("fs_create_dir"), withPath([](const QString &path, const BridgeArgs &args) {
                            return createDir(path, args.flag(QStringLiteral("recursive")));
                        }));
    bridge.addOperation(QStringLiteral("fs_read_dir"),
                        withPath([](const QString &path, const BridgeArgs &) { return readDir(path); }));
    // Reads run off the main thread: a large file or a slow folder must not stop the window.
    bridge.addBackgroundOperation(QStringLiteral("fs_list_folder"),
                                  withPath([](const QString &path, const BridgeArgs &) { return listFolder(path); }));
    bridge.addBackgroundOperation(QStringLiteral("fs_read_file"),
                                  withPath([](const QString &path, const BridgeArgs &) { return readFile(path); }));
    // The document server takes offers from any thread.
    bridge.addBackgroundOperation(QStringLiteral("fs_read_document"),
                                  withPath([&documents = m_documents](const QString &path, const BridgeArgs &) {
                                      // The server is captured by reference instead of `this`, so
                                      // the background call does not touch the service object.
                                      return readDocument(path, documents);
                                  }));
    bridge.addBackgroundOperation(QStringLiteral("fs_read_text_file"),
                                  withPath([](const QString &path, const BridgeArgs &) { return readTextFile(path); }));
    bridge.addBackgroundOperation(
        QStringLiteral("fs_read_text_file_lines"),
        withPath([](const QString &path, const BridgeArgs &) { return readTextFileLines(path); }));
    // Runs as an ordinary operation, as do the other calls here that look up or change a single
    // path without reading a file's contents.
    bridge.addOperation(QStringLiteral("fs_stat"),
                        withPath([](const QString &path, const BridgeArgs &) { return stat(path); }));
    bridge.addOperation(QStringLiteral("fs_write_text_file"), withPath([](const QString &path, const BridgeArgs &args) {
                            const auto contents = args.string(QStringLiteral("contents"));
                            // Unlike the path, the contents are not tested for being empty: saving
                            // an empty text is valid and leaves an empty file.
                            if (!contents)
                                return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("contents")));
                            return writeTextFile(path, *contents);
                        }));
}

} // namespace quillora
