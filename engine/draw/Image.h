#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// A decoded picture: RGBA8 pixels, rows from the top, straight alpha.
class Image {
public:
    // The widest and the tallest picture accepted, the texture size phones' GPUs take.
    static constexpr int kMaxSide = 8192;

    // Decodes a PNG from memory. False, with the reason in getError(), when the bytes are not a PNG
    // picture or its header claims a side above kMaxSide (checked before anything is decoded, so a
    // small file cannot make a huge picture).
    bool initWithImageData(const std::uint8_t* data, std::size_t size);
    // Reads the file through qm::FileUtils (asset-relative or absolute) and decodes it. False when
    // the file is missing (getError() is "missing") or cannot be decoded.
    bool initWithImageFile(const std::string& name);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<std::uint8_t>& getData() const { return pixels_; }
    std::vector<std::uint8_t> takeData() { return std::move(pixels_); }
    const std::string& getError() const { return error_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string error_;
};

}  // namespace qm
