#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QString>

namespace quillora {

class HostBridge;

// File-system operations, on any path. Every failure is an error text naming the path.
class FileService : public QObject
{
    Q_OBJECT
public:
    explicit FileService(QObject *parent);

    void registerOperations(HostBridge &bridge);

    static BridgeResult exists(const QString &path);
    static BridgeResult createDir(const QString &path, bool recursive);
    static BridgeResult readDir(const QString &path);
    // One level of a folder for browsing: `{entries: [{name, isDirectory}], truncated}`.
    // Links count as what they point to. At most `limit` entries are read, so that a
    // folder of a hundred thousand entries answers as quickly as a small one; `truncated`
    // tells that more were left unread.
    static BridgeResult listFolder(const QString &path, int limit = kListFolderLimit);
    static constexpr int kListFolderLimit = 10000;
    static BridgeResult readFile(const QString &path);      // Base64
    // `{text}` when the bytes are valid UTF-8 (the text exactly, a byte-order mark kept as
    // U+FEFF), else `{base64}` with every byte: text crosses the bridge at a fraction of
    // the cost of Base64, and bytes that are not UTF-8 still reach the reader unchanged.
    static BridgeResult readDocument(const QString &path);
    static BridgeResult readTextFile(const QString &path);
    static BridgeResult readTextFileLines(const QString &path);
    static BridgeResult stat(const QString &path);
    // Replaces the content atomically; an existing file keeps its permissions.
    static BridgeResult writeTextFile(const QString &path, const QString &contents);
};

} // namespace quillora
