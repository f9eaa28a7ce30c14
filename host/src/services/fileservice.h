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
    static BridgeResult readFile(const QString &path);      // Base64
    static BridgeResult readTextFile(const QString &path);
    static BridgeResult readTextFileLines(const QString &path);
    static BridgeResult stat(const QString &path);
    // Replaces the content atomically; an existing file keeps its permissions.
    static BridgeResult writeTextFile(const QString &path, const QString &contents);
};

} // namespace quillora
