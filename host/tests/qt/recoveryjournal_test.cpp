/*
 * Exercises the journal that keeps unsaved documents as one file per key, plus a session file, in
 * a folder below a temporary directory. Tests write through the journal or put raw files beside
 * its own, then compare what read() returns with what is on disk. Entries are checked on the way
 * in and again on reading, where bad ones are moved to a subfolder instead of being lost. The
 * session file depends on the entries: it exists only while there is at least one.
 */
#include "services/recoveryjournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using quillora::RecoveryJournal;

namespace {

// The file's permission bits as the system holds them.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Builds an entry with the fields the journal accepts. The path is null unless given, as for a
// document with no file yet.
QJsonObject entryWithText(const QString &text, const QJsonValue &path = QJsonValue::Null)
{
    return QJsonObject{{QStringLiteral("path"), path},
                       {QStringLiteral("fileType"), QStringLiteral("markdown")},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("time"), 1'700'000'000'000.0}};
}

class RecoveryJournalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString folder() const { return dir.filePath(QStringLiteral("data/recovery")); }

    // Bypasses the journal's own checks to plant files it would refuse to write. The folder is
    // made first because the journal may not have written anything yet. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void writeRaw(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(folder());
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Lists hidden files too, so that a temporary file left behind by a write would be seen.
    // Subfolders are not listed, and a folder that does not exist gives an empty list.
    QStringList files(const QString &sub = QString()) const
    {
        return QDir(QDir(folder()).filePath(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    // Needs dir to be constructed first, since folder() builds its path from it; keep the two in
    // this order.
    RecoveryJournal journal{folder(), nullptr};
};

} // namespace

TEST_F(RecoveryJournalTest, KeepsEachEntryWholeInAFolderOnlyTheUserCanReach)
{
    ASSERT_TRUE(journal.write(QStringLiteral("k1-tab_1"), entryWithText(QStringLiteral("first"))).ok);
    ASSERT_TRUE(journal.write(QStringLiteral("k1-tab_1"), entryWithText(QStringLiteral("제목\nsecond"), QStringLiteral("/a b/노트.md"))).ok);
    ASSERT_TRUE(journal.writeSession(QJsonObject{{QStringLiteral("active"), QStringLiteral("k1-tab_1")}}).ok);

    // Replaced in place: one entry file and the session, nothing left beside them.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("k1-tab_1.entry.json"), QStringLiteral("session.json")}));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(QDir(folder()).filePath(QStringLiteral("k1-tab_1.entry.json"))), 0600u);
    EXPECT_EQ(modeOf(QDir(folder()).filePath(QStringLiteral("session.json"))), 0600u);

    const QJsonObject read = journal.read().value.toObject();
    const QJsonArray entries = read.value(QStringLiteral("entries")).toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("key")).toString(), QStringLiteral("k1-tab_1"));
    const QJsonObject entry = entries[0].toObject().value(QStringLiteral("entry")).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("text")).toString(), QStringLiteral("제목\nsecond"));
    EXPECT_EQ(entry.value(QStringLiteral("path")).toString(), QStringLiteral("/a b/노트.md"));
    EXPECT_EQ(read.value(QStringLiteral("session")).toObject().value(QStringLiteral("active")).toString(),
              QStringLiteral("k1-tab_1"));
}

TEST_F(RecoveryJournalTest, RefusesKeysAndEntriesThatAreNotItsOwn)
{
    // At 65 characters this key is refused for its length alone, since the letter a is allowed in
    // keys.
    const QString tooLong(65, QLatin1Char('a'));
    for (const QString &key : {QString(), QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral("a.b"),
                               QStringLiteral("tab 1"), QStringLiteral("탭"), tooLong}) {
        EXPECT_FALSE(journal.write(key, entryWithText(QStringLiteral("x"))).ok) << key.toStdString();
        EXPECT_FALSE(journal.remove(key).ok) << key.toStdString();
    }
    // The key is acceptable here; the entry is refused because it holds text and nothing else.
    EXPECT_FALSE(journal.write(QStringLiteral("ok"), QJsonObject{{QStringLiteral("text"), QStringLiteral("no type")}}).ok);
    EXPECT_TRUE(files().isEmpty());
    // Where the key "../escape" would have landed, one level above the journal's folder, had it
    // been used as a file name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/escape.entry.json"))));
}

TEST_F(RecoveryJournalTest, SetsAsideEntriesItCannotReadAndStillReadsTheOthers)
{
    ASSERT_TRUE(journal.write(QStringLiteral("good"), entryWithText(QStringLiteral("kept"))).ok);
    // Four ways to be unreadable: JSON cut off in the middle, bytes that are not JSON, a version
    // other than 1, and an entry without its text.
    writeRaw(QStringLiteral("truncated.entry.json"), R"({"version":1,"entry":{"path":null,"fileType":"markdown","te)");
    // The length is passed because the first byte is zero and would otherwise end the string at
    // once, leaving an empty file.
    writeRaw(QStringLiteral("garbage.entry.json"), QByteArray("\x00\xff\xfe garbage", 12));
    writeRaw(QStringLiteral("later.entry.json"), R"({"version":2,"entry":{"path":null,"fileType":"text","text":"x","time":1}})");
    writeRaw(QStringLiteral("notext.entry.json"), R"({"version":1,"entry":{"path":null,"fileType":"text","time":1}})");

    const auto result = journal.read();
    ASSERT_TRUE(result.ok);
    const QJsonObject read = result.value.toObject();
    ASSERT_EQ(read.value(QStringLiteral("entries")).toArray().size(), 1);
    EXPECT_EQ(read.value(QStringLiteral("setAside")).toArray().size(), 4);
    // Reading moves files: the four bad ones have left the main folder, so a later read would not
    // meet them again.
    EXPECT_EQ(files(), QStringList{QStringLiteral("good.entry.json")});
    EXPECT_EQ(files(QStringLiteral("unreadable")).size(), 4);

    // What was set aside outlives clearing the journal.
    ASSERT_TRUE(journal.clear().ok);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(files(QStringLiteral("unreadable")).size(), 4);
}

TEST_F(RecoveryJournalTest, LeavesNoSessionFileWithoutEntries)
{
    ASSERT_TRUE(journal.write(QStringLiteral("a"), entryWithText(QStringLiteral("1"))).ok);
    ASSERT_TRUE(journal.write(QStringLiteral("b"), entryWithText(QStringLiteral("2"))).ok);
    ASSERT_TRUE(journal.writeSession(QJsonObject{{QStringLiteral("active"), QStringLiteral("a")}}).ok);

    ASSERT_TRUE(journal.remove(QStringLiteral("a")).ok);
    // The session stays although its active entry is gone, because b is still there. Removing b,
    // the last entry, takes the session file with it.
    EXPECT_TRUE(files().contains(QStringLiteral("session.json")));
    ASSERT_TRUE(journal.remove(QStringLiteral("b")).ok);
    EXPECT_TRUE(files().isEmpty());

    // Without entries, writing a session reports success but leaves no file.
    ASSERT_TRUE(journal.writeSession(QJsonObject{{QStringLiteral("active"), QStringLiteral("a")}}).ok);
    EXPECT_TRUE(files().isEmpty());
    // isNull() is false for a key that is absent, so read() has to return session as an explicit
    // null.
    EXPECT_TRUE(journal.read().value.toObject().value(QStringLiteral("session")).isNull());
}
