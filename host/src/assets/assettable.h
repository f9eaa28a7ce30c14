#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// Looks up the interface files compiled into the program and decompresses them on demand.
class AssetTable
{
public:
    struct Asset {
        QByteArray mimeType;
        QByteArray content;
    };

    // "/" stands for "/index.html". Unknown paths give nothing; so does a file whose
    // compressed data is damaged.
    static std::optional<Asset> find(const QString &path);
    static QStringList paths();
};

} // namespace quillora
