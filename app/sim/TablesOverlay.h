#pragma once

#include <string>

// An asset root in a temporary folder that plays another set of the game's tables: every entry of
// the pack (its art, sounds and texts) linked, and the data folder's tables copied from a tables
// folder. The folder is removed with the overlay.
class TablesOverlay {
public:
    TablesOverlay() = default;
    ~TablesOverlay();
    TablesOverlay(const TablesOverlay&) = delete;
    TablesOverlay& operator=(const TablesOverlay&) = delete;

    // The tables are expected checked (checkTables); false with `error` when the folder cannot be
    // made.
    bool build(const std::string& packRoot, const std::string& tablesFolder, std::string& error);
    const std::string& root() const { return root_; }

private:
    std::string root_;
};
