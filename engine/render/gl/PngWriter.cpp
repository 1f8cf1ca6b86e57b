/*
 * Checks that the pixel buffer exactly fills the given size, then has stb_image_write encode it;
 * either failure is logged with the path and returned as false.
 */
#include "engine/render/gl/PngWriter.h"

#include <stb_image_write.h>

#include <cstddef>

#include "engine/base/Log.h"

namespace qm {

bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    // Multiplied as size_t so that a large image does not overflow int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("PNG %s: %d x %d pixels expected, %zu bytes given", path.c_str(), width, height, rgba.size());
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        log("PNG %s: cannot write the file", path.c_str());
        return false;
    }
    return true;
}

}  // namespace qm
