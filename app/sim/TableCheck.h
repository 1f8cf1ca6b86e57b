#pragma once

#include <optional>
#include <string>
#include <vector>

// The game's data tables as the game reads them: each file, the columns it reads and what they must
// hold. A folder of tables played instead of the pack's is checked against them, through the game's
// own reader, before anything runs.
struct TableSchema {
    enum class Cell { Number, Amount, Text };
    struct Column {
        std::string name;
        Cell cell = Cell::Number;
    };
    std::string file;
    std::vector<Column> columns;

    // Nullopt when the table has no such column.
    std::optional<Cell> cellOf(const std::string& column) const;
};

// Every table the game reads from data/, in a fixed order.
const std::vector<TableSchema>& gameTables();
// Nullopt when `file` is none of them.
const TableSchema* gameTable(const std::string& file);

// Whether a cell's text is what its column must hold: a number (as the game reads it with atof, but
// the whole cell), an amount (decimal digits, the game's coins) or any text.
bool cellHolds(TableSchema::Cell cell, const std::string& text);

// Checks the tables in `folder` as the game would read them; "" when every one is sound, else one
// line naming the table, the line and what is wrong: a missing or empty file, a line without CR LF
// (the reader drops the last byte of such a line), a missing column, a row with another number of
// cells than the header, a cell its column cannot hold.
std::string checkTables(const std::string& folder);
