#pragma once

#include <cstddef>

namespace quillora {

// One interface file as compiled into the program by the embedassets build tool.
struct AssetData {
    const char *path;     // URL path: "/index.html", "/assets/..."
    const char *mimeType;
    const unsigned char *compressed; // Brotli
    std::size_t compressedSize;
    std::size_t originalSize;
};

// Defined in the generated source.
const AssetData *assetDataTable();
std::size_t assetDataCount();

} // namespace quillora
