/*
 * Lays out the rows of an option table as aligned help text and recognizes the two spellings that
 * ask for it.
 */
#include "app/OptionTable.h"

std::string optionHelpLines(const std::vector<std::pair<std::string, std::string>>& usageAndHelp,
                            int column) {
    const std::string indent(static_cast<std::size_t>(column) + 3, ' ');
    std::string lines;
    for (const auto& [usage, help] : usageAndHelp) {
        lines += "  " + usage;
        // A usage of exactly `column` characters still fits: with column 14 its help starts after
        // 2 + 14 + 1 = 17 characters, the width of the indent.
        if (usage.size() > static_cast<std::size_t>(column)) {
            lines += "\n" + indent;
        } else {
            lines += std::string(static_cast<std::size_t>(column) - usage.size() + 1, ' ');
        }
        for (const char c : help) {
            lines += c;
            if (c == '\n') {
                lines += indent;
            }
        }
        lines += '\n';
    }
    return lines;
}

bool asksForHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}
