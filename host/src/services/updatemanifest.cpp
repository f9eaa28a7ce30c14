/*
 * Turns the bytes of an update manifest into a checked structure, or into nothing and an error
 * text. Checks run from the outside in: JSON syntax, the exact set of fields, their types, the
 * version and date, then each platform entry. Later steps rely on the earlier ones, and the lookup
 * of a single platform relies on a manifest that has passed them all. The first failure ends the
 * parse, so the error names one problem only.
 */
#include "services/updatemanifest.h"

#include "services/minisign.h"
#include "services/semanticversion.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSysInfo>

namespace quillora {

namespace {

// Returns false so that a check can report and fail in one return statement. A null `error` is
// allowed and drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Exactly the named fields, each present.
bool hasExactFields(const QJsonObject &object, const QStringList &fields, const QString &what, QString *error)
{
    // Both directions are needed: this loop refuses extra fields, the next one finds absent ones.
    // The types of the values are left to the caller.
    for (const QString &key : object.keys()) {
        if (!fields.contains(key))
            return fail(error, QStringLiteral("%1 has an unexpected field \"%2\"").arg(what, key));
    }
    for (const QString &field : fields) {
        if (!object.contains(field))
            return fail(error, QStringLiteral("%1 lacks the field \"%2\"").arg(what, field));
    }
    return true;
}

bool isString(const QJsonObject &object, const QString &field, const QString &what, QString *error)
{
    if (object.value(field).isString())
        return true;
    return fail(error, QStringLiteral("%1: the field \"%2\" is not a text").arg(what, field));
}

// RFC 3339, as release tools write it ("2026-05-01T12:00:00Z").
bool isRfc3339(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    // The expression fixes the shape and the conversion checks the calendar:
    // "2026-02-30T12:00:00Z" has the right shape but names no real day.
    return form.match(text).hasMatch() && QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
}

// Checks only the shape, a system and a processor joined by one hyphen, as in "linux-x86_64".
// There is no list of known platforms here, so a manifest may serve platforms this program has
// never heard of.
bool isPlatformKey(const QString &key)
{
    static const QRegularExpression form(QStringLiteral(R"(^[a-z0-9_]+-[a-z0-9_]+$)"));
    return form.match(key).hasMatch();
}

bool isValidEntry(const QString &key, const QJsonValue &value, QString *error)
{
    const QString what = QStringLiteral("The update manifest's entry \"%1\"").arg(key);
    if (!value.isObject())
        return fail(error, QStringLiteral("%1 is not an object").arg(what));
    const QJsonObject entry = value.toObject();
    // The order matters: isString would call an absent field "not a text", so presence is settled
    // first. The chain stops at the first failure, which has already filled in the error.
    if (!hasExactFields(entry, {QStringLiteral("url"), QStringLiteral("signature")}, what, error)
        || !isString(entry, QStringLiteral("url"), what, error)
        || !isString(entry, QStringLiteral("signature"), what, error))
        return false;
    // Strict mode refuses a malformed address instead of repairing it. An address without a host
    // is refused as well, since there would be no server to ask.
    const QUrl url(entry.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return fail(error, QStringLiteral("%1 has an installer address that is not HTTPS").arg(what));
    // Collected separately so that the message can be prefixed with the entry it belongs to. Only
    // the form of the signature is checked here; the installer's bytes are needed to verify it.
    QString signatureError;
    if (!Minisign::parseSignature(entry.value(QStringLiteral("signature")).toString(), &signatureError))
        return fail(error, QStringLiteral("%1: %2").arg(what, signatureError));
    return true;
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(error, QStringLiteral("The update manifest is not valid JSON: %1").arg(parseError.errorString()));
        return std::nullopt;
    }
    if (!document.isObject()) {
        fail(error, QStringLiteral("The update manifest is not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QString what = QStringLiteral("The update manifest");
    if (!hasExactFields(object,
                        {QStringLiteral("version"), QStringLiteral("notes"), QStringLiteral("pub_date"),
                         QStringLiteral("platforms")},
                        what, error)
        || !isString(object, QStringLiteral("version"), what, error)
        || !isString(object, QStringLiteral("notes"), what, error)
        || !isString(object, QStringLiteral("pub_date"), what, error))
        return std::nullopt;

    UpdateManifest manifest;
    manifest.version = object.value(QStringLiteral("version")).toString();
    manifest.notes = object.value(QStringLiteral("notes")).toString();
    manifest.pubDate = object.value(QStringLiteral("pub_date")).toString();
    manifest.json = object;
    // The parsed value is thrown away and the text kept. Callers may parse `version` again and
    // count on getting a result.
    if (!SemanticVersion::parse(manifest.version)) {
        fail(error, QStringLiteral("The update manifest's version \"%1\" is not a semantic version").arg(manifest.version));
        return std::nullopt;
    }
    if (!isRfc3339(manifest.pubDate)) {
        fail(error, QStringLiteral("The update manifest's publication date \"%1\" is not an RFC 3339 date")
                        .arg(manifest.pubDate));
        return std::nullopt;
    }
    const QJsonValue platforms = object.value(QStringLiteral("platforms"));
    // An empty object is refused too, because such a manifest offers an installer to nobody.
    if (!platforms.isObject() || platforms.toObject().isEmpty()) {
        fail(error, QStringLiteral("The update manifest's platforms are not a non-empty object"));
        return std::nullopt;
    }
    manifest.platforms = platforms.toObject();
    // Every entry is checked, not just the one for this computer, so one bad entry refuses the
    // whole manifest on all platforms.
    for (auto entry = manifest.platforms.constBegin(); entry != manifest.platforms.constEnd(); ++entry) {
        if (!isPlatformKey(entry.key())) {
            fail(error, QStringLiteral("The update manifest names an unknown kind of platform \"%1\"").arg(entry.key()));
            return std::nullopt;
        }
        if (!isValidEntry(entry.key(), entry.value(), error))
            return std::nullopt;
    }
    return manifest;
}

// Reads the fields without checking them again, so it must be called on a manifest that came from
// parse. There a missing platform is the only failure left.
std::optional<UpdatePlatformEntry> UpdateManifest::entryFor(const QString &platformKey, QString *error) const
{
    if (!platforms.contains(platformKey)) {
        fail(error, QStringLiteral("The update manifest has no installer for this platform (%1)").arg(platformKey));
        return std::nullopt;
    }
    const QJsonObject entry = platforms.value(platformKey).toObject();
    return UpdatePlatformEntry{QUrl(entry.value(QStringLiteral("url")).toString(), QUrl::StrictMode),
                               entry.value(QStringLiteral("signature")).toString()};
}

QString UpdateManifest::currentPlatformKey()
{
#if defined(Q_OS_WIN)
    const QString system = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    const QString system = QStringLiteral("darwin");
#else
    const QString system = QStringLiteral("linux");
#endif
    // The processor the program was built for, in the names release tools use.
    const QString cpu = QSysInfo::buildCpuArchitecture();
    // Maps Qt's processor names to those used in manifest keys: "arm64" on macOS gives
    // "darwin-aarch64". A processor not listed keeps Qt's name, through the default passed to
    // value() below.
    static const QHash<QString, QString> names{
        {QStringLiteral("x86_64"), QStringLiteral("x86_64")},
        {QStringLiteral("i386"), QStringLiteral("i686")},
        {QStringLiteral("arm64"), QStringLiteral("aarch64")},
        {QStringLiteral("arm"), QStringLiteral("armv7")},
    };
    return system + QLatin1Char('-') + names.value(cpu, cpu);
}

} // namespace quillora
