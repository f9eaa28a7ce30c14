/*
 * Checks that HTML pages are written to private files and opened through the desktop, without
 * starting a real browser. A handler for file URLs, installed for the whole process, collects the
 * URLs that would have been opened. The preview object and the bridge share one OpenerService, so
 * a page opened by the first becomes a permitted target for later opener_open requests.
 */
#include "bridge/hostbridge.h"
#include "services/openerservice.h"
#include "services/previewfiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using quillora::HostBridge;
using quillora::OpenerService;
using quillora::PreviewFiles;

namespace {

// Stands in for the system's default application: records what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Called by name: setUrlHandler is given the string "open", so a rename here must be made
    // there too, and the method must stay a slot or otherwise invokable.
    void open(const QUrl &url) { opened.append(url); }
};

// Keeps the set-id and sticky bits too, so a stray one would fail the comparison. A path that
// cannot be examined gives 0, which matches neither mode expected below.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PreviewFilesTest : public ::testing::Test
{
protected:
    PreviewFilesTest()
        : bridge(nullptr)
        , opener(nullptr)
        , answers(&bridge, &HostBridge::answered)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        opener.registerOperations(bridge);
    }
    // The handler points at recorder, so it is removed here, before the members are destroyed.
    ~PreviewFilesTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // The bridge's answer to one request: ok and the result or error text.
    std::pair<bool, QString> ask(const QString &op, const QJsonObject &args)
    {
        const int id = ++lastId;
        bridge.request(id, op, args);
        // Answers stay in the spy, so the request with id 3 is read at index 2. That holds because
        // each call waits for its own answer before the next request is sent.
        while (answers.size() < lastId)
            if (!answers.wait(5000))
                return {false, QStringLiteral("no answer")};
        const auto answer = answers.at(lastId - 1);
        return {answer.at(1).toBool(), answer.at(2).toString()};
    }

    HostBridge bridge;
    OpenerService opener;
    UrlRecorder recorder;
    QSignalSpy answers;
    int lastId = 0;
};

} // namespace

TEST_F(PreviewFilesTest, WritesEachPageToANewFileOnlyTheUserCanReadInAFolderOnlyTheUserCanEnter)
{
    PreviewFiles previews(opener, nullptr);
    const auto first = previews.write(QStringLiteral("<p>한글</p>"));
    const auto second = previews.write(QStringLiteral("<p>two</p>"));
    ASSERT_TRUE(first.ok && second.ok) << first.error.toStdString() << second.error.toStdString();

    const QString firstPath = first.value.toString();
    EXPECT_NE(firstPath, second.value.toString());
    EXPECT_EQ(contentsOf(firstPath), QStringLiteral("<p>한글</p>").toUtf8());
    EXPECT_EQ(modeOf(firstPath), 0600u);
    EXPECT_EQ(QFileInfo(firstPath).absolutePath(), previews.folder());
    EXPECT_EQ(modeOf(previews.folder()), 0700u);
}

TEST_F(PreviewFilesTest, RemovesTheFolderWithItsFilesWhenItGoes)
{
    // Declared outside the block so that the path outlives the object whose destruction removes
    // the folder.
    QString folder;
    {
        PreviewFiles previews(opener, nullptr);
        ASSERT_TRUE(previews.write(QStringLiteral("<p>x</p>")).ok);
        folder = previews.folder();
        ASSERT_TRUE(QFileInfo::exists(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(PreviewFilesTest, OpensThePageInTheBrowserAndWidensTheOpenScopeForThatFileOnly)
{
    PreviewFiles previews(opener, nullptr);
    previews.registerOperations(bridge);

    const auto [ok, result] = ask(QStringLiteral("preview_open_in_browser"), {{QStringLiteral("html"), QStringLiteral("<h1>page</h1>")}});
    ASSERT_TRUE(ok) << result.toStdString();
    ASSERT_EQ(recorder.opened.size(), 1);
    const QUrl opened = recorder.opened.first();
    EXPECT_TRUE(opened.isLocalFile());
    EXPECT_EQ(contentsOf(opened.toLocalFile()), QByteArray("<h1>page</h1>"));

    // The written file may be opened again; its neighbours and other files may not.
    EXPECT_TRUE(ask(QStringLiteral("opener_open"), {{QStringLiteral("target"), opened.toString(QUrl::FullyEncoded)}}).first);
    const QString neighbour = QUrl::fromLocalFile(QDir(previews.folder()).filePath(QStringLiteral("preview-2.html"))).toString();
    // The last two targets name the very page that was just allowed, once as a bare path without
    // the file scheme and once with a query added. Both are refused, so permission goes by the
    // exact URL and not by the file it leads to.
    for (const QString &target : {neighbour, QStringLiteral("file:///etc/passwd"), opened.toLocalFile(),
                                  opened.toString(QUrl::FullyEncoded) + QStringLiteral("?x")}) {
        const auto [allowed, error] = ask(QStringLiteral("opener_open"), {{QStringLiteral("target"), target}});
        EXPECT_FALSE(allowed) << target.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Not allowed to open"))) << error.toStdString();
    }
    // The first opening and the permitted repeat make two; none of the four refused targets
    // reached the handler.
    EXPECT_EQ(recorder.opened.size(), 2);

    EXPECT_FALSE(ask(QStringLiteral("preview_open_in_browser"), {}).first);
}

#include "previewfiles_test.moc"
