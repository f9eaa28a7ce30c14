/*
 * Runs an update in two steps that the page starts separately. A check fetches the manifest,
 * compares versions and, if there is something newer, stores one pending offer and answers with a
 * handle holding its id. The install step accepts only that id, downloads the installer into
 * memory, verifies its signature and only then writes it to disk and starts it. Both steps answer
 * through a reply callback, usually after the call has returned, while progress travels separately
 * as events through the bridge.
 */
#include "services/updaterservice.h"

#include "app/appidentity.h"
#include "bridge/hostbridge.h"
#include "platform/installer.h"
#include "services/boundeddownload.h"
#include "services/minisign.h"
#include "services/semanticversion.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace quillora {

namespace {

const QString ProgressEvent = QStringLiteral("updater-progress");

// Builds the payload of one progress event; without `field` it carries the event name alone. JSON
// numbers are doubles, which hold whole numbers exactly up to 2^53, far above the default size
// limit of an installer.
QJsonObject progressEvent(const QString &event, const char *field = nullptr, qint64 value = 0)
{
    QJsonObject payload{{QStringLiteral("event"), event}};
    if (field)
        payload.insert(QLatin1String(field), double(value));
    return payload;
}

// The installer keeps the name the server gave it (its extension tells the system how to
// run it), limited to characters that are safe in any file system.
QString installerFileName(const QUrl &url)
{
    // Each character outside the set becomes an underscore, so "setup (1).exe" turns into
    // "setup__1_.exe". An empty name becomes "quillora-update", and ".exe" becomes
    // "quillora-update.exe", which keeps it from being a hidden file or a dot path.
    QString name = url.fileName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("quillora-update"));
    return name;
}

} // namespace

// Fills in what has no default in the struct. The platform key and the size limits keep their
// defaults.
UpdaterConfig UpdaterConfig::fromBuild()
{
    UpdaterConfig config;
    config.endpoint = QUrl(QString::fromUtf8(identity::UpdateEndpoint), QUrl::StrictMode);
    config.publicKey = QString::fromLatin1(identity::UpdatePublicKey);
    config.currentVersion = QString::fromUtf8(identity::Version);
    config.downloadRoot = QDir::tempPath();
    config.startInstaller = platform::startInstaller;
    return config;
}

UpdaterService::UpdaterService(UpdaterConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_network(new QNetworkAccessManager(this))
{
}

void UpdaterService::registerOperations(HostBridge &bridge)
{
    bridge.addAsyncOperation(QStringLiteral("updater_check"),
                             [this](const QJsonObject &, const BridgeReply &reply) { check(reply); });
    bridge.addAsyncOperation(QStringLiteral("updater_download_and_install"),
                             [this](const QJsonObject &args, const BridgeReply &reply) {
                                 const QJsonValue id = args.value(QStringLiteral("id"));
                                 if (!id.isDouble()) {
                                     reply(BridgeResult::failure(QStringLiteral("Missing argument: id")));
                                     return;
                                 }
                                 // toInt gives 0 for a number that is not whole or does not fit an
                                 // int. Ids start at 1, so such a value matches no offer and is
                                 // refused as out of date.
                                 downloadAndInstall(id.toInt(), reply);
                             });
    // The bridge is the context object of this connection, so forwarding ends when the bridge is
    // destroyed and the captured reference is not used after that.
    connect(this, &UpdaterService::downloadProgress, &bridge,
            [&bridge](const QJsonObject &event) { bridge.emitEvent(ProgressEvent, event); });
}

QSslConfiguration UpdaterService::tls() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Added to the system's authorities, not put in their place, so ordinary certificates are
    // still accepted when a test brings its own.
    if (!m_config.extraCaCertificates.isEmpty())
        configuration.addCaCertificates(m_config.extraCaCertificates);
    return configuration;
}

void UpdaterService::check(const BridgeReply &reply)
{
    if (m_config.endpoint.scheme() != QLatin1String("https") || m_config.endpoint.host().isEmpty()) {
        reply(BridgeResult::failure(QStringLiteral("The update address is not an HTTPS address: %1")
                                        .arg(m_config.endpoint.toDisplayString())));
        return;
    }
    auto *download = new BoundedDownload(*m_network, m_config.endpoint, tls(), m_config.maxManifestBytes, this);
    // The reply is captured by value because check has returned by the time the download finishes.
    connect(download, &BoundedDownload::finished, this,
            [this, reply](int status, const QByteArray &body, const QString &error) {
                checkFetched(status, body, error, reply);
            });
}

