#include "assets/localimageserver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using quillora::LocalImageServer;

namespace {

// The length is given because the literal contains zero bytes, at which a plain C string would
// end.
const QByteArray PngHead("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

} // namespace

TEST(LocalImageServer, TakesTheFilePathFromOneEncodedSegment)
{
    // %2Fhome%2Fme%2Fa.png is one segment and decodes to /home/me/a.png, with any query ignored;
    // the same path with literal slashes is several segments and gives nothing.
    const struct {
        const char *address;
        std::optional<QString> path;
    } cases[] = {
        {"quillora://app/local-image/%2Fhome%2Fme%2Fa.png", QStringLiteral("/home/me/a.png")},
        {"quillora://app/local-image/%2Fhome%2Fme%2Fa.png?v=3", QStringLiteral("/home/me/a.png")},
        {"quillora://app/local-image/%2Fhome%2Fme%2Fmy%20%ED%95%9C%EA%B8%80%20%E5%86%99%E7%9C%9F.png",
         QStringLiteral("/home/me/my 한글 写真.png")},
        // Dot segments inside the one segment name a file like any other path does.
        {"quillora://app/local-image/%2Fdocs%2F..%2F..%2Fetc%2Fpasswd", QStringLiteral("/docs/../../etc/passwd")},
        // Not one segment, not absolute, empty, a NUL byte, another host or scheme.
        {"quillora://app/local-image//home/me/a.png", std::nullopt},
        {"quillora://app/local-image/%2Fhome/a.png", std::nullopt},
        {"quillora://app/local-image/a.png", std::nullopt},
        {"quillora://app/local-image/", std::nullopt},
        {"quillora://app/local-image/%2Fa%00.png", std::nullopt},
        {"quillora://app/index.html", std::nullopt},
        {"quillora://other/local-image/%2Fa.png", std::nullopt},
        {"https://app/local-image/%2Fa.png", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalImageServer::filePathOf(QUrl(QString::fromLatin1(c.address))), c.path) << c.address;
}

TEST(LocalImageServer, OpensOnlyRegularPictureFilesUpToTheSizeLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A size of 0 or more sets the final length after writing, so a file at the limit needs no
    // content of that length. The file closes on return, before open reads it.
    const auto write = [&](const QString &name, const QByteArray &content, qint64 size = -1) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (size >= 0)
            file.resize(size);
        return dir.filePath(name);
    };
    const QString picture = write(QStringLiteral("그림 1.png"), PngHead + "rest of the picture");
    const QString text = write(QStringLiteral("notes.txt"), "secret notes\n");
    // The limit is inclusive: MaxSize bytes are served, one more is refused.
    const QString largest = write(QStringLiteral("largest.png"), PngHead, LocalImageServer::MaxSize);
    const QString tooLarge = write(QStringLiteral("too-large.png"), PngHead, LocalImageServer::MaxSize + 1);
    // Links are judged by their target: this one has a picture's name but leads to text, the next
    // leads to a real picture.
    QFile::link(text, dir.filePath(QStringLiteral("notes.png")));
    QFile::link(picture, dir.filePath(QStringLiteral("link-to-picture.png")));

    const std::optional<LocalImageServer::Picture> served = LocalImageServer::open(picture);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->mimeType, QByteArray("image/png"));
    // The caller must get the file from its first byte, including the head that identifies it.
    EXPECT_EQ(served->file->readAll(), PngHead + "rest of the picture");
    EXPECT_TRUE(LocalImageServer::open(dir.filePath(QStringLiteral("link-to-picture.png"))));
    EXPECT_TRUE(LocalImageServer::open(largest));

    // /dev/zero never ends, so it has to be refused as not being a regular file.
    for (const QString &refused : {text, tooLarge, dir.filePath(QStringLiteral("notes.png")), dir.path(),
                                   dir.filePath(QStringLiteral("missing.png")), QStringLiteral("/dev/zero")})
        EXPECT_FALSE(LocalImageServer::open(refused)) << qPrintable(refused);
}

#ifdef Q_OS_UNIX
TEST(LocalImageServer, RefusesAPipeWithoutWaitingForAWriter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears. None does here, so a
    // blocking open would hang the test instead of failing it.
    EXPECT_FALSE(LocalImageServer::open(QFile::decodeName(fifo)));
}
#endif
