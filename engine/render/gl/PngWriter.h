#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Writes RGBA8 pixels (rows from the top) as a PNG file. False (logged) when the pixels do not fill
// the size or the file cannot be written.
bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace qm
