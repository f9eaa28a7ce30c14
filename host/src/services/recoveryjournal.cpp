/*
 * Keeps recovery entries as one JSON file per key in a private folder, plus one session file that
 * has meaning only beside them. Writes check their input, make sure of the folder and replace the
 * target file in one step, so a failed write leaves the earlier content in place. Reading gathers
 * the entries and the session, and moves entry files it cannot use into a subfolder. The files on
 * disk are the only state, so every call looks at the folder anew.
 */
#include "services/recoveryjournal.h"

#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

namespace quillora {

namespace {

// Key "a1" is stored as "a1.entry.json"; the listings below find entries by this ending.
const QString EntrySuffix = QStringLiteral(".entry.json");
const QString SessionFile = QStringLiteral("session.json");
const QString UnreadableFolder = QStringLiteral("unreadable");
const QString VersionField = QStringLiteral("version");
const QString EntryField = QStringLiteral("entry");
// The layout of an entry file; a reader of another version sets the file aside.
constexpr int JournalVersion = 1;

constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

// What recovery needs of an entry; anything else in it is passed on as written.
bool isCompleteEntry(const QJsonObject &entry)
{
    // The path must be present: an explicit null is accepted, but a missing field is undefined
    // rather than null and makes the entry incomplete.
    const QJsonValue path = entry.value(QStringLiteral("path"));
    return (path.isNull() || path.isString()) && entry.value(QStringLiteral("fileType")).isString()
           && entry.value(QStringLiteral("text")).isString() && entry.value(QStringLiteral("time")).isDouble();
}

// The entry inside an entry file, or nothing when the file is not a whole entry of this version.
std::optional<QJsonObject> parseEntryFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    const QJsonObject entry = root.value(EntryField).toObject();
    // Malformed JSON ends here as well: it gives a null document whose object is empty. A missing
    // version reads as 0 and does not match.
    if (!document.isObject() || root.value(VersionField).toInt() != JournalVersion || !isCompleteEntry(entry))
        return std::nullopt;
    return entry;
}

} // namespace

RecoveryJournal::RecoveryJournal(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

bool RecoveryJournal::isValidKey(const QString &key)
{
    // The key becomes part of a file name, so a dot or slash is refused: "a1" passes, "../a1" does
    // not. An empty key fails too.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(key).hasMatch();
}

bool RecoveryJournal::ensureFolder(QString *error) const
{
    // mkpath() also succeeds for an existing folder, so this can run before each write; it remakes
    // a deleted folder and resets the permissions. `error` must not be null.
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, OwnerOnlyFolder)) {
        *error = QStringLiteral("Cannot create the recovery folder %1").arg(m_folder);
        return false;
    }
    return true;
}

QString RecoveryJournal::entryPath(const QString &key) const
{
    return QDir(m_folder).filePath(key + EntrySuffix);
}

QString RecoveryJournal::sessionPath() const
{
    return QDir(m_folder).filePath(SessionFile);
}

bool RecoveryJournal::hasEntries() const
{
    // Looks only at the top level, so files set aside in the subfolder do not count as entries.
    return !QDir(m_folder).entryList({QLatin1Char('*') + EntrySuffix}, QDir::Files | QDir::Hidden).isEmpty();
}

BridgeResult RecoveryJournal::writeDocument(const QString &path, const QJsonObject &content) const
{
    QString error;
    if (!ensureFolder(&error))
        return BridgeResult::failure(error);
    QSaveFile file(path);
    // The permissions are set on QSaveFile's temporary file while it is still empty, so the
    // content is never in a file others can read.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnlyFile))
        return BridgeResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = QJsonDocument(content).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size()) {
        // The error text is taken before cancelWriting(), which discards the temporary file and
        // leaves the old one as it was.
        const QString reason = file.errorString();
        file.cancelWriting();
        return BridgeResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    // commit() flushes the data to the disk before it renames the file over the old one.
    if (!file.commit())
        return BridgeResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return BridgeResult::success();
}

BridgeResult RecoveryJournal::write(const QString &key, const QJsonObject &entry)
{
    if (!isValidKey(key))
        return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("key")));
    // An entry that lacks a needed field gets the same error as a missing one, and nothing is
    // written.
    if (!isCompleteEntry(entry))
        return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("entry")));
    return writeDocument(entryPath(key), QJsonObject{{VersionField, JournalVersion}, {EntryField, entry}});
}

