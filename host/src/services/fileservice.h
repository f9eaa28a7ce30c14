#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QString>

namespace quillora {

class DocumentServer;
class HostBridge;

// File-system operations, on any path. Every failure is an error text naming the path.
class FileService : public QObject
{
    Q_OBJECT
public:
    // Documents read for the page are handed over through `documents`.
    FileService(DocumentServer &documents, QObject *parent);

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
    // `{address}` where `documents` serves the file's bytes exactly as on disk: a long
    // text escaped as JSON would cost the bridge far more than reading the file.
    static BridgeResult readDocument(const QString &path, DocumentServer &documents);
    static BridgeResult readTextFile(const QString &path);
    static BridgeResult readTextFileLines(const QString &path);
    static BridgeResult stat(const QString &path);
    // Replaces the content atomically; an existing file keeps its permissions.
    static BridgeResult writeTextFile(const QString &path, const QString &contents);

private:
    DocumentServer &m_documents;
};

} // namespace quillora
