#include "assets/picturetype.h"

#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace quillora {

namespace {

bool startsWith(const QByteArray &head, QByteArrayView prefix)
{
    return QByteArrayView(head).startsWith(prefix);
}

QByteArrayView slice(const QByteArray &head, qsizetype at, qsizetype length)
{
    return head.size() >= at + length ? QByteArrayView(head).sliced(at, length) : QByteArrayView();
}

quint32 littleEndian32(const QByteArray &head, qsizetype at)
{
    return qFromLittleEndian<quint32>(head.constData() + at);
}

// "BM" alone opens plenty of text files; a real bitmap follows it with a file header and
// one of the few known information-header sizes.
bool isBitmap(const QByteArray &head)
{
    if (!startsWith(head, "BM") || head.size() < 18)
        return false;
    constexpr std::array<quint32, 7> infoHeaderSizes = {12, 40, 52, 56, 64, 108, 124};
    const quint32 size = littleEndian32(head, 14);
    return std::find(infoHeaderSizes.begin(), infoHeaderSizes.end(), size) != infoHeaderSizes.end();
}

// An icon directory: reserved zero, type 1, at least one image, and an entry whose
// reserved byte is zero.
bool isIcon(const QByteArray &head)
{
    if (!startsWith(head, QByteArrayView("\0\0\1\0", 4)) || head.size() < 22)
        return false;
    const quint16 count = qFromLittleEndian<quint16>(head.constData() + 4);
    return count > 0 && head.at(6 + 3) == 0;
}

// An ISO media file whose "ftyp" box names AVIF as its major or a compatible brand.
bool isAvif(const QByteArray &head)
{
    if (slice(head, 4, 4) != QByteArrayView("ftyp"))
        return false;
    const qsizetype boxSize = qFromBigEndian<quint32>(head.constData());
    if (boxSize < 16 || boxSize > head.size())
        return false;
    for (qsizetype at = 8; at + 4 <= boxSize; at += 4) {
        if (at == 12)
            continue; // the minor version, not a brand
        const QByteArrayView brand = slice(head, at, 4);
        if (brand == QByteArrayView("avif") || brand == QByteArrayView("avis"))
            return true;
    }
    return false;
}

qsizetype skipSpace(const QByteArray &text, qsizetype at)
{
    while (at < text.size() && (text.at(at) == ' ' || text.at(at) == '\t' || text.at(at) == '\n' || text.at(at) == '\r'))
        ++at;
    return at;
}

// XML text whose first element is <svg>: an optional byte-order mark, declaration,
// processing instructions, comments and doctype may come before it.
bool isSvg(const QByteArray &head)
{
    qsizetype at = startsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
    while (true) {
        at = skipSpace(head, at);
        const QByteArrayView rest = QByteArrayView(head).sliced(at);
        QByteArrayView closing;
        if (rest.startsWith("<?"))
            closing = "?>";
        else if (rest.startsWith("<!--"))
            closing = "-->";
        else if (rest.startsWith("<!DOCTYPE") || rest.startsWith("<!doctype"))
            closing = ">";
        else
            break;
        qsizetype from = at + 2;
        // A doctype's internal subset (as drawing programs write, declaring entities)
        // holds ">" of its own; the doctype ends after the subset's "]".
        const qsizetype subset = head.indexOf('[', at);
        if (closing == QByteArrayView(">") && subset >= 0 && subset < head.indexOf('>', at))
            from = head.indexOf(']', subset);
        const qsizetype end = from < 0 ? -1 : head.indexOf(closing, from);
        if (end < 0)
            return false;
        at = end + closing.size();
    }
    const QByteArrayView rest = QByteArrayView(head).sliced(at);
    if (!rest.startsWith("<svg") || rest.size() < 5)
        return false;
    const char next = rest.at(4);
    return next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/';
}

} // namespace

std::optional<QByteArray> PictureType::sniff(const QByteArray &head)
{
    if (startsWith(head, "\x89PNG\r\n\x1A\n"))
        return QByteArray("image/png");
    if (startsWith(head, "\xFF\xD8\xFF"))
        return QByteArray("image/jpeg");
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return QByteArray("image/gif");
    if (startsWith(head, "RIFF") && slice(head, 8, 4) == QByteArrayView("WEBP"))
        return QByteArray("image/webp");
    if (isBitmap(head))
        return QByteArray("image/bmp");
    if (isIcon(head))
        return QByteArray("image/x-icon");
    if (isAvif(head))
        return QByteArray("image/avif");
    if (isSvg(head))
        return QByteArray("image/svg+xml");
    return std::nullopt;
}

} // namespace quillora
