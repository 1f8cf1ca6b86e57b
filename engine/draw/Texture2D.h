#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace qm {

class Image;

// A texture: RGBA8 pixels (rows from the top, straight alpha) kept in memory, so headless code can
// size and sample it; the GL backend uploads them and keeps its texture name here.
class Texture2D : public Ref {
public:
    // None when the size is not positive or the pixels do not fill it (w * h * 4 bytes).
    static RefPtr<Texture2D> createWithData(std::vector<std::uint8_t> rgba, int width, int height);
    // None when the image holds no picture.
    static RefPtr<Texture2D> createWithImage(Image& image);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& getData() const { return pixels_; }
    // The pixel at (x, y), y down from the top-left; transparent black outside the texture.
    Color4B pixelAt(int x, int y) const;

    // The full path the texture was loaded from ("" for textures made from memory).
    const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    // GL backend state: the texture name once uploaded (0 before).
    std::uint32_t getName() const { return name_; }
    void setName(std::uint32_t name) { name_ = name; }

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    Texture2D(std::vector<std::uint8_t> rgba, int width, int height);

private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    std::uint32_t name_ = 0;
};

}  // namespace qm
