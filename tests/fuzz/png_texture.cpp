// Pictures as the game loads them: the input is decoded as a PNG into an image, made into a texture
// and drawn by a sprite. A decoded picture holds exactly its width times its height in pixels.
//
// The decoder is compiled into this target, in place of the system library's copy, so that the
// sanitizers and the fuzzer's coverage reach inside it too.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::Image image;
    if (!image.initWithImageData(data, size)) {
        return 0;
    }
    const std::size_t pixels =
        static_cast<std::size_t>(image.getWidth()) * static_cast<std::size_t>(image.getHeight());
    if (image.getData().size() != pixels * 4u) {
        std::abort();
    }
    const qm::RefPtr<qm::Texture2D> texture = qm::Texture2D::createWithImage(image);
    if (texture) {
        qm::Sprite::createWithTexture(texture.get());
    }
    return 0;
}
