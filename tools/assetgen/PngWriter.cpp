/*
 * Turns canvases into PNG bytes and puts bytes or text on disk. writePng encodes in memory first
 * and then shares writeBytes with writeText, so an empty canvas is refused before a file is opened
 * or truncated. The encoder settings are globals of stb_image_write, set again on every non-empty
 * encode.
 */
#include "tools/assetgen/PngWriter.h"

#include <stb_image_write.h>

#include <fstream>
#include <string>
#include <system_error>

namespace qm::assetgen {

std::vector<std::uint8_t> encodePng(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    if (canvas.empty()) {
        return out;
    }
    // Fixed settings: the same pixels always give the same bytes.
    stbi_write_png_compression_level = 8;
    stbi_write_force_png_filter = -1;
    const std::vector<std::uint8_t> pixels = canvas.bytes();
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* begin = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, canvas.width(), canvas.height(), 4, pixels.data(), canvas.width() * 4);
    return out;
}

bool writeBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    // The error code is not read: if the folder is still missing, opening the file below fails and
    // reports it. A bare file name has an empty parent path and still works.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(file);
}

bool writePng(const std::filesystem::path& path, const Canvas& canvas) {
    const std::vector<std::uint8_t> bytes = encodePng(canvas);
    return !bytes.empty() && writeBytes(path, bytes.data(), bytes.size());
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    return writeBytes(path, text.data(), text.size());
}

}  // namespace qm::assetgen
