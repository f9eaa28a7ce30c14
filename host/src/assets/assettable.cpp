/*
 * Finds an embedded file by a linear scan of the generated table and unpacks it anew at each call.
 * Nothing is cached, so a caller may alter the content it gets, as the scheme handler does with
 * the document.
 */
#include "assets/assettable.h"

#include "assets/assetdata.h"

#include <brotli/decode.h>

#include <algorithm>

namespace quillora {

namespace {

const AssetData *findData(const QString &path)
{
    const QByteArray key = (path.isEmpty() || path == QLatin1String("/")) ? QByteArray("/index.html")
                                                                          : path.toUtf8();
    const AssetData *begin = assetDataTable();
    const AssetData *end = begin + assetDataCount();
    const auto found = std::find_if(begin, end, [&key](const AssetData &data) { return key == data.path; });
    return found == end ? nullptr : found;
}

} // namespace

std::optional<AssetTable::Asset> AssetTable::find(const QString &path)
{
    const AssetData *data = findData(path);
    if (!data)
        return std::nullopt;

    QByteArray content(static_cast<qsizetype>(data->originalSize), Qt::Uninitialized);
    // Goes in as the buffer's capacity and comes out as the number of bytes written. Data that
    // unpacks to more than originalSize fails in the decoder for lack of room; data that gives 990
    // bytes where 1000 were recorded fails the comparison below.
    size_t decodedSize = data->originalSize;
    const auto result = BrotliDecoderDecompress(data->compressedSize, data->compressed, &decodedSize,
                                                reinterpret_cast<uint8_t *>(content.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != data->originalSize)
        return std::nullopt;
    return Asset{QByteArray(data->mimeType), content};
}

QStringList AssetTable::paths()
{
    QStringList result;
    const AssetData *table = assetDataTable();
    for (std::size_t i = 0; i < assetDataCount(); ++i)
        result << QString::fromUtf8(table[i].path);
    return result;
}

} // namespace quillora
