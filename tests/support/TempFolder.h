#pragma once

#include <string>

namespace qm::test {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // "" when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace qm::test
