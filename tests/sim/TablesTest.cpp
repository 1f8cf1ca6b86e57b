// Another set of tables: checked as the game's reader reads them before anything runs, and laid out
// with the pack's art and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/sim/TableCheck.h"
#include "app/sim/TablesOverlay.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs checkTables and TablesOverlay on a temporary copy of the pack's tables, which each test may
// damage or change while the pack stays the reference. The checking test breaks one table at a
// time, compares the start of the message and puts the table back. The overlay test changes one
// price, builds the overlay and reads files through its root. Files are read and written as raw
// bytes, because the line ends are part of what is checked.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Changes the first match only. When the text is not found the test fails but goes on with the
// text unchanged, so a pack table that no longer holds the expected row is reported here by that
// row.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A folder holding a copy of the pack's tables.
class TablesTest : public ::testing::Test {
protected:
    // The table list comes from gameTables, so a table added there is copied without a change
    // here. Copying throws if the pack lacks one of them.
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        for (const TableSchema& table : gameTables()) {
            fs::copy_file(fs::path(QM_ASSET_DIR) / "data" / table.file, tables() / table.file);
        }
    }
    fs::path tables() const { return folder_.path(); }
    // Reads from the pack and not from the copy, so the answer stays the same after a test has
    // changed the copy.
    std::string shipped(const std::string& file) const {
        return readFile(fs::path(QM_ASSET_DIR) / "data" / file);
    }

    qm::test::TempFolder folder_;
};

TEST_F(TablesTest, ThePacksOwnTablesPass) {
    EXPECT_EQ(checkTables(tables().string()), "");
}

TEST_F(TablesTest, AMissingEmptyOrMalformedTableIsOneLineNamingIt) {
    const std::string levels = shipped("leveldata.csv");
    const std::string pets = shipped("petdata.csv");
    struct Case {
        std::string file;
        std::optional<std::string> text;  // nullopt: the file is removed
        std::string message;
    };
    std::string bareLf = levels;
    // Each pass drops the CR of the first CR LF left, and the loop ends when no pair remains.
    for (std::size_t at; (at = bareLf.find("\r\n")) != std::string::npos;) {
        bareLf.erase(at, 1);
    }
    const std::vector<Case> cases = {
        {"leveldata.csv", std::nullopt, "leveldata.csv is missing"},
        {"achievement.csv", "", "achievement.csv is empty"},
        {"achievement.csv", "\xEF\xBB\xBF", "achievement.csv is empty"},
        {"leveldata.csv", "level,exp,addslot\r\n", "leveldata.csv has no rows under its header"},
        {"leveldata.csv", bareLf, "leveldata.csv line 1 ends without CR LF"},
        {"leveldata.csv", replaced(levels, "level,exp,", "level,xp,"), "leveldata.csv has no column exp"},
        {"leveldata.csv", replaced(levels, "\r\n3,60,1\r\n", "\r\n3,60\r\n"),
         "leveldata.csv line 4 has 2 cells, the header 3"},
        {"leveldata.csv", replaced(levels, "\r\n3,60,1\r\n", "\r\n\r\n3,60,1\r\n"),
         "leveldata.csv line 4 has 0 cells"},
        {"leveldata.csv", replaced(levels, "\r\n3,60,1\r\n", "\r\n3,6O,1\r\n"),
         "leveldata.csv line 4: exp is \"6O\", not a whole number"},
        {"leveldata.csv", replaced(levels, "\r\n3,60,1\r\n", "\r\n3,-1,1\r\n"),
         "leveldata.csv line 4: exp is \"-1\""},
        {"petdata.csv", replaced(pets, "\r\n1,101,101,301,10,", "\r\n1,101,101,301,1O,"),
         "petdata.csv line 2: get_timer is \"1O\", not a number"},
        {"tile_open_number.csv",
         replaced(shipped("tile_open_number.csv"), "0,1,2,3,4,5,6,7,8,9", "0,1,2,3,4,5,6,7,8,10"),
         "tile_open_number.csv has no column 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Taken from the pack, so it is there to restore even when the case removes the file.
        const std::string kept = shipped(c.file);
        if (c.text) {
            writeFile(tables() / c.file, *c.text);
        } else {
            fs::remove(tables() / c.file);
        }
        // The second call, which prints the full message, runs only when the check fails.
        EXPECT_EQ(checkTables(tables().string()).find(c.message), 0u) << checkTables(tables().string());
        // Without this the next case would meet two broken tables and might be told about the
        // wrong one.
        writeFile(tables() / c.file, kept);
    }
    // A folder that does not exist gets a message about the folder, with no table named.
    EXPECT_EQ(checkTables((tables() / "nowhere").string()), "not a folder");
}

TEST_F(TablesTest, TheOverlayPlaysTheGivenTablesWithThePacksArtAndTexts) {
    const std::string cheaper = replaced(shipped("petdata.csv"), ",250,275,", ",200,275,");
    writeFile(tables() / "petdata.csv", cheaper);
    // Declared outside the block so that the path can still be checked after the overlay is
    // destroyed.
    std::string root;
    {
        TablesOverlay overlay;
        std::string error;
        ASSERT_TRUE(overlay.build(QM_ASSET_DIR, tables().string(), error)) << error;
        root = overlay.root();
        EXPECT_EQ(readFile(fs::path(root) / "data/petdata.csv"), cheaper);
        EXPECT_EQ(readFile(fs::path(root) / "data/leveldata.csv"), shipped("leveldata.csv"));
        // The rest of the data folder and every other folder are the pack's.
        EXPECT_EQ(readFile(fs::path(root) / "data/deployment.cfg"),
                  readFile(fs::path(QM_ASSET_DIR) / "data/deployment.cfg"));
        for (const char* folder : {"img", "language", "fonts", "sound"}) {
            // The art and texts must be links rather than copies, and resolving both paths shows
            // that they lead to the pack's own folders.
            EXPECT_TRUE(fs::is_symlink(fs::path(root) / folder)) << folder;
            EXPECT_EQ(fs::canonical(fs::path(root) / folder), fs::canonical(fs::path(QM_ASSET_DIR) / folder));
        }
        // The pack itself is left as it was.
        EXPECT_EQ(readFile(fs::path(QM_ASSET_DIR) / "data/petdata.csv"), shipped("petdata.csv"));
        // Would fail if the changed table had been written through to the pack.
        EXPECT_NE(shipped("petdata.csv"), cheaper);
    }
    // The closing brace above destroyed the overlay, which must take its folder with it.
    EXPECT_FALSE(fs::exists(root)) << "the overlay outlived its owner";
}

}  // namespace
