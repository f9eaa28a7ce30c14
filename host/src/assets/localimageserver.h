#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QFile;
class QUrl;
class QWebEngineUrlRequestJob;

namespace quillora {

// Serves the pictures a document shows from the disk, under quillora://app/local-image/
// followed by the picture's absolute path percent-encoded as one segment. Only the
// interface document may ask, only pictures (told by their content) are served, and
// anything else answers as a failed load, so nothing else of the disk can be read here.
class LocalImageServer
{
public:
    static constexpr char PathPrefix[] = "/local-image/";
    static constexpr qint64 MaxSize = 50LL * 1024 * 1024;

    struct Picture
    {
        QByteArray mimeType;
        // Open for reading, at its start.
        std::unique_ptr<QFile> file;
    };

    // Whether the address is one of the pictures served here.
    static bool isPictureAddress(const QUrl &url);

    // The absolute file path a picture address names; nothing for any other address.
    static std::optional<QString> filePathOf(const QUrl &url);

    // The picture at `path` when it is a regular file of at most MaxSize bytes whose
    // content is a known picture type.
    static std::optional<Picture> open(const QString &path);

    // Answers the job with the picture or fails it.
    static void serve(QWebEngineUrlRequestJob *job);
};

} // namespace quillora
