#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// File access under the asset root. Names are relative to the root ("data/petdata.csv"); an
// absolute path is used as it is.
class FileUtils {
public:
    static FileUtils& shared();

    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return root_; }
    // "" when the file does not exist.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file; nullopt when missing or unreadable.
    std::optional<std::vector<std::uint8_t>> getDataFromFile(const std::string& name) const;
    // Whole file as text; "" when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;

    // Folder for the settings store and other files the game writes.
    void setWritablePath(const std::string& path) { writable_ = path; }
    const std::string& getWritablePath() const { return writable_; }

private:
    std::string root_ = ".";
    std::string writable_ = ".";
};

}  // namespace qm
