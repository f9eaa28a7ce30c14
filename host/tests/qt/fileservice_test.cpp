#include "services/fileservice.h"

#include "assets/documentserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using quillora::BridgeResult;
using quillora::DocumentServer;
using quillora::FileService;

namespace {

class FileServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    void writeRaw(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readRaw(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    DocumentServer documents{nullptr};
};

} // namespace

TEST_F(FileServiceTest, WritesTextAsUtf8WithoutByteOrderMarkAndReadsItBack)
{
    const QString text = QStringLiteral("# 제목\nline two\n");
    ASSERT_TRUE(FileService::writeTextFile(path("a.md"), text).ok);
    EXPECT_EQ(readRaw("a.md"), text.toUtf8());

    EXPECT_EQ(FileService::readTextFile(path("a.md")).value.toString(), text);
    EXPECT_EQ(FileService::readFile(path("a.md")).value.toString(), QString::fromLatin1(text.toUtf8().toBase64()));
    EXPECT_EQ(FileService::readTextFileLines(path("a.md")).value.toArray(),
              (QJsonArray{QStringLiteral("# 제목"), QStringLiteral("line two")}));
}

TEST_F(FileServiceTest, ReadsBinaryBytesUnchangedAndDropsAByteOrderMarkFromText)
{
    const QByteArray bytes("\xEF\xBB\xBFhi\r\n\x00\xFF", 8);
    writeRaw("b.bin", bytes);
    EXPECT_EQ(QByteArray::fromBase64(FileService::readFile(path("b.bin")).value.toString().toLatin1()), bytes);
    EXPECT_TRUE(FileService::readTextFile(path("b.bin")).value.toString().startsWith(QLatin1String("hi\r\n")));
}

// The page gets every byte as on disk, whatever the encoding, and decodes them itself.
TEST_F(FileServiceTest, ReadsADocumentIntoAnAddressServingItsBytesUnchanged)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\xEF\xBB\xBF# \xEC\xA0\x9C\xEB\xAA\xA9\r\n"),
        QByteArray("a\x00\xF0\x9F\x98\x80", 6),
        QByteArray("\xC7\xD1\xB1\xDB ab\xE2\x82"),
        QByteArray("\xFF\xFE" "a\x00", 4),
    };
    for (const QByteArray &bytes : cases) {
        writeRaw(QStringLiteral("doc.md"), bytes);
        const BridgeResult result = FileService::readDocument(path(QStringLiteral("doc.md")), documents);
        ASSERT_TRUE(result.ok) << bytes.toHex().constData();
        const QJsonObject answer = result.value.toObject();
        EXPECT_EQ(answer.keys(), QStringList{QStringLiteral("address")});
        EXPECT_EQ(documents.take(QUrl(answer.value(QStringLiteral("address")).toString())), bytes)
            << bytes.toHex().constData();
    }
}

TEST_F(FileServiceTest, ReplacingAFileKeepsItsPermissions)
{
    writeRaw("kept.md", "old");
    const QByteArray file = QFile::encodeName(path("kept.md"));
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    ASSERT_TRUE(FileService::writeTextFile(path("kept.md"), QStringLiteral("new")).ok);
    EXPECT_EQ(readRaw("kept.md"), "new");
    struct stat status {};
    ASSERT_EQ(::stat(file.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(FileServiceTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the size-limit test covers failures";
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    writeRaw("locked/a.md", "old");
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const BridgeResult result = FileService::writeTextFile(path("locked/a.md"), QStringLiteral("new"));
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(path("locked/a.md")));
    EXPECT_EQ(readRaw("locked/a.md"), "old");
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.md")});
}

TEST_F(FileServiceTest, AWriteCutShortByTheDiskLeavesTheOldFileAndNoTemporaryFile)
{
    writeRaw("a.md", "old");
    // A file-size limit makes the write fail part-way, for root too.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const BridgeResult result = FileService::writeTextFile(path("a.md"), QString(100000, QLatin1Char('x')));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QLatin1String("Cannot write ") + path("a.md")));
    EXPECT_EQ(readRaw("a.md"), "old");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.md")});
}

TEST_F(FileServiceTest, RefusesToWriteOverAFolder)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const BridgeResult result = FileService::writeTextFile(path("folder"), QStringLiteral("x"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String("it is a folder")));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("folder")});
}

