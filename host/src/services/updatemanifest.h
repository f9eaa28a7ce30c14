#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillora {

// Where the installer for one platform lies and its minisign signature (the Base64 text of
// the whole signature file).
struct UpdatePlatformEntry {
    QUrl url;
    QString signature;
};

// The update manifest the update server publishes. It holds exactly the fields `version`,
// `notes`, `pub_date` and `platforms`; anything else in it is refused, because a manifest
// we do not fully understand is not one we act on.
struct UpdateManifest {
    QString version;
    QString notes;
    QString pubDate;
    QJsonObject platforms;
    QJsonObject json;

    static std::optional<UpdateManifest> parse(const QByteArray &json, QString *error);

    // The entry for `platformKey` ("windows-x86_64"), checked as strictly as the manifest.
    std::optional<UpdatePlatformEntry> entryFor(const QString &platformKey, QString *error) const;

    // The key of the platform this program was built for: operating system and processor.
    static QString currentPlatformKey();
};

} // namespace quillora
