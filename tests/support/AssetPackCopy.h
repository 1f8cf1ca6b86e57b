#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

namespace qm::test {

// A copy of the generated asset pack in a temporary folder, for a test to damage or replace files of
// before the game boots from it.
class AssetPackCopy {
public:
    AssetPackCopy() : root_(std::filesystem::path(folder_.path()) / "pack") {
        std::filesystem::copy(QM_ASSET_DIR, root_, std::filesystem::copy_options::recursive);
    }

    std::string root() const { return root_.string(); }
    std::filesystem::path path(const std::string& name) const { return root_ / name; }
    // Replaces (or adds) a file of the copy.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    TempFolder folder_;
    std::filesystem::path root_;
};

}  // namespace qm::test
