#pragma once

#include "bridge/bridgeresult.h"
#include "services/updatemanifest.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QSslConfiguration;

namespace quillora {

class HostBridge;

// What the updater is built with. The endpoint and the public key are build settings; the
// rest only tests change.
struct UpdaterConfig {
    QUrl endpoint;
    // The Base64 text of the minisign public key file.
    QString publicKey;
    QString currentVersion;
    QString platformKey = UpdateManifest::currentPlatformKey();
    // Certificate authorities trusted besides the system's (a test's own).
    QList<QSslCertificate> extraCaCertificates;
    qint64 maxManifestBytes = 1024 * 1024;
    qint64 maxInstallerBytes = 512 * 1024 * 1024;
    // Verified installers are written to a new folder in here that only the user can write to.
    QString downloadRoot;
    // Starts a verified installer; false with an error text when it could not.
    std::function<bool(const QString &path, QString *error)> startInstaller;

    // The build's settings.
    static UpdaterConfig fromBuild();
};

// Checks the update server for a newer version, downloads its installer, verifies its
// minisign signature and starts it. Nothing is fetched unless the page asks.
class UpdaterService : public QObject
{
    Q_OBJECT
public:
    UpdaterService(UpdaterConfig config, QObject *parent);

    void registerOperations(HostBridge &bridge);

    // Answers null when the server offers nothing newer, else the update's handle.
    void check(const BridgeReply &reply);
    // Downloads and installs the update behind the handle `id` from the last check.
    void downloadAndInstall(int id, const BridgeReply &reply);

Q_SIGNALS:
    // "Started" with `contentLength` when known, "Progress" with `chunkLength`, "Finished".
    void downloadProgress(const QJsonObject &event);

private:
    struct PendingUpdate {
        int id;
        QString version;
        UpdatePlatformEntry entry;
    };

    QSslConfiguration tls() const;
    void checkFetched(int status, const QByteArray &body, const QString &error, const BridgeReply &reply);
    BridgeResult install(const QByteArray &installer, const PendingUpdate &update);

    UpdaterConfig m_config;
    QNetworkAccessManager *m_network;
    std::optional<PendingUpdate> m_pending;
    int m_lastId = 0;
    bool m_downloading = false;
};

} // namespace quillora
