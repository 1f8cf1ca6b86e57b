// A sweep's grid file: every setting read, and a grid that names something the tables do not have
// refused at its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim/SweepGrid.h"

namespace {

// Feeds grid texts held in memory to SweepGrid::parse and checks both outcomes: a filled grid, or
// an empty result with the reason left in error. The first test reads a text that uses every kind
// of line, then a two-line text whose unset settings must take defaults. The second runs a table
// of bad texts, each paired with the start of the message it must give.
TEST(SweepGridTest, ReadsEverySettingWithCommentsAndCrLf) {
    const std::string text =
        "# arrival period\r\n"
        "parameter petdata.csv get_timer   # every row\r\n"
        "values 6 10 14\r\n"
        "\r\n"
        "policies casual engaged\r\n"
        "seeds 3-5 9\r\n"
        "days 2\r\n"
        "every 45\r\n";
    std::string error;
    const auto grid = SweepGrid::parse(text, "grid.txt", error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->table, "petdata.csv");
    EXPECT_EQ(grid->column, "get_timer");
    EXPECT_EQ(grid->values, (std::vector<std::string>{"6", "10", "14"}));
    EXPECT_EQ(grid->policies, (std::vector<std::string>{"casual", "engaged"}));
    // A range includes both ends and expands in place, so "3-5 9" gives 3, 4, 5 and 9.
    EXPECT_EQ(grid->seeds, (std::vector<std::uint32_t>{3, 4, 5, 9}));
    // The grid keeps its length in hours, whichever setting gave it: 2 days x 24 = 48.
    EXPECT_EQ(grid->hours, 48.0);
    EXPECT_EQ(grid->everyMinutes, 45);

    // Only the two required settings, this time with plain LF line ends.
    const auto defaults = SweepGrid::parse("parameter leveldata.csv exp\nvalues 25\n", "g", error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->policies, (std::vector<std::string>{"engaged"}));
    EXPECT_EQ(defaults->seeds, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(defaults->hours, 1.0);
}

TEST(SweepGridTest, AGridNamingWhatTheTablesLackIsRefusedAtItsLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Rows may stop early, since only the start of the message is compared. In the add_cash row
    // the 5 is accepted and the 1.5 refused, so each value is checked against its column. The last
    // two rows name no line: what is lacking only shows once the whole text has been read.
    const std::vector<Case> cases = {
        {"parameter petdata.csv speed\nvalues 1\n", "g line 1: unknown parameter \"petdata.csv speed\""},
        {"parameter coins.csv get_timer\nvalues 1\n", "g line 1: unknown parameter \"coins.csv get_timer\""},
        {"parameter petdata.csv pet_filename\nvalues a\n", "g line 1: unknown parameter"},
        {"parameter petdata.csv\n", "g line 1: unknown parameter"},
        {"parameter petdata.csv add_cash\nvalues 5 1.5\n", "g line 2: \"1.5\" is not a value of add_cash"},
        {"parameter petdata.csv get_timer\nvalues ten\n", "g line 2: \"ten\" is not a value of get_timer"},
        {"values 1\nparameter petdata.csv get_timer\n", "g line 1: values come after the parameter"},
        {"parameter petdata.csv get_timer\nvalues 1\npolicies lazy\n", "g line 3: unknown policy \"lazy\""},
        {"parameter petdata.csv get_timer\nvalues 1\nseeds 5-3\n", "g line 3: seeds takes"},
        {"parameter petdata.csv get_timer\nvalues 1\nhours 0\n", "g line 3: hours takes a positive number"},
        {"parameter petdata.csv get_timer\nvalues 1\ndays 91\n", "g line 3: days takes a positive number"},
        {"parameter petdata.csv get_timer\nvalues 1\nevery 0\n", "g line 3: every takes whole minutes"},
        {"parameter petdata.csv get_timer\nvalue 1\n", "g line 2: unknown setting \"value\""},
        {"parameter petdata.csv get_timer\nvalues\n", "g line 2: values needs a value"},
        {"parameter petdata.csv get_timer\n", "g: a grid needs a parameter and its values"},
        {"# nothing\n", "g: a grid needs a parameter and its values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(SweepGrid::parse(c.text, "g", error));
        // Position 0 means the error opens with the message; finding it further in fails too.
        EXPECT_EQ(error.find(c.message), 0u) << error;
    }
}

}  // namespace
