#include "assets/localimageserver.h"

#include "assets/assetschemehandler.h"
#include "assets/picturetype.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace quillora {

bool LocalImageServer::isPictureAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String(AssetSchemeHandler::Scheme)
           && url.host() == QLatin1String(AssetSchemeHandler::Host)
           && url.path(QUrl::FullyEncoded).startsWith(QLatin1String(PathPrefix));
}

std::optional<QString> LocalImageServer::filePathOf(const QUrl &url)
{
    if (!isPictureAddress(url))
        return std::nullopt;
    // The path travels as one encoded segment, so that the address's own dot segments and
    // slashes can never change which file it names.
    const QString segment = url.path(QUrl::FullyEncoded).mid(int(std::size(PathPrefix)) - 1);
    if (segment.isEmpty() || segment.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString path = QUrl::fromPercentEncoding(segment.toLatin1());
    if (path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
        return std::nullopt;
    return path;
}

std::optional<LocalImageServer::Picture> LocalImageServer::open(const QString &path)
{
    // Checked before opening: opening a pipe or a device could block or never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxSize)
        return std::nullopt;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || file->size() > MaxSize)
        return std::nullopt;
    std::optional<QByteArray> mimeType = PictureType::sniff(file->peek(PictureType::SniffLength));
    if (!mimeType)
        return std::nullopt;
    return Picture{*std::move(mimeType), std::move(file)};
}

void LocalImageServer::serve(QWebEngineUrlRequestJob *job)
{
    if (!AssetSchemeHandler::isInterfaceRead(job->requestMethod(), job->initiator())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const std::optional<QString> path = filePathOf(job->requestUrl());
    std::optional<Picture> picture = path ? open(*path) : std::nullopt;
    if (!picture) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Shown only as an image, an SVG never runs script; should it ever be opened as a
    // document, it stays sandboxed and script-free all the same.
    if (picture->mimeType == "image/svg+xml")
        job->setAdditionalResponseHeaders({{"Content-Security-Policy", "sandbox; script-src 'none'"}});
#endif
    // The job reads the file as the page takes it, and deletes it with itself.
    QFile *file = picture->file.release();
    file->setParent(job);
    job->reply(picture->mimeType, file);
}

} // namespace quillora
