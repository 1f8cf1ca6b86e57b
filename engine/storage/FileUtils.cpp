#include "engine/storage/FileUtils.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace qm {

FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

// Kept absolute: a full path handed out for a relative root must be found again when it comes back
// (the skeleton reader asks for the full path of an atlas, then reads that path).
void FileUtils::setAssetRoot(const std::string& root) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(root.empty() ? "." : root, ec);
    root_ = ec ? root : absolute.string();
}

// Asked for every label and sprite made, so the path is joined as a string (no path parsing) and
// checked with one stat.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return "";
    }
    std::string full;
    if (name.front() == '/') {
        full = name;
    } else {
        full.reserve(root_.size() + 1 + name.size());
        full = root_;
        if (full.back() != '/') {
            full += '/';
        }
        full += name;
    }
    struct stat status {};
    return ::stat(full.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? full : "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::vector<std::uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string full = fullPathForFilename(name);
    if (full.empty()) {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // One read of the whole file: its size first, then the bytes in a single call.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(full, ec);
    std::vector<std::uint8_t> bytes;
    // With a 32-bit size_t (armhf) a larger file would otherwise be read cut to its size modulo 4 GiB.
    if (ec || size > bytes.max_size()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const auto bytes = getDataFromFile(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace qm
