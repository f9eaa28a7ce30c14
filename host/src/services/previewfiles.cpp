/*
 * Writes HTML into numbered files of a private temporary folder and has the opener service show
 * them. The folder is made by the first write and shared by later ones; opening a page means
 * writing it, granting its URL and then opening that URL, in this order.
 */
#include "services/previewfiles.h"

#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"
#include "services/openerservice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace quillora {

namespace {

constexpr QFileDevice::Permissions OwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

PreviewFiles::PreviewFiles(OpenerService &opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
{
}

// Defined here because destroying the unique_ptr needs the complete QTemporaryDir type, whose
// destructor removes the folder.
PreviewFiles::~PreviewFiles() = default;

QString PreviewFiles::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

BridgeResult PreviewFiles::write(const QString &html)
{
    if (!m_folder) {
        // The folder is made with 0700 by mkdtemp; set again so that no umask or platform can widen it.
        auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("quillora-preview-XXXXXX")));
        if (!folder->isValid())
            return BridgeResult::failure(QStringLiteral("Cannot make the preview folder: %1").arg(folder->errorString()));
        if (!QFile::setPermissions(folder->path(), OwnerOnlyFolder))
            return BridgeResult::failure(QStringLiteral("Cannot make the preview folder private: %1").arg(folder->path()));
        // Stored only after both checks: on a failure the local object removes its folder and the
        // next write starts afresh.
        m_folder = std::move(folder);
    }
    // The first file is preview-1.html. A number is used up even when the write fails, so a
    // leftover file cannot collide with NewOnly on the next try.
    const QString path = m_folder->filePath(QStringLiteral("preview-%1.html").arg(++m_written));
    QFile file(path);
    // Made with the owner's rights only, before any byte is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyFile))
        return BridgeResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = html.toUtf8();
    // Flushing brings out errors of buffered bytes before the path is reported as written.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return BridgeResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return BridgeResult::success(path);
}

BridgeResult PreviewFiles::openInBrowser(const QString &html)
{
    const BridgeResult written = write(html);
    if (!written.ok)
        return written;
    // One string serves both calls, since the opener compares grants exactly; a space in the path
    // is %20 in both.
    const QString target = QUrl::fromLocalFile(written.value.toString()).toString(QUrl::FullyEncoded);
    m_opener.grantFile(target);
    return m_opener.open(target);
}

void PreviewFiles::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("preview_open_in_browser"), [this](const QJsonObject &args) {
        const auto html = BridgeArgs(args).string(QStringLiteral("html"));
        if (!html)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("html")));
        return openInBrowser(*html);
    });
}

} // namespace quillora