BridgeResult RecoveryJournal::writeSession(const QJsonObject &session)
{
    // The order of the tabs means something only beside their entries.
    if (!hasEntries()) {
        // Entries have to be written before the session: with none on disk the given session is
        // dropped, an old one is deleted, and the call still succeeds.
        QFile::remove(sessionPath());
        return BridgeResult::success();
    }
    return writeDocument(sessionPath(), session);
}

BridgeResult RecoveryJournal::remove(const QString &key)
{
    if (!isValidKey(key))
        return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("key")));
    const QString path = entryPath(key);
    // Removing a key that has no file succeeds, so a repeated call does no harm.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return BridgeResult::failure(QStringLiteral("Cannot remove %1").arg(path));
    // The session goes with the last entry, the same rule that writeSession() keeps.
    if (!hasEntries())
        QFile::remove(sessionPath());
    return BridgeResult::success();
}

BridgeResult RecoveryJournal::clear()
{
    const QDir folder(m_folder);
    // Stops at the first file that cannot be removed: the ones before it are gone, while the
    // session stays beside the rest. Files set aside earlier are not touched.
    for (const QString &name : folder.entryList({QLatin1Char('*') + EntrySuffix}, QDir::Files | QDir::Hidden)) {
        if (!QFile::remove(folder.filePath(name)))
            return BridgeResult::failure(QStringLiteral("Cannot remove %1").arg(folder.filePath(name)));
    }
    QFile::remove(sessionPath());
    return BridgeResult::success();
}

QString RecoveryJournal::setAside(const QString &fileName) const
{
    const QDir folder(m_folder);
    folder.mkpath(UnreadableFolder);
    QFile::setPermissions(folder.filePath(UnreadableFolder), OwnerOnlyFolder);
    // The time down to the millisecond keeps apart files set aside for the same key at different
    // times. As it comes last, the new name no longer ends in the entry suffix.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    const QString target = QStringLiteral("%1/%2.%3").arg(UnreadableFolder, fileName, stamp);
    // The result is relative to the journal folder, or empty when the file could not be moved.
    return QFile::rename(folder.filePath(fileName), folder.filePath(target)) ? target : QString();
}

BridgeResult RecoveryJournal::read()
{
    const QDir folder(m_folder);
    QJsonArray entries;
    QJsonArray setAsideNames;
    const auto names = folder.entryList({QLatin1Char('*') + EntrySuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const auto entry = parseEntryFile(folder.filePath(name));
        if (!entry) {
            const QString target = setAside(name);
            // A file that could not be moved is reported under its plain name; it stays where it
            // is and the next read tries again.
            setAsideNames.append(target.isEmpty() ? name : target);
            continue;
        }
        // Cutting off the suffix gives back the key: "a1.entry.json" becomes "a1", which remove()
        // accepts.
        entries.append(QJsonObject{{QStringLiteral("key"), name.chopped(EntrySuffix.size())}, {EntryField, *entry}});
    }
    // A missing or malformed session file leaves this null and is no failure, so the entries are
    // still returned.
    QJsonValue session = QJsonValue::Null;
    QFile sessionFile(sessionPath());
    if (sessionFile.open(QIODevice::ReadOnly)) {
        const QJsonDocument document = QJsonDocument::fromJson(sessionFile.readAll());
        if (document.isObject())
            session = document.object();
    }
    return BridgeResult::success(QJsonObject{{QStringLiteral("entries"), entries},
                                             {QStringLiteral("session"), session},
                                             {QStringLiteral("setAside"), setAsideNames}});
}

void RecoveryJournal::registerOperations(HostBridge &bridge)
{
    // A missing key turns into an empty string and a missing entry into an empty object; write()
    // refuses both, so no check is needed here.
    bridge.addOperation(QStringLiteral("journal_write"), [this](const QJsonObject &args) {
        return write(BridgeArgs(args).string(QStringLiteral("key")).value_or(QString()),
                     args.value(QStringLiteral("entry")).toObject());
    });
    bridge.addOperation(QStringLiteral("journal_write_session"), [this](const QJsonObject &args) {
        const QJsonValue session = args.value(QStringLiteral("session"));
        if (!session.isObject())
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("session")));
        return writeSession(session.toObject());
    });
    bridge.addOperation(QStringLiteral("journal_remove"), [this](const QJsonObject &args) {
        return remove(BridgeArgs(args).string(QStringLiteral("key")).value_or(QString()));
    });
    bridge.addOperation(QStringLiteral("journal_clear"), [this](const QJsonObject &) { return clear(); });
    bridge.addOperation(QStringLiteral("journal_read"), [this](const QJsonObject &) { return read(); });
}

} // namespace quillora
