#pragma once

#include "bridge/bridgeresult.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace quillora {

class HostBridge;

// The journal of unsaved work: one entry per modified tab, kept in a folder only the user
// can reach, so that text typed since the last save survives a killed program, a crashed
// web view or a lost session. Every entry is replaced atomically (written beside, flushed
// to disk, renamed over), so a reader finds either the previous entry or the new one whole.
// The session file records the order of the tabs and the active one; it goes with the last
// entry. An entry that cannot be read is moved aside into "unreadable", never deleted.
class RecoveryJournal : public QObject
{
    Q_OBJECT
public:
    RecoveryJournal(QString folder, QObject *parent);

    void registerOperations(HostBridge &bridge);

    // `key` names the entry: ASCII letters, digits, '-' and '_' only, at most 64.
    BridgeResult write(const QString &key, const QJsonObject &entry);
    BridgeResult writeSession(const QJsonObject &session);
    BridgeResult remove(const QString &key);
    // Every entry removed, with the session file; what was set aside stays.
    BridgeResult clear();
    // {entries: [{key, entry}], session: object or null, setAside: [file names]}
    BridgeResult read();

    static bool isValidKey(const QString &key);

private:
    bool ensureFolder(QString *error) const;
    QString entryPath(const QString &key) const;
    QString sessionPath() const;
    bool hasEntries() const;
    QString setAside(const QString &fileName) const;
    BridgeResult writeDocument(const QString &path, const QJsonObject &content) const;

    QString m_folder;
};

} // namespace quillora
