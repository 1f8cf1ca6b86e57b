/*
 * Pins down how CSVReader cuts text into rows and cells and how it looks cells up by row number
 * and header name. The grammar tests compare whole parsed tables, while the lookup tests read a
 * table through getDataChar, getDataVal and getDataInt. Row 0 is the header row in the lookups, so
 * data starts at row 1. A failed lookup gives null for text and zero for numbers.
 */
#include "game/tables/CSVReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Copies the rows out, since the reader that owns them ends with this function.
Rows parse(const std::string& text) {
    CSVReader reader;
    reader.CSVRead(text.c_str());
    Rows rows;
    for (int r = 0; r < reader.getRowCount(); ++r) {
        rows.push_back(*reader.getRow(r));
    }
    return rows;
}

struct GrammarCase {
    const char* name;
    std::string text;
    Rows expected;
};

TEST(CSVReaderGrammar, CutsLinesAndCells) {
    // Two cases worth tracing: in "%%nn" the first percent sign is kept, the following %n turns
    // into a line feed and the last n stays. In "x\ry\r\nz\r" only the carriage return directly
    // before the line feed is dropped.
    const GrammarCase cases[] = {
        {"crlf table", "index,name\r\n1,Cat\r\n2,Dog", {{"index", "name"}, {"1", "Cat"}, {"2", "Dog"}}},
        {"bare lf table keeps every byte",
         "index,name\n1,Cat\n2,Dog",
         {{"index", "name"}, {"1", "Cat"}, {"2", "Dog"}}},
        {"trailing crlf adds no row", "a\r\nb\r\n", {{"a"}, {"b"}}},
        {"blank crlf line is an empty row", "a\r\n\r\nb", {{"a"}, {}, {"b"}}},
        {"runs of lf are skipped", "\n\na\n\n\nb", {{"a"}, {"b"}}},
        {"only the cr before a lf goes", "x\ry\r\nz\r", {{"x\ry"}, {"z\r"}}},
        {"bom is skipped", "\xEF\xBB\xBFk,v\r\n1,2", {{"k", "v"}, {"1", "2"}}},
        {"plain cells", "a,b", {{"a", "b"}}},
        {"trailing separator", "a,b,", {{"a", "b", ""}}},
        {"leading separator", ",a", {{"", "a"}}},
        {"empty middle cell", "x,,y", {{"x", "", "y"}}},
        {"lone separator", ",", {{"", ""}}},
        {"quoted separator", "\"x,y\",z", {{"x,y", "z"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",1", {{"say \"hi\"", "1"}}},
        {"text after closing quote", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"quoted last cell", "a,\"b\"", {{"a", "b"}}},
        {"empty quoted cell", "\"\",a", {{"", "a"}}},
        {"unclosed quote takes the rest", "\"a,b,c", {{"a,b,c"}}},
        {"quote inside plain cell", "a\"b,c", {{"a\"b", "c"}}},
        {"line break in plain cell", "Hello%nWorld", {{"Hello\nWorld"}}},
        {"line break in quoted cell", "\"a%nb,c\",d", {{"a\nb,c", "d"}}},
        {"percent before %n", "%%nn", {{"%\nn"}}},
        {"minus one stays as parsed", "-1,-12", {{"-1", "-12"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.expected) << c.name;
    }
}

TEST(CSVReaderGrammar, EmptyTextReadsNothing) {
    // The second text is a byte order mark alone, which must count as empty once it is skipped.
    for (const char* text : {"", "\xEF\xBB\xBF"}) {
        CSVReader reader;
        EXPECT_FALSE(reader.CSVRead(text));
        EXPECT_EQ(reader.getRowCount(), 0);
        EXPECT_EQ(reader.getColumnCount(), 0);
        EXPECT_EQ(reader.getDataVal(0, "index"), 0.0);
        EXPECT_EQ(reader.getDataChar(0, "index"), nullptr);
    }
    CSVReader onlyLineFeeds;
    // Text made of line feeds alone is still a successful read, even though it adds no row; only
    // empty text returns false.
    EXPECT_TRUE(onlyLineFeeds.CSVRead("\n\n"));
    EXPECT_EQ(onlyLineFeeds.getRowCount(), 0);
}

TEST(CSVReaderGrammar, ColumnCountIsTheWidestRowAndReadsAppend) {
    // The stream holds five cells, so a column count of 5 below would show that the constructor
    // had read it.
    std::istringstream ignored("9,9,9,9,9");
    CSVReader reader(ignored, ",");
    ASSERT_TRUE(reader.CSVRead("a\r\nb,c,d\r\ne,f"));
    EXPECT_EQ(reader.getRowCount(), 3);
    EXPECT_EQ(reader.getColumnCount(), 3);
    // A second read adds to the table: three rows become four, and the new row of four cells
    // raises the column count from 3 to 4.
    ASSERT_TRUE(reader.CSVRead("1,2,3,4"));
    EXPECT_EQ(reader.getRowCount(), 4);
    EXPECT_EQ(reader.getColumnCount(), 4);
    // Valid rows are now 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(reader.getRow(4), nullptr);
    EXPECT_EQ(reader.getRow(-1), nullptr);
}

TEST(CSVReaderGrammar, EverySeparatorCharacterEndsAField) {
    // The string is a set of single separators, not one two-character separator. The comma is not
    // in the set and stays inside its cell.
    CSVReader reader(";|");
    ASSERT_TRUE(reader.CSVRead("a;b|c,d"));
    EXPECT_EQ(*reader.getRow(0), (std::vector<std::string>{"a", "b", "c,d"}));
}

class CSVReaderLookup : public ::testing::Test {
protected:
    // The name and cost columns appear twice on purpose, to test which one a lookup picks. The
    // blank line takes row 4, so the line that starts with 4 is row 5 and the one that starts with
    // 5 is row 6.
    void SetUp() override {
        ASSERT_TRUE(
            reader.CSVRead("index,name,cost,name,cost\r\n"
                           "1,Cat,12abc,Tom,7\r\n"
                           "2,-1,-1,Rex,8\r\n"
                           "3,-12,1.5\r\n"
                           "\r\n"
                           "4,-,,-1,9\r\n"
                           "5,,x,Ann,1"));
    }
    CSVReader reader;
};

TEST_F(CSVReaderLookup, TextCells) {
    struct Case {
        int row;
        const char* header;
        const char* expected;  // null: no text
    };
    // In row 2 both first cells are "-1", so name moves on to "Rex" and cost to "8". The whole
    // cell must match: "-12" and "-" are returned as they are, and an empty cell gives an empty
    // string, not null.
    const Case cases[] = {
        {1, "name", "Cat"},    {2, "name", "Rex"},  // "-1" goes on to the next column of that name
        {3, "name", "-12"},    {5, "name", "-"},      {6, "name", ""},         {0, "name", "name"},
        {3, "cost", "1.5"},    {2, "cost", "8"},      {4, "name", nullptr},  // the blank line has no cells
        {1, "nam", nullptr},   {1, "name ", nullptr}, {1, "missing", nullptr}, {7, "name", nullptr},
        {-1, "name", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = reader.getDataChar(c.row, c.header);
        if (c.expected == nullptr) {
            EXPECT_EQ(got, nullptr) << c.row << " " << c.header;
        } else {
            ASSERT_NE(got, nullptr) << c.row << " " << c.header;
            EXPECT_STREQ(got, c.expected) << c.row << " " << c.header;
        }
    }
}

TEST_F(CSVReaderLookup, NumericCells) {
    struct Case {
        int row;
        const char* header;
        double expected;
    };
    // Row 2 shows the difference from text lookup: cost is -1 here, where getDataChar gives "8". A
    // cell that does not start with a number reads as zero, the same as a missing row or column.
    const Case cases[] = {
        {2, "index", 2.0},   {1, "cost", 12.0},  // leading digits only
        {2, "cost", -1.0},                       // "-1" is a number here, and the first column is read
        {3, "cost", 1.5},    {5, "cost", 0.0},  {6, "cost", 0.0},  // non-numeric cells
        {4, "index", 0.0},                                         // blank line
        {3, "missing", 0.0}, {9, "index", 0.0}, {-3, "index", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(reader.getDataVal(c.row, c.header), c.expected) << c.row << " " << c.header;
    }
}

TEST(CSVReaderLookupPrecision, NumbersReadAtDoublePrecisionLikeAtof) {
    struct Case {
        const char* cell;
        double expected;
    };
    const Case cases[] = {
        {"16777216", 16777216.0},  // the last integer a float holds exactly before the gap
        {"16777217", 16777217.0},  // read as a float this becomes 16777216
        {"2147483646", 2147483646.0},
        {"9007199254740993", 9007199254740992.0},  // past 2^53 doubles round, as atof does
        {"0.1", 0.1},
        {"1e308", 1e308},
        {"-16777217.5x", -16777217.5},
    };
    // Builds a table with one column, the header v in row 0 and one case per row after it, hence
    // cases[row - 1] below.
    std::string text = "v";
    for (const Case& c : cases) {
        text += std::string("\r\n") + c.cell;
    }
    CSVReader reader;
    ASSERT_TRUE(reader.CSVRead(text.c_str()));
    for (int row = 1; row < reader.getRowCount(); ++row) {
        const Case& c = cases[row - 1];
        // Compared exactly, not with a tolerance, because losing the last digit is the error being
        // looked for.
        EXPECT_EQ(reader.getDataVal(row, "v"), c.expected) << c.cell;
        EXPECT_EQ(reader.getDataVal(row, "v"), std::atof(c.cell)) << c.cell;
    }
    // Ints just below the int range's end are exact now; they used to round up and saturate.
    EXPECT_EQ(reader.getDataInt(3, "v"), 2147483646);
    // Row 2 holds 16777217, which would come back as 16777216 if the value passed through a float.
    EXPECT_EQ(reader.getDataInt(2, "v"), 16777217);
}

TEST(CSVReaderLookupShortRows, ShortHeaderRowLimitsTheColumns) {
    CSVReader reader;
    // The widest row sets the column count to 3, but only the first column has a name. Cells under
    // the missing headers cannot be reached by text from a data row, nor by an empty name.
    ASSERT_TRUE(reader.CSVRead("a\r\n1,2,3"));
    EXPECT_EQ(reader.getColumnCount(), 3);
    EXPECT_DOUBLE_EQ(reader.getDataVal(1, "a"), 1.0);
    EXPECT_EQ(reader.getDataChar(1, "2"), nullptr);
    EXPECT_EQ(reader.getDataChar(1, ""), nullptr);
}

TEST(CSVReaderLookupInts, TruncatesAndSaturates) {
    CSVReader reader;
    ASSERT_TRUE(reader.CSVRead("v\r\n2.9\r\n-2.9\r\n1e12\r\n-1e12\r\nnan\r\ninf\r\n-1\r\n12x"));
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond the int range
    // stop at its ends, nan becomes 0, and "12x" keeps its leading digits.
    const int expected[] = {2, -2, INT_MAX, INT_MIN, 0, INT_MAX, -1, 12};
    for (int row = 1; row < reader.getRowCount(); ++row) {
        EXPECT_EQ(reader.getDataInt(row, "v"), expected[row - 1]) << *reader.getRow(row)->data();
    }
    // One header and eight values, which shows that the loop above reached every expected number.
    EXPECT_EQ(reader.getRowCount(), 9);
}

}  // namespace
