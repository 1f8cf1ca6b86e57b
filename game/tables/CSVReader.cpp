/*
 * Cuts delimited text into rows of string cells and looks cells up by header name. CSVRead drops a
 * byte-order mark, fnStringSplit cuts the lines, and split cuts each line into cells through
 * advplain or advquoted. Lines are cut before quotes are looked at, so a quoted cell cannot span
 * lines; the two characters "%n" stand for a line break inside a cell. Lookups search row 0 and
 * convert the text anew at each call.
 */
#include "game/tables/CSVReader.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void fnReplaceLineBreaks(std::string& field) {
    // The search resumes at the inserted line feed, which cannot begin another match, so the loop
    // moves forward until no "%n" is left.
    for (std::size_t at = field.find("%n"); at != std::string::npos; at = field.find("%n", at)) {
        field.replace(at, 2, "\n");
    }
}

}  // namespace

CSVReader::CSVReader(std::istream& /*stream*/, std::string separator) : CSVReader(std::move(separator)) {}

CSVReader::CSVReader(std::string separator) : separator_(std::move(separator)) {}

bool CSVReader::CSVRead(const char* text) {
    if (text == nullptr) {
        return false;
    }
    std::string_view rest(text);
    if (rest.starts_with(kByteOrderMark)) {
        rest.remove_prefix(kByteOrderMark.size());
    }
    if (rest.empty()) {
        return false;
    }
    // A second call puts its rows, header line included, behind the earlier ones, and row 0 stays
    // the header. A text of line feeds alone adds no row but still returns true.
    for (const std::string& line : fnStringSplit(rest)) {
        rows_.push_back(split(line));
        const int cells = static_cast<int>(rows_.back().size());
        if (cells > columnCount_) {
            columnCount_ = cells;
        }
    }
    return true;
}

// Lines end before a line feed; runs of line feeds are skipped. A carriage return just before a
// line feed is part of the line end, not of the line.
std::vector<std::string> CSVReader::fnStringSplit(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = text.find_first_not_of('\n');
    while (begin != std::string_view::npos) {
        const std::size_t end = text.find('\n', begin);
        std::string_view line = text.substr(begin, end == std::string_view::npos ? text.npos : end - begin);
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        begin = end == std::string_view::npos ? end : text.find_first_not_of('\n', end);
    }
    return lines;
}

std::vector<std::string> CSVReader::split(std::string_view line) const {
    std::vector<std::string> cells;
    // A blank line ending in a carriage return and line feed arrives here empty and becomes a row
    // without cells, which still counts in getRowCount.
    if (line.empty()) {
        return cells;
    }
    std::size_t i = 0;
    for (;;) {
        std::string field;
        const bool quoted = i < line.size() && line[i] == '"';
        const std::size_t j = quoted ? advquoted(line, field, i + 1) : advplain(line, field, i);
        fnReplaceLineBreaks(field);
        cells.push_back(std::move(field));
        if (j >= line.size()) {
            return cells;
        }
        // After a separator at the end of the line, i equals line.size() and the next pass adds an
        // empty cell: "a,b," gives "a", "b" and "".
        i = j + 1;
    }
}

std::size_t CSVReader::advplain(std::string_view line, std::string& field, std::size_t start) const {
    // separator_ is a set of characters, not a sequence: with ",;" either one ends the cell.
    std::size_t j = line.find_first_of(separator_, start);
    if (j == std::string_view::npos) {
        j = line.size();
    }
    field.assign(line.substr(start, j - start));
    return j;
}

// start lies just after the opening quote. Separators inside the quotes are copied as text and a
// doubled quote gives one: the cell "a""b"x is read as a"bx. The result is the position of the
// separator that ends the cell, or line.size().
std::size_t CSVReader::advquoted(std::string_view line, std::string& field, std::size_t start) const {
    std::size_t j = start;
    while (j < line.size()) {
        if (line[j] != '"') {
            field += line[j++];
        } else if (j + 1 < line.size() && line[j + 1] == '"') {
            field += '"';
            j += 2;
        } else {
            // Closing quote: whatever follows up to the next separator belongs to the field as it is.
            ++j;
            std::size_t k = line.find_first_of(separator_, j);
            if (k == std::string_view::npos) {
                k = line.size();
            }
            field.append(line.substr(j, k - j));
            return k;
        }
    }
    // Without a closing quote the rest of the line is the cell.
    return j;
}

const std::vector<std::string>* CSVReader::getRow(int row) const {
    return row >= 0 && row < getRowCount() ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

const std::string* CSVReader::fnCell(int row, int column) const {
    const std::vector<std::string>* cells = getRow(row);
    // A row may hold fewer cells than columnCount_, so the column is checked against this row's
    // own size.
    if (cells == nullptr || column < 0 || static_cast<std::size_t>(column) >= cells->size()) {
        return nullptr;
    }
    return &(*cells)[static_cast<std::size_t>(column)];
}

double CSVReader::getDataVal(int row, const char* name) const {
    if (name == nullptr) {
        return 0.0;
    }
    for (int column = 0; column < columnCount_; ++column) {
        const std::string* header = fnCell(0, column);
        if (header != nullptr && *header == name) {
            const std::string* cell = fnCell(row, column);
            // At double precision, as atof reads: "16777217" stays 16777217.
            return cell != nullptr ? std::strtod(cell->c_str(), nullptr) : 0.0;
        }
    }
    return 0.0;
}

int CSVReader::getDataInt(int row, const char* name) const {
    const double value = getDataVal(row, name);
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it
    // as for values outside int. 3000000000 gives INT_MAX, and -2.9 gives -2.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

const char* CSVReader::getDataChar(int row, const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (int column = 0; column < columnCount_; ++column) {
        const std::string* header = fnCell(0, column);
        if (header == nullptr || *header != name) {
            // Unlike getDataVal, the search goes on past a matching header whose cell is absent or
            // "-1", so a later column of the same name can supply the text. An empty cell counts
            // as text.
            continue;
        }
        const std::string* cell = fnCell(row, column);
        if (cell != nullptr && *cell != "-1") {
            return cell->c_str();
        }
    }
    return nullptr;
}
