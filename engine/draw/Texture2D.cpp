/*
 * Builds textures from raw RGBA bytes or a decoded image and reads single pixels back. Both
 * factories go through one size check, so pixelAt can index the buffer after testing only its
 * coordinates.
 */
#include "engine/draw/Texture2D.h"

#include "engine/draw/Image.h"

namespace qm {

RefPtr<Texture2D> Texture2D::createWithData(std::vector<std::uint8_t> rgba, int width, int height) {
    // In 64 bits: with a 32-bit size_t a size of 4 GiB of pixels would wrap to a few bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u) {
        return nullptr;
    }
    return make<Texture2D>(std::move(rgba), width, height);
}

RefPtr<Texture2D> Texture2D::createWithImage(Image& image) {
    // The size is read before takeData, so it cannot depend on what that call leaves in the image.
    const int w = image.getWidth();
    const int h = image.getHeight();
    return createWithData(image.takeData(), w, h);
}

Texture2D::Texture2D(std::vector<std::uint8_t> rgba, int width, int height)
    : pixels_(std::move(rgba)), width_(width), height_(height) {}

Color4B Texture2D::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    // With a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

}  // namespace qm
