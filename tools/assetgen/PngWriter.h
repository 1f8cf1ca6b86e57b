#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace qm::assetgen {

// PNG bytes of an RGBA canvas with fixed encoder settings, so equal canvases give equal files.
std::vector<std::uint8_t> encodePng(const Canvas& canvas);

// An ICO file (favicon.ico) holding the canvases as PNG pictures, as browsers read it; empty when a
// canvas is empty or wider or taller than the format's 256 pixels.
std::vector<std::uint8_t> encodeIco(const std::vector<Canvas>& pictures);

// Writes bytes to a file, creating its folders; false when that fails.
bool writeBytes(const std::filesystem::path& path, const void* data, std::size_t size);
bool writePng(const std::filesystem::path& path, const Canvas& canvas);
bool writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace qm::assetgen
