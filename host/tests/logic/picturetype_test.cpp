#include "assets/picturetype.h"

#include <gtest/gtest.h>

using quillora::PictureType;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// A bitmap file header followed by an information header of `infoSize` bytes.
QByteArray bitmapHead(int infoSize)
{
    return QByteArray("BM") + QByteArray(12, '\0') + bytes({infoSize, 0, 0, 0}) + QByteArray(8, '\0');
}

QByteArray ftyp(const QByteArray &major, const QByteArray &compatible)
{
    const QByteArray body = "ftyp" + major + QByteArray(4, '\0') + compatible;
    return bytes({0, 0, 0, int(body.size() + 4)}) + body + QByteArray(16, '\0');
}

} // namespace

TEST(PictureType, TellsPicturesByTheirFirstBytes)
{
    const struct {
        const char *name;
        QByteArray head;
        const char *type; // nullptr: not a picture
    } cases[] = {
        {"png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "image/png"},
        {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}), "image/jpeg"},
        {"gif 87a", "GIF87a\x01\x00", "image/gif"},
        {"gif 89a", "GIF89a\x01\x00", "image/gif"},
        {"webp", QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"bmp", bitmapHead(40), "image/bmp"},
        {"bmp with a v5 header", bitmapHead(124), "image/bmp"},
        {"ico", bytes({0, 0, 1, 0, 1, 0, 16, 16, 0, 0}) + QByteArray(12, '\0'), "image/x-icon"},
        {"avif", ftyp("avif", "mif1miaf"), "image/avif"},
        {"avif as a compatible brand", ftyp("mif1", "miafavif"), "image/avif"},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {"svg after a declaration, comment and doctype",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n"
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\">\n<svg\n width=\"4\">",
         "image/svg+xml"},
        {"svg after a doctype with an internal subset",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\" [\n"
         "  <!ENTITY ns_extend \"http://ns.example/Extensibility/1.0/\">\n]>\n<svg version=\"1.1\">",
         "image/svg+xml"},
        // Near misses: text and other formats that share a prefix with a picture.
        {"empty", QByteArray(), nullptr},
        {"text", "root:x:0:0:root:/root:/bin/bash\n", nullptr},
        {"private key", "-----BEGIN OPENSSH PRIVATE KEY-----\n", nullptr},
        {"text starting with BM", "BMW cars are listed below, one a line, with prices.", nullptr},
        {"truncated png signature", "\x89PNG\r\n", nullptr},
        {"wav in a riff container", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), nullptr},
        {"mp4 in an iso container", ftyp("isom", "mp41"), nullptr},
        {"zero-entry icon directory", bytes({0, 0, 1, 0, 0, 0}) + QByteArray(16, '\0'), nullptr},
        {"html", "<!DOCTYPE html><html><body><svg></svg></body></html>", nullptr},
        {"an element named like svg", "<svgfont/>", nullptr},
        {"an unclosed comment before svg", "<!-- no end <svg>", nullptr},
        {"svg inside a comment only", "<!-- <svg> -->\n<html/>", nullptr},
        {"an unclosed internal subset", "<!DOCTYPE svg [ <!ENTITY a \"b\"> <svg>", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QByteArray> type = PictureType::sniff(c.head);
        if (c.type)
            EXPECT_EQ(type, QByteArray(c.type)) << c.name;
        else
            EXPECT_EQ(type, std::nullopt) << c.name;
    }
}
