// The CSV reader over any text: each lookup for the header's names (and a name it does not have) on
// every row, and rows outside the table. A "-1" cell is no value, so getDataChar never returns one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/tables/CSVReader.h"

namespace {

// Lookups search the header one name after another, so a wide header times many rows is slow by
// design; these bounds keep one input quick.
constexpr std::size_t kNamesLooked = 8;
constexpr int kRowsLooked = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSVReader reader;
    reader.CSVRead(text.c_str());
    std::vector<std::string> names = {"no such column"};
    if (const std::vector<std::string>* header = reader.getRow(0)) {
        for (std::size_t i = 0; i < header->size() && i < kNamesLooked; ++i) {
            names.push_back((*header)[i]);
        }
        if (!header->empty()) {
            names.push_back(header->back());
        }
    }
    const int rows = reader.getRowCount();
    for (int row = -1; row <= rows && row <= kRowsLooked; ++row) {
        for (const std::string& name : names) {
            reader.getDataVal(row, name.c_str());
            reader.getDataInt(row, name.c_str());
            const char* cell = reader.getDataChar(row, name.c_str());
            if (cell != nullptr && std::strcmp(cell, "-1") == 0) {
                std::abort();
            }
        }
    }
    reader.getDataChar(rows - 1, names.back().c_str());
    return 0;
}
