// The option table both command lines read with: which arguments it takes, the one line it prints
// for each refusal, and the help it lays out from its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OptionTable.h"

namespace {

// Where the rows under test store what they read. The defaults are what an option not given, or
// refused, must leave behind.
struct Picked {
    std::string name;
    bool flag = false;
    int count = 0;
    std::string side;
    std::vector<std::string> added;
};

// Refuses the empty word, though it has already written to out by then. The caller must go by the
// result: after "a" and then "", the list still holds only "a".
bool aWord(const std::string& word, std::string& out) {
    out = word;
    return !word.empty();
}

// A table with one row for each kind of rule: free text, a flag without a value, a number with
// limits, two options sharing one group, and an option that may be repeated.
OptionTable<Picked> pickingTable() {
    using Row = OptionRow<Picked>;
    // Builds the reader for --left or --right. It captures the pointer by value, which is fine for
    // string literals because they outlive the table, and the empty string it returns lets reading
    // go on.
    const auto side = [](const char* which) {
        return [which](Picked& p, const std::string&) {
            p.side = which;
            return std::string();
        };
    };
    return OptionTable<Picked>(
        "pick", 10,
        {
            Row{.name = "--name", .word = "TEXT", .help = "a name", .read = option::text(&Picked::name)},
            Row{.name = "--flag", .help = "a flag", .read = option::flag(&Picked::flag)},
            Row{.name = "--count",
                .word = "N",
                .help = "a count",
                .read = option::wholeNumber(&Picked::count, 1, 10, "--count takes 1 to 10")},
            Row{.name = "--left", .help = "left", .group = "--left or --right", .read = side("left")},
            Row{.name = "--right", .help = "right", .group = "--left or --right", .read = side("right")},
            Row{.name = "--add",
                .word = "X",
                .help = "adds X",
                .repeatable = true,
                .read = option::added(&Picked::added, aWord, "--add takes a word")},
        });
}

// Each case states the result, the exact text on stderr and the fields afterwards. Reading goes
// left to right and stops at the first refusal, so what came earlier stays stored: "--flag --what"
// is refused with flag already true, while "--what --flag" leaves it false.
TEST(OptionTableTest, ReadsWhatItsRowsTakeAndRefusesTheRestInOneLineBeforeReadingFurther) {
    struct Case {
        std::vector<std::string> arguments;
        OptionsRead read;
        const char* refusal;
        std::string name;
        bool flag;
        int count;
        std::vector<std::string> added;
    };
    // Asking for help doesn't end the reading: "-h --flag" still sets the flag, and "--help
    // --count 0" is refused for its count. The limits of --count are inclusive, so 1 and 10 pass
    // while 0 and 11 don't, and "+5" is refused although its value is in range.
    const Case cases[] = {
        {{}, OptionsRead::Use, "", "", false, 0, {}},
        {{"--count", "1"}, OptionsRead::Use, "", "", false, 1, {}},
        {{"--count", "10", "--flag"}, OptionsRead::Use, "", "", true, 10, {}},
        {{"--count", "0", "--flag"}, OptionsRead::Refused, "pick: --count takes 1 to 10\n", "", false, 0, {}},
        {{"--count", "11"}, OptionsRead::Refused, "pick: --count takes 1 to 10\n", "", false, 0, {}},
        {{"--count", "+5"}, OptionsRead::Refused, "pick: --count takes 1 to 10\n", "", false, 0, {}},
        {{"--count"}, OptionsRead::Refused, "pick: --count needs a value\n", "", false, 0, {}},
        // The word after an option that takes one is its value, even when it looks like an option.
        {{"--name", "--flag"}, OptionsRead::Use, "", "--flag", false, 0, {}},
        {{"--name", ""}, OptionsRead::Use, "", "", false, 0, {}},
        {{"--what", "--flag"}, OptionsRead::Refused, "pick: unknown option --what\n", "", false, 0, {}},
        {{"--flag", "--what"}, OptionsRead::Refused, "pick: unknown option --what\n", "", true, 0, {}},
        {{"-flag"}, OptionsRead::Refused, "pick: unknown option -flag\n", "", false, 0, {}},
        {{"--flag", "--flag"}, OptionsRead::Refused, "pick: give --flag once\n", "", true, 0, {}},
        {{"--name", "a", "--name", "b"}, OptionsRead::Refused, "pick: give --name once\n", "a", false, 0, {}},
        {{"--left", "--right"},
         OptionsRead::Refused,
         "pick: give --left or --right once\n",
         "",
         false,
         0,
         {}},
        {{"--add", "a", "--add", "b"}, OptionsRead::Use, "", "", false, 0, {"a", "b"}},
        {{"--add", "a", "--add", ""},
         OptionsRead::Refused,
         "pick: --add takes a word\n",
         "",
         false,
         0,
         {"a"}},
        {{"--help"}, OptionsRead::Help, "", "", false, 0, {}},
        {{"-h", "--flag"}, OptionsRead::Help, "", "", true, 0, {}},
        {{"-h", "--help"}, OptionsRead::Refused, "pick: give --help once\n", "", false, 0, {}},
        {{"--help", "--count", "0"}, OptionsRead::Refused, "pick: --count takes 1 to 10\n", "", false, 0, {}},
    };
    // One table serves all cases, so its record of options already given must start afresh with
    // each read; otherwise the second case with --count would be refused as a repeat.
    const OptionTable<Picked> table = pickingTable();
    for (const Case& c : cases) {
        // The first word stands for the program's name, as in main, and is not read as an option.
        std::vector<std::string> words = {"pick"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, which must not be changed or resized until
        // the read is done.
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Picked picked;
        // The capture has to surround the read alone, and fetching the text ends it, which frees
        // stderr for the next pass.
        testing::internal::CaptureStderr();
        const OptionsRead read = table.read(static_cast<int>(argv.size()), argv.data(), picked);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.refusal);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(picked.name, c.name);
        EXPECT_EQ(picked.flag, c.flag);
        EXPECT_EQ(picked.count, c.count);
        EXPECT_EQ(picked.added, c.added);
    }
}

// The 10 is the width of the option column. "--wid WORD" is exactly 10 characters and keeps its
// help on the same line; "--wide WORD" is 11, so its help moves to the next line. Help text starts
// after 13 characters: two of indent, the ten, and one space.
TEST(OptionTableTest, TheHelpListsTheRowsInOrderWithHelpLastAndContinuesUnderTheHelpsColumn) {
    // Laying out the help runs no reader, so a stub that accepts everything is enough.
    const auto noRead = [](Picked&, const std::string&) { return std::string(); };
    using Row = OptionRow<Picked>;
    const OptionTable<Picked> table("pick", 10,
                                    {
                                        Row{.name = "--a", .help = "short", .read = noRead},
                                        Row{.name = "--wid", .word = "WORD", .help = "fits", .read = noRead},
                                        Row{.name = "--wide", .word = "WORD", .help = "over", .read = noRead},
                                        Row{.name = "--b", .help = "one\ntwo", .read = noRead},
                                    });
    // A line break inside a help text continues under the same column, and the --help row is added
    // by the table itself, as no row here declares it.
    EXPECT_EQ(table.helpLines(),
              "  --a        short\n"
              "  --wid WORD fits\n"
              "  --wide WORD\n"
              "             over\n"
              "  --b        one\n"
              "             two\n"
              "  --help     show this help\n");
}

}  // namespace
