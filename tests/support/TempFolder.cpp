/*
 * Makes a uniquely named folder with mkdtemp and deletes it on destruction, ignoring errors.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qm::test {

TempFolder::TempFolder() {
    // mkdtemp overwrites the trailing X's in this buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmarsh-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace qm::test
