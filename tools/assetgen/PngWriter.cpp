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

std::vector<std::uint8_t> encodeIco(const std::vector<Canvas>& pictures) {
    constexpr int kLargest = 256;
    constexpr std::size_t kHeaderBytes = 6;
    constexpr std::size_t kEntryBytes = 16;
    std::vector<std::uint8_t> out;
    const auto little = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const Canvas& picture : pictures) {
        if (picture.empty() || picture.width() > kLargest || picture.height() > kLargest) {
            return {};
        }
        pngs.push_back(encodePng(picture));
    }
    little(0, 2);  // reserved
    little(1, 2);  // an icon, not a cursor
    little(static_cast<std::uint32_t>(pngs.size()), 2);
    std::size_t offset = kHeaderBytes + kEntryBytes * pngs.size();
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        // A side of 256 is written as 0.
        little(static_cast<std::uint32_t>(pictures[i].width() % kLargest), 1);
        little(static_cast<std::uint32_t>(pictures[i].height() % kLargest), 1);
        little(0, 2);   // no palette, reserved
        little(1, 2);   // colour planes
        little(32, 2);  // bits per pixel
        little(static_cast<std::uint32_t>(pngs[i].size()), 4);
        little(static_cast<std::uint32_t>(offset), 4);
        offset += pngs[i].size();
    }
    for (const auto& png : pngs) {
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

bool writeBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::error_code ec;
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
