/*
 * Checks an asset root for the folders of the pack and words the error when some are absent. The
 * message takes the list the check returned; main prints it and stops before the asset root is
 * set.
 */
#include "app/AssetPack.h"

#include <filesystem>
#include <system_error>

std::vector<std::string> missingPackFolders(const std::string& root) {
    std::vector<std::string> missing;
    for (const char* folder : {"data", "language", "fonts", "img", "sound"}) {
        std::error_code error;
        // With the error_code overload a failed lookup does not throw; it counts as missing, like
        // a plain file of that name.
        if (!std::filesystem::is_directory(std::filesystem::path(root) / folder, error)) {
            missing.emplace_back(folder);
        }
    }
    return missing;
}

std::string missingPackMessage(const std::string& root, const std::vector<std::string>& missing) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(root, error);
    std::string folders;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // {"data", "fonts", "img"} becomes "data/, fonts/ and img/"; a single name gets no
        // separator because i == 0 is tested first.
        folders += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i] + "/";
    }
    return "quillmarsh: " + (error ? root : absolute.string()) + " is not an asset pack (no " + folders +
           "); build the pack with `cmake --build --preset release --target qm_assets` and pass "
           "--assets build/release/assets, or start the game with scripts/play.sh";
}
