#include "engine/draw/Image.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

// Every picture of the game is a PNG; the decoder also knows formats whose header alone makes it
// fill millions of pixels from a few bytes, so nothing else reaches it.
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(const std::uint8_t* data, std::size_t size) {
    return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// The decoder reserves the length a chunk states before it reads the chunk, so a short file that
// states a long one would have it allocate gigabytes: every chunk whose length and type can be read
// must have its data and checksum in the bytes that follow.
bool chunksFitTheFile(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kChunkHeader = 8;
    constexpr std::size_t kChunkChecksum = 4;
    std::size_t at = sizeof kPngSignature;
    while (size - at >= kChunkHeader) {
        const std::uint32_t length = std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                                     std::uint32_t{data[at + 2]} << 8 | std::uint32_t{data[at + 3]};
        const std::size_t rest = size - at - kChunkHeader;
        if (length > rest || rest - length < kChunkChecksum) {
            return false;
        }
        at += kChunkHeader + length + kChunkChecksum;
    }
    return true;
}

}  // namespace

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size) {
    width_ = height_ = 0;
    pixels_.clear();
    error_.clear();
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error_ = "no data";
        return false;
    }
    if (!isPng(data, size)) {
        error_ = "not a PNG";
        return false;
    }
    if (!chunksFitTheFile(data, size)) {
        error_ = "a chunk runs past the end of the file";
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) != 0 &&
        (w > kMaxSide || h > kMaxSide)) {
        error_ = "larger than " + std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (decoded == nullptr) {
        const char* reason = stbi_failure_reason();
        error_ = reason != nullptr ? reason : "cannot decode";
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(decoded, decoded + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(decoded);
    return true;
}

bool Image::initWithImageFile(const std::string& name) {
    const auto bytes = FileUtils::shared().getDataFromFile(name);
    if (!bytes) {
        width_ = height_ = 0;
        pixels_.clear();
        error_ = "missing";
        return false;
    }
    return initWithImageData(bytes->data(), bytes->size());
}

}  // namespace qm