TEST_F(FileServiceTest, ReadingWhatIsNotAFileFailsWithThePath)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString &name : {QStringLiteral("missing.md"), QStringLiteral("folder")}) {
        for (const BridgeResult &result :
             {FileService::readFile(path(name)), FileService::readDocument(path(name), documents),
              FileService::readTextFile(path(name)), FileService::readTextFileLines(path(name))}) {
            EXPECT_FALSE(result.ok) << name.toStdString();
            EXPECT_TRUE(result.error.contains(path(name))) << result.error.toStdString();
        }
    }
    EXPECT_EQ(documents.held(), 0);
}

// Opening a named pipe for reading waits for a writer; reading a device or a socket never
// ends or fails late. Each must be refused before it is opened.
TEST_F(FileServiceTest, ReadingAPipeADeviceOrASocketFailsAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.md")).constData(), 0600), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("socket.md"));
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);

    for (const QString &target : {path("pipe.md"), path("socket.md"), QStringLiteral("/dev/null")}) {
        for (const BridgeResult &result : {FileService::readFile(target), FileService::readDocument(target, documents),
                                           FileService::readTextFile(target), FileService::readTextFileLines(target)}) {
            EXPECT_FALSE(result.ok) << target.toStdString();
            EXPECT_EQ(result.error, QStringLiteral("Cannot read %1: it is not a regular file").arg(target));
        }
    }
    EXPECT_EQ(documents.held(), 0);
    ::close(socketFd);
}

TEST_F(FileServiceTest, ReadsARegularFileThroughALink)
{
    writeRaw("a.md", "linked");
    ASSERT_TRUE(QFile::link(path("a.md"), path("link.md")));
    EXPECT_EQ(FileService::readTextFile(path("link.md")).value.toString(), QStringLiteral("linked"));
}

TEST_F(FileServiceTest, StatGivesSizeModificationTimeAndKind)
{
    writeRaw("a.md", "12345");
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    {
        QFile file(path("a.md"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const QJsonObject file = FileService::stat(path("a.md")).value.toObject();
    EXPECT_EQ(file.value("size").toInteger(), 5);
    EXPECT_EQ(file.value("mtime").toInteger(), 1700000000123);
    EXPECT_TRUE(file.value("isFile").toBool());
    EXPECT_FALSE(file.value("isDirectory").toBool());

    const QJsonObject folder = FileService::stat(dir.path()).value.toObject();
    EXPECT_TRUE(folder.value("isDirectory").toBool());
    EXPECT_FALSE(folder.value("isFile").toBool());

    EXPECT_FALSE(FileService::stat(path("missing")).ok);
}

TEST_F(FileServiceTest, ListsAFolderWithTheKindOfEachEntry)
{
    writeRaw("a.md", "x");
    writeRaw(".hidden", "x");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(path("a.md"), path("link.md")));

    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &entry : FileService::readDir(dir.path()).value.toArray())
        byName.insert(entry[QStringLiteral("name")].toString(), entry.toObject());

    ASSERT_EQ(byName.size(), 4);
    EXPECT_TRUE(byName["a.md"]["isFile"].toBool());
    EXPECT_FALSE(byName["a.md"]["isDirectory"].toBool());
    EXPECT_TRUE(byName["sub"]["isDirectory"].toBool());
    EXPECT_TRUE(byName["link.md"]["isSymlink"].toBool());
    EXPECT_FALSE(byName["link.md"]["isFile"].toBool());
    EXPECT_TRUE(byName.contains(QStringLiteral(".hidden")));

    EXPECT_FALSE(FileService::readDir(path("a.md")).ok);
    EXPECT_FALSE(FileService::readDir(path("missing")).ok);
}

namespace {

// The entries of a listing by name, whether each is a folder.
QMap<QString, bool> listedKinds(const BridgeResult &listing)
{
    QMap<QString, bool> kinds;
    for (const QJsonValue &entry : listing.value[QStringLiteral("entries")].toArray())
        kinds.insert(entry[QStringLiteral("name")].toString(), entry[QStringLiteral("isDirectory")].toBool());
    return kinds;
}

} // namespace

TEST_F(FileServiceTest, ListsOneLevelOfAFolderForBrowsingWithUnusualNames)
{
    const QString long240 = QString(236, QLatin1Char('n')) + QStringLiteral(".txt");
    const QStringList names = {QStringLiteral("with space.md"), QStringLiteral("한글 문서.md"),
                               QStringLiteral("日本語のメモ.md"), long240, QStringLiteral(".git")};
    for (const QString &name : names)
        writeRaw(name, "x");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
    writeRaw(QStringLiteral("sub/inner.md"), "x");

    const BridgeResult listing = FileService::listFolder(dir.path());
    ASSERT_TRUE(listing.ok);
    EXPECT_FALSE(listing.value[QStringLiteral("truncated")].toBool());
    QMap<QString, bool> expected;
    for (const QString &name : names)
        expected.insert(name, false);
    expected.insert(QStringLiteral("sub"), true);
    EXPECT_EQ(listedKinds(listing), expected);
    EXPECT_EQ(long240.size(), 240);
}

TEST_F(FileServiceTest, ListsLinksAsWhatTheyPointToAndSurvivesLinkLoops)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(path("real"), path("real/up")));       // a folder that holds itself
    ASSERT_TRUE(QFile::link(path("loop-b"), path("loop-a")));      // a -> b -> a
    ASSERT_TRUE(QFile::link(path("loop-a"), path("loop-b")));
    ASSERT_TRUE(QFile::link(path("gone"), path("dangling.md")));

    const QMap<QString, bool> top = listedKinds(FileService::listFolder(dir.path()));
    EXPECT_EQ(top, (QMap<QString, bool>{{"real", true}, {"loop-a", false}, {"loop-b", false}, {"dangling.md", false}}));
    // Following the self-link level by level keeps answering the same one entry.
    const BridgeResult nested = FileService::listFolder(path("real/up/up/up"));
    ASSERT_TRUE(nested.ok);
    EXPECT_EQ(listedKinds(nested), (QMap<QString, bool>{{"up", true}}));
    EXPECT_FALSE(FileService::listFolder(path("loop-a")).ok);
}

