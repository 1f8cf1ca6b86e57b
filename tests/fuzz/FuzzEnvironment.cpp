/*
 * Prepares the files and process-wide engine settings that fuzz targets run on. The constructor
 * fills a temporary folder with links and pictures, then points the shared file, log, clock and
 * language services at fixed values. Targets keep the object in a function-local static, so this
 * happens once, and call `write` for each input before the game code reads it.
 */
#include "tests/fuzz/FuzzEnvironment.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm::fuzz {

namespace {

// 2024-03-05 09:30:00 UTC, as the test harness starts its games.
constexpr std::int64_t kFuzzTime = 1709631000;

}  // namespace

FuzzEnvironment::FuzzEnvironment(std::initializer_list<std::string_view> packFolders,
                                 std::initializer_list<Picture> pictures) {
    // An empty path would turn every joined name into one relative to the working directory.
    if (folder_.path().empty()) {
        std::abort();
    }
    // Links, not copies: a file written below a linked name would land in the pack itself. Naming
    // a folder twice throws, as the link already exists.
    for (const std::string_view name : packFolders) {
        std::filesystem::create_directory_symlink(std::filesystem::path(QM_ASSET_DIR) / name,
                                                  std::filesystem::path(folder_.path()) / name);
    }
    for (const Picture& picture : pictures) {
        writePicture(picture);
    }
    FileUtils::shared().setAssetRoot(folder_.path());
    FileUtils::shared().setWritablePath(folder_.path());
    Log::setSink([](std::string_view) {});
    Clock::shared().setFixedTime(kFuzzTime);
    Clock::shared().setTimeZone("UTC");
    Application::shared().setCurrentLanguageCode("en");
}

void FuzzEnvironment::write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    const std::filesystem::path file = path(name);
    std::filesystem::create_directories(file.parent_path());
    // Truncating matters when a short input follows a longer one, which would otherwise leave its
    // tail behind. The stream closes on return, so the file can be read right after.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void FuzzEnvironment::writePicture(const Picture& picture) const {
    // Four bytes per pixel, alpha included, all 0x80: a 64 x 64 picture takes 16384 bytes in rows
    // of 256.
    const std::vector<std::uint8_t> pixels(
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4u, 0x80);
    const std::filesystem::path file = path(picture.name);
    std::filesystem::create_directories(file.parent_path());
    if (stbi_write_png(file.c_str(), picture.width, picture.height, 4, pixels.data(), picture.width * 4) ==
        0) {
        std::abort();
    }
}

// An absolute `name` would replace the folder instead of being joined to it.
std::string FuzzEnvironment::path(const std::string& name) const {
    return (std::filesystem::path(folder_.path()) / name).string();
}

}  // namespace qm::fuzz
