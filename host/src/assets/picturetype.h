#pragma once

#include <QByteArray>

#include <optional>

namespace quillora {

// What kind of picture a file holds, told by its first bytes rather than by its name.
class PictureType
{
public:
    // How many leading bytes sniff() needs to see; SVG text may open with a long comment.
    static constexpr qsizetype SniffLength = 16 * 1024;

    // The content type of a PNG, JPEG, GIF, WebP, BMP, ICO, AVIF or SVG file whose first
    // bytes are `head`; nothing for anything else.
    static std::optional<QByteArray> sniff(const QByteArray &head);
};

} // namespace quillora