void UpdaterService::checkFetched(int status, const QByteArray &body, const QString &error, const BridgeReply &reply)
{
    if (!error.isEmpty()) {
        reply(BridgeResult::failure(QStringLiteral("The update manifest could not be read: %1").arg(error)));
        return;
    }
    // The server's way of saying that it offers nothing.
    if (status == 204) {
        // An answer of "nothing newer" also withdraws the offer of an earlier check, so its handle
        // stops working. The empty success is what the page sees as null.
        m_pending.reset();
        reply(BridgeResult::success());
        return;
    }
    QString problem;
    const auto manifest = UpdateManifest::parse(body, &problem);
    if (!manifest) {
        reply(BridgeResult::failure(problem));
        return;
    }
    const auto offered = SemanticVersion::parse(manifest->version);
    // The offered version was already accepted by UpdateManifest::parse, so only the running one
    // can fail here.
    const auto running = SemanticVersion::parse(m_config.currentVersion);
    if (!running) {
        reply(BridgeResult::failure(
            QStringLiteral("The running version \"%1\" is not a semantic version").arg(m_config.currentVersion)));
        return;
    }
    const int order = SemanticVersion::compare(*offered, *running);
    // Build metadata does not count: 1.4.0+7 offered to a running 1.4.0 is equal and therefore no
    // update.
    if (order == 0) {
        m_pending.reset();
        reply(BridgeResult::success());
        return;
    }
    // An older version is reported as a failure, not as "nothing newer", and never becomes an
    // offer. With 1.4.0 running, 1.3.9 ends here.
    if (order < 0) {
        m_pending.reset();
        reply(BridgeResult::failure(QStringLiteral("The update server offers version %1, older than the running %2; "
                                                   "it is not installed")
                                        .arg(manifest->version, m_config.currentVersion)));
        return;
    }
    const auto entry = manifest->entryFor(m_config.platformKey, &problem);
    if (!entry) {
        reply(BridgeResult::failure(problem));
        return;
    }
    // The id grows with each offer and the new offer replaces the old one. A handle from an
    // earlier check thus no longer matches in downloadAndInstall, even when the version is the
    // same.
    m_pending = PendingUpdate{++m_lastId, manifest->version, *entry};
    QJsonObject handle{
        {QStringLiteral("id"), m_pending->id},
        {QStringLiteral("version"), manifest->version},
        {QStringLiteral("currentVersion"), m_config.currentVersion},
        {QStringLiteral("date"), manifest->pubDate},
        {QStringLiteral("rawJson"), manifest->json},
    };
    // Empty notes leave `body` out altogether, so the page can test for its presence.
    if (!manifest->notes.isEmpty())
        handle.insert(QStringLiteral("body"), manifest->notes);
    reply(BridgeResult::success(handle));
}

void UpdaterService::downloadAndInstall(int id, const BridgeReply &reply)
{
    if (!m_pending || m_pending->id != id) {
        reply(BridgeResult::failure(QStringLiteral("This update is no longer on offer; check for updates again")));
        return;
    }
    if (m_downloading) {
        reply(BridgeResult::failure(QStringLiteral("An update is already being downloaded")));
        return;
    }
    m_downloading = true;
    // A copy, because another check may replace or clear the pending offer while the download
    // runs. The address and the signature used for this installer must come from the same offer.
    const PendingUpdate update = *m_pending;
    auto *download = new BoundedDownload(*m_network, update.entry.url, tls(), m_config.maxInstallerBytes, this);
    connect(download, &BoundedDownload::started, this, [this](qint64 length) {
        // A negative length means that the size is unknown; the event then has no `contentLength`.
        Q_EMIT downloadProgress(length >= 0 ? progressEvent(QStringLiteral("Started"), "contentLength", length)
                                            : progressEvent(QStringLiteral("Started")));
    });
    connect(download, &BoundedDownload::received, this, [this](qint64 chunkLength) {
        Q_EMIT downloadProgress(progressEvent(QStringLiteral("Progress"), "chunkLength", chunkLength));
    });
    connect(download, &BoundedDownload::finished, this,
            [this, update, reply](int, const QByteArray &body, const QString &error) {
                // Cleared before the outcome is looked at, so that a failed download does not
                // block the next attempt.
                m_downloading = false;
                if (!error.isEmpty()) {
                    reply(BridgeResult::failure(QStringLiteral("The installer could not be downloaded: %1").arg(error)));
                    return;
                }
                // Says only that the bytes have arrived. Verifying, saving and starting come
                // afterwards, and their result is in the reply.
                Q_EMIT downloadProgress(progressEvent(QStringLiteral("Finished")));
                reply(install(body, update));
            });
}

BridgeResult UpdaterService::install(const QByteArray &installer, const PendingUpdate &update)
{
    QString error;
    const auto key = Minisign::parsePublicKey(m_config.publicKey, &error);
    if (!key)
        return BridgeResult::failure(error);
    // The signature is verified on the bytes in memory, before anything is written, so an
    // installer that fails leaves no file behind.
    const auto signature = Minisign::parseSignature(update.entry.signature, &error);
    if (!signature || !Minisign::verify(*key, *signature, installer, &error))
        return BridgeResult::failure(error);

    // A fresh folder that only this user can write to (QTemporaryDir makes it 0700), kept
    // after the program ends because the installer runs on from it.
    QTemporaryDir folder(QDir(m_config.downloadRoot).filePath(QStringLiteral("quillora-update-XXXXXX")));
    if (!folder.isValid())
        return BridgeResult::failure(QStringLiteral("No folder for the installer could be made: %1").arg(folder.errorString()));
    folder.setAutoRemove(false);
    const QString path = folder.filePath(installerFileName(update.entry.url));
    QSaveFile file(path);
    // A short write counts as a failure. The file appears under its final name only once commit
    // succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(installer) != installer.size() || !file.commit())
        return BridgeResult::failure(QStringLiteral("The installer could not be saved: %1").arg(file.errorString()));
    // The file must be executable by its owner to be started on Unix-like systems.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (!m_config.startInstaller(path, &error))
        return BridgeResult::failure(QStringLiteral("The installer could not be started: %1").arg(error));
    // The offer is used up only once the installer has started. After any failure above it stays,
    // and the page may try again with the same id.
    m_pending.reset();
    return BridgeResult::success();
}

} // namespace quillora
