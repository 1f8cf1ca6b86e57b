#pragma once

// A command's options as one table: each row says how its option is read and gives its line of the
// help, so the parser and the help cannot drift apart.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/script/StrictNumber.h"

enum class OptionsRead { Use, Help, Refused };

// The help lines of a table: "  NAME WORD" padded to `column`, then the help; a help that runs over
// several lines, or a name too wide for the column, continues under the help's column.
std::string optionHelpLines(const std::vector<std::pair<std::string, std::string>>& usageAndHelp, int column);

// Whether an argument asks for the help: both commands take --help and -h.
bool asksForHelp(std::string_view argument);

template <typename Settings>
struct OptionRow {
    // Reads the option's word (empty for a flag) into the settings; returns why it is refused, or
    // nothing when it is read.
    using Read = std::function<std::string(Settings&, const std::string&)>;

    const char* name;
    // What the option takes, as the help shows it; none for a flag.
    const char* word = nullptr;
    const char* help = "";
    // The options of which only one may be given, and that once, as "give ... once" names them;
    // none for the option alone.
    const char* group = nullptr;
    // Given again, it adds up rather than replacing what was given.
    bool repeatable = false;
    Read read;
};

template <typename Settings>
class OptionTable {
public:
    using Row = OptionRow<Settings>;

    // `command` starts every refusal ("quillmarsh: ..."); the table answers --help and -h itself.
    OptionTable(std::string command, int helpColumn, std::vector<Row> rows)
        : command_(std::move(command)), helpColumn_(helpColumn), rows_(std::move(rows)) {}

    // Reads every argument after argv[0] into `settings`. A refusal is printed as one line naming the
    // option; nothing is read after it.
    OptionsRead read(int argc, char** argv, Settings& settings) const {
        bool help = false;
        std::set<std::string_view> given;
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            const bool helpAsked = asksForHelp(argument);
            const Row* row = helpAsked ? nullptr : find(argument);
            if (row == nullptr && !helpAsked) {
                return refuse("unknown option " + std::string(argument));
            }
            const char* once = helpAsked ? "--help" : row->group != nullptr ? row->group : row->name;
            if ((helpAsked || !row->repeatable) && !given.insert(once).second) {
                return refuse(std::string("give ") + once + " once");
            }
            if (helpAsked) {
                help = true;
                continue;
            }
            std::string word;
            if (row->word != nullptr) {
                if (i + 1 >= argc) {
                    return refuse(std::string(argument) + " needs a value");
                }
                word = argv[++i];
            }
            if (const std::string why = row->read(settings, word); !why.empty()) {
                return refuse(why);
            }
        }
        return help ? OptionsRead::Help : OptionsRead::Use;
    }

    // Prints a refusal as one line after the command's name; for what the options say together, too.
    void sayRefused(const std::string& why) const {
        std::fprintf(stderr, "%s: %s\n", command_.c_str(), why.c_str());
    }

    std::string helpLines() const {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const Row& row : rows_) {
            lines.emplace_back(
                std::string(row.name) + (row.word != nullptr ? std::string(" ") + row.word : ""), row.help);
        }
        lines.emplace_back("--help", "show this help");
        return optionHelpLines(lines, helpColumn_);
    }

private:
    OptionsRead refuse(const std::string& why) const {
        sayRefused(why);
        return OptionsRead::Refused;
    }

    const Row* find(std::string_view argument) const {
        for (const Row& row : rows_) {
            if (argument == row.name) {
                return &row;
            }
        }
        return nullptr;
    }

    std::string command_;
    int helpColumn_;
    std::vector<Row> rows_;
};

// Readers for the common kinds of option.
namespace option {

template <typename Settings>
typename OptionRow<Settings>::Read flag(bool Settings::*field) {
    return [field](Settings& settings, const std::string&) {
        settings.*field = true;
        return std::string();
    };
}

template <typename Settings>
typename OptionRow<Settings>::Read text(std::string Settings::*field) {
    return [field](Settings& settings, const std::string& word) {
        settings.*field = word;
        return std::string();
    };
}

template <typename T>
struct Stored {
    using type = T;
};
template <typename T>
struct Stored<std::optional<T>> {
    using type = T;
};

// A whole number from `low` to `high` (strict digits); `refusal` otherwise.
template <typename Settings, typename Field>
typename OptionRow<Settings>::Read wholeNumber(Field Settings::*field, std::int64_t low, std::int64_t high,
                                               std::string refusal) {
    return [field, low, high, refusal](Settings& settings, const std::string& word) {
        const auto number = parseWholeNumber(word, low, high);
        if (!number) {
            return refusal;
        }
        settings.*field = static_cast<typename Stored<Field>::type>(*number);
        return std::string();
    };
}

// A seed of the random generator: any 32-bit number.
template <typename Settings, typename Field>
typename OptionRow<Settings>::Read seed(Field Settings::*field) {
    return wholeNumber(field, 0, 0xFFFFFFFFLL, "--seed takes a number from 0 to 4294967295");
}

// One more item of a repeatable option, as `parse` reads it from the word; `refusal` when it cannot.
template <typename Settings, typename Item>
typename OptionRow<Settings>::Read added(std::vector<Item> Settings::*field,
                                         bool (*parse)(const std::string&, Item&), std::string refusal) {
    return [field, parse, refusal](Settings& settings, const std::string& word) {
        Item item;
        if (!parse(word, item)) {
            return refusal;
        }
        (settings.*field).push_back(std::move(item));
        return std::string();
    };
}

}  // namespace option
