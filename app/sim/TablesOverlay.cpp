/*
 * Lays out a temporary asset root that mixes links to the pack with copies of another set of
 * tables. build makes the folder, links the pack's entries, creates a data folder of its own,
 * links what is not a table there and copies the tables in last. The destructor removes the whole
 * folder.
 */
#include "app/sim/TablesOverlay.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "app/sim/TableCheck.h"

namespace fs = std::filesystem;

TablesOverlay::~TablesOverlay() {
    if (!root_.empty()) {
        std::error_code error;
        // remove_all deletes symbolic links without following them, so the pack's own files stay.
        fs::remove_all(root_, error);
    }
}

bool TablesOverlay::build(const std::string& packRoot, const std::string& tablesFolder, std::string& error) {
    std::error_code failure;
    std::string pattern = (fs::temp_directory_path(failure) / "quillmarsh-tables-XXXXXX").string();
    if (failure || mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder for the tables";
        return false;
    }
    // Set as soon as the folder exists, so the destructor also removes what a failed build leaves
    // behind.
    root_ = pattern;
    // A relative link target would be resolved from the link's own folder, so the paths are made
    // absolute first.
    const fs::path pack = fs::absolute(packRoot, failure);
    const fs::path tables = fs::absolute(tablesFolder, failure);
    const fs::path root(root_);
    // Links everything in `from` into `to` but the named entries, which stay to be filled.
    const auto linkAllBut = [&failure](const fs::path& from, const fs::path& to, auto&& skipped) {
        for (auto entry = fs::directory_iterator(from, failure);
             !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
            if (!skipped(entry->path().filename().string())) {
                fs::create_symlink(entry->path(), to / entry->path().filename(), failure);
            }
        }
    };
    linkAllBut(pack, root, [](const std::string& name) { return name == "data"; });
    if (!failure) {
        // A real folder, not a link: copies written through a link would land in the pack's data
        // folder.
        fs::create_directory(root / "data", failure);
    }
    if (!failure) {
        linkAllBut(pack / "data", root / "data",
                   [](const std::string& name) { return gameTable(name) != nullptr; });
    }
    for (const TableSchema& table : gameTables()) {
        if (!failure) {
            fs::copy_file(tables / table.file, root / "data" / table.file, failure);
        }
    }
    if (failure) {
        error = "cannot lay out the tables' asset root in " + root_ + ": " + failure.message();
        return false;
    }
    return true;
}
