/*
 * Describes the columns of the game's data tables and checks a folder of files against them.
 * checkTables takes the tables in gameTables order and hands each to checkTable, which reads the
 * raw bytes, parses them with CSVReader and then tests line ends, header, row widths and cells.
 * The first fault found comes back as text and ends the whole check; an empty string means there
 * was none. The table descriptions are built once and shared by gameTable and the check.
 */
#include "app/sim/TableCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "game/tables/CSVReader.h"

namespace {

using Cell = TableSchema::Cell;

std::vector<TableSchema::Column> petColumns() {
    std::vector<TableSchema::Column> columns = {
        {"index", Cell::Number},      {"petName", Cell::Number},   {"petName_Shop", Cell::Number},
        {"petText", Cell::Number},    {"get_timer", Cell::Number}, {"scale", Cell::Number},
        {"exp", Cell::Amount},        {"add_cash", Cell::Amount},  {"sell_cash", Cell::Amount},
        {"pet_filename", Cell::Text}, {"pet_ui_bg", Cell::Text},   {"pet_ui_gage", Cell::Text},
        {"randombox", Cell::Text},
    };
    // Adds buy_cash_0 to buy_cash_39. checkTable finds columns by exact name, so these must match
    // the header letter for letter.
    for (int k = 0; k < 40; ++k) {
        columns.push_back({qm::format("buy_cash_%d", k), Cell::Amount});
    }
    return columns;
}

std::vector<TableSchema::Column> fieldColumns() {
    std::vector<TableSchema::Column> columns;
    // The header names here are the bare digits "0" to "9".
    for (int k = 0; k < 10; ++k) {
        columns.push_back({qm::format("%d", k), Cell::Number});
    }
    return columns;
}

std::string readBytes(const std::filesystem::path& path, bool& found) {
    // Binary mode keeps every CR LF as it stands in the file. Text mode turns it into a lone line
    // feed on some platforms, and lineWithoutCrLf would then report a sound file.
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty one both give an empty string; this flag tells them apart.
    found = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line (from 1) of the first line feed without a carriage return before it; 0 when none.
int lineWithoutCrLf(const std::string& text) {
    int line = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            if (at == 0 || text[at - 1] != '\r') {
                return line;
            }
            ++line;
        }
    }
    return 0;
}

std::string checkTable(const std::filesystem::path& folder, const TableSchema& table) {
    const std::string name = table.file;
    bool present = false;
    const std::string text = readBytes(folder / name, present);
    if (!present) {
        return name + " is missing";
    }
    CSVReader reader;
    if (!reader.CSVRead(text.c_str())) {
        return name + " is empty";
    }
    // Tested before header and cells, so that a name or value cut short by the reader is reported
    // as a line-end fault and not as a missing column or a bad cell.
    if (const int line = lineWithoutCrLf(text); line > 0) {
        return qm::format("%s line %d ends without CR LF (the game's reader would drop its last character)",
                          name.c_str(), line);
    }
    // Row 0 is the header, so a usable table needs at least two rows. This also ensures that the
    // header row read next exists.
    if (reader.getRowCount() < 2) {
        return name + " has no rows under its header";
    }
    const std::vector<std::string>& header = *reader.getRow(0);
    // Position in the header of each schema column, in the schema's order. The file may order its
    // columns differently or hold extra ones; when a name occurs twice, the first counts.
    std::vector<std::size_t> at;
    for (const TableSchema::Column& column : table.columns) {
        const auto found = std::find(header.begin(), header.end(), column.name);
        if (found == header.end()) {
            return name + " has no column " + column.name;
        }
        at.push_back(static_cast<std::size_t>(found - header.begin()));
    }
    for (int row = 1; row < reader.getRowCount(); ++row) {
        const std::vector<std::string>& cells = *reader.getRow(row);
        if (cells.size() != header.size()) {
            return qm::format("%s line %d has %zu cells, the header %zu", name.c_str(), row + 1, cells.size(),
                              header.size());
        }
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const TableSchema::Column& column = table.columns[i];
            const std::string& value = cells[at[i]];
            if (!cellHolds(column.cell, value)) {
                return qm::format("%s line %d: %s is \"%s\", not %s", name.c_str(), row + 1,
                                  column.name.c_str(), value.c_str(),
                                  column.cell == Cell::Amount ? "a whole number" : "a number");
            }
        }
    }
    return "";
}

}  // namespace

std::optional<TableSchema::Cell> TableSchema::cellOf(const std::string& column) const {
    for (const Column& known : columns) {
        if (known.name == column) {
            return known.cell;
        }
    }
    return std::nullopt;
}

const std::vector<TableSchema>& gameTables() {
    // Built on the first call and kept until the program ends, so the pointers gameTable returns
    // into it stay valid.
    static const std::vector<TableSchema> tables = {
        {"petdata.csv", petColumns()},
        {"leveldata.csv", {{"level", Cell::Number}, {"exp", Cell::Amount}, {"addslot", Cell::Number}}},
        {"tile_open_number.csv", fieldColumns()},
        {"dailyMission.csv",
         {{"index", Cell::Number},
          {"kind", Cell::Number},
          {"condition", Cell::Number},
          {"title", Cell::Number},
          {"coinmul", Cell::Number},
          {"iconfilename", Cell::Text}}},
        {"achievement.csv",
         {{"kind", Cell::Number},
          {"sortindex", Cell::Number},
          {"rewardtype", Cell::Number},
          {"condition", Cell::Number},
          {"rewardcount", Cell::Number},
          {"title", Cell::Number}}},
    };
    return tables;
}

const TableSchema* gameTable(const std::string& file) {
    for (const TableSchema& table : gameTables()) {
        if (table.file == file) {
            return &table;
        }
    }
    return nullptr;
}

bool cellHolds(TableSchema::Cell cell, const std::string& text) {
    switch (cell) {
        case Cell::Amount:
            // Any length passes, since the digits are never converted to a number; a sign, a
            // point, a space or an empty cell fails.
            return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        case Cell::Number: {
            char* end = nullptr;
            std::strtod(text.c_str(), &end);
            // Both tests are needed. strtod stops early on "1-2" and leaves the end short of the
            // text, while the character list turns away forms strtod accepts whole, such as "1e5",
            // "0x10", "inf" or " 3".
            return !text.empty() && end == text.c_str() + text.size() &&
                   text.find_first_not_of("0123456789.-") == std::string::npos;
        }
        case Cell::Text:
            return true;
    }
    return false;
}

std::string checkTables(const std::string& folder) {
    // With an error code the test does not throw; a path that does not exist is answered like one
    // that is a plain file.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return "not a folder";
    }
    for (const TableSchema& table : gameTables()) {
        if (std::string wrong = checkTable(folder, table); !wrong.empty()) {
            return wrong;
        }
    }
    return "";
}