TEST_F(FileServiceTest, ListingFailsWithATextForMissingFilesAndUnreadableFolders)
{
    writeRaw("a.md", "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    ASSERT_EQ(::chmod(path("locked").toLocal8Bit().constData(), 0), 0);

    const BridgeResult file = FileService::listFolder(path("a.md"));
    const BridgeResult missing = FileService::listFolder(path("missing"));
    const BridgeResult locked = FileService::listFolder(path("locked"));
    ::chmod(path("locked").toLocal8Bit().constData(), 0700);

    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.error.contains(QStringLiteral("not a folder")));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains(path("missing")));
    if (::geteuid() != 0) {
        EXPECT_FALSE(locked.ok);
        EXPECT_TRUE(locked.error.contains(QStringLiteral("permission denied")));
    }
}

TEST_F(FileServiceTest, AHugeFolderIsListedUpToTheLimitAndSaysSo)
{
    for (int i = 0; i < 25; ++i)
        writeRaw(QStringLiteral("f%1.md").arg(i), "");

    const BridgeResult cut = FileService::listFolder(dir.path(), 10);
    EXPECT_EQ(cut.value[QStringLiteral("entries")].toArray().size(), 10);
    EXPECT_TRUE(cut.value[QStringLiteral("truncated")].toBool());

    const BridgeResult exact = FileService::listFolder(dir.path(), 25);
    EXPECT_EQ(exact.value[QStringLiteral("entries")].toArray().size(), 25);
    EXPECT_FALSE(exact.value[QStringLiteral("truncated")].toBool());
}

TEST_F(FileServiceTest, CreatesFoldersAndReportsExistence)
{
    EXPECT_FALSE(FileService::exists(path("x/y/z")).value.toBool());
    EXPECT_FALSE(FileService::createDir(path("x/y/z"), false).ok);
    EXPECT_TRUE(FileService::createDir(path("x/y/z"), true).ok);
    EXPECT_TRUE(FileService::exists(path("x/y/z")).value.toBool());
    EXPECT_TRUE(FileService::createDir(path("x/y/z"), true).ok);
    EXPECT_FALSE(FileService::createDir(path("x/y/z"), false).ok);
}
