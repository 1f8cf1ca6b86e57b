#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Turns the whole text of a comma-separated table into rows of string cells; row 0 is the header.
// Cells are kept exactly as parsed. Lookups name the column by its header cell.
class CSVReader {
public:
    // The stream is not read: the text comes through CSVRead.
    CSVReader(std::istream& stream, std::string separator);
    explicit CSVReader(std::string separator = ",");

    // Appends the lines of a NUL-terminated text as rows. False, adding nothing, when the text is
    // empty once a leading byte-order mark is skipped.
    bool CSVRead(const char* text);

    // The cell under the first header equal to name, read like atof; 0 when absent.
    double getDataVal(int row, const char* name) const;
    // getDataVal truncated towards zero; values beyond the int range saturate, NaN gives 0.
    int getDataInt(int row, const char* name) const;
    // The cell under the first header equal to name whose text is not exactly "-1"; null when none.
    // The text stays valid while the reader lives.
    const char* getDataChar(int row, const char* name) const;

    int getRowCount() const { return static_cast<int>(rows_.size()); }
    // The largest number of cells in any row so far.
    int getColumnCount() const { return columnCount_; }
    // The cells of a row as parsed; null outside the table.
    const std::vector<std::string>* getRow(int row) const;

private:
    static std::vector<std::string> fnStringSplit(std::string_view text);
    std::vector<std::string> split(std::string_view line) const;
    std::size_t advplain(std::string_view line, std::string& field, std::size_t start) const;
    std::size_t advquoted(std::string_view line, std::string& field, std::size_t start) const;
    const std::string* fnCell(int row, int column) const;

    std::vector<std::vector<std::string>> rows_;
    std::string separator_;
    int columnCount_ = 0;
};
