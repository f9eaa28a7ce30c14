// Build-time generator of the program icon: a rounded tile with a quill nib, drawn with
// shapes only (no fonts, so no application object is needed). Writes quillora.png and
// quillora.ico (an ICO holding the PNG) into the given folder.
//
//   makeicon <output folder>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int Size = 256;

QImage paintIcon()
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f, 0x5d, 0x8a));
    painter.drawRoundedRect(QRectF(8, 8, Size - 16, Size - 16), 48, 48);

    QPainterPath feather;
    feather.moveTo(196, 52);
    feather.cubicTo(120, 60, 76, 120, 70, 190);
    feather.lineTo(86, 186);
    feather.cubicTo(110, 150, 150, 110, 196, 52);
    painter.setBrush(QColor(0xf4, 0xf1, 0xe8));
    painter.drawPath(feather);

    painter.setPen(QPen(QColor(0xf4, 0xf1, 0xe8), 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(70, 190), QPointF(58, 212));
    painter.drawLine(QPointF(96, 212), QPointF(196, 212));
    return image;
}

// An ICO file may carry a PNG image as its only entry (supported since Windows Vista).
QByteArray icoHolding(const QByteArray &png)
{
    QByteArray ico;
    auto put16 = [&ico](quint16 value) {
        const quint16 le = qToLittleEndian(value);
        ico.append(reinterpret_cast<const char *>(&le), sizeof le);
    };
    auto put32 = [&ico](quint32 value) {
        const quint32 le = qToLittleEndian(value);
        ico.append(reinterpret_cast<const char *>(&le), sizeof le);
    };
    put16(0); // reserved
    put16(1); // type: icon
    put16(1); // one image
    ico.append(char(0)); // width 256 is written as 0
    ico.append(char(0)); // height 256 is written as 0
    ico.append(char(0)); // no palette
    ico.append(char(0)); // reserved
    put16(1);  // colour planes
    put16(32); // bits per pixel
    put32(static_cast<quint32>(png.size()));
    put32(6 + 16); // the image follows the header and the one directory entry
    ico.append(png);
    return ico;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeicon <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "makeicon: cannot create %s\n", argv[1]);
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!paintIcon().save(&buffer, "PNG")
        || !writeFile(folder.filePath("quillora.png"), png)
        || !writeFile(folder.filePath("quillora.ico"), icoHolding(png))) {
        std::fprintf(stderr, "makeicon: cannot write the icon files\n");
        return 1;
    }
    return 0;
}
