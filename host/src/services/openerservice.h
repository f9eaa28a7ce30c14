#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace quillora {

class HostBridge;

// Opens a target with the system's default application, inside the open scope only: the
// addresses OpenScope admits, and the local files the host itself has granted.
class OpenerService : public QObject
{
    Q_OBJECT
public:
    explicit OpenerService(QObject *parent);

    void registerOperations(HostBridge &bridge);

    // Adds one file URL, exactly as given, to the open scope.
    void grantFile(const QString &fileUrl);
    bool allows(const QString &target) const;
    BridgeResult open(const QString &target) const;

private:
    QSet<QString> m_grantedFiles;
};

} // namespace quillora
