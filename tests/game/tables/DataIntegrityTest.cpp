// Checks the shipped tables and language files (assets/data, assets/language) for what the game
// relies on but cannot check while it runs.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/base/Geometry.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameTeardown.h"
#include "game/player/GameUserData.h"
#include "game/tables/CSVReader.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"

namespace {

// The tests reach the tables by two routes: through the GameData singleton, which gives parsed
// rows, and through a CSVReader or the plain bytes of a file, where a test wants the text of a
// cell. Both start at QM_ASSET_DIR, which the fixture sets as the asset root and readAsset opens
// directly. The fixture gives each test an empty settings store in memory and destroys the
// singletons afterwards, so the order of the tests does not matter. Row checks mainly use EXPECT
// under a SCOPED_TRACE, so that one run can list several bad rows; ASSERT stands where the next
// lines would use a null pointer or a missing element.
constexpr int kHighestPet = 30;
constexpr int kPriceCount = 40;
// The last bound of every gift box list has to equal this, or part of the roll would belong to no
// entry.
constexpr int kBoxRoll = 1000;
// Cells with this open number are left out of the opening order. It equals kBoxRoll only by
// coincidence; the two are used for different things.
constexpr int kNeverShown = 1000;
constexpr int kNoCell = -999;
// fieldCells visits 10 x 10 positions, so a cell outside that square would not be seen by the
// field tests.
constexpr int kMapSize = 10;
constexpr int kDailyMissionKinds = 6;
constexpr int kAchievementKinds = 14;
constexpr int kRewardCoins = 1;
constexpr int kRewardBasicPet = 2;

// Only the encoding test walks this list; the other tests name their files themselves. A new table
// has to be added here to have its bytes checked.
const std::vector<std::string> kTableFiles = {
    "data/petdata.csv",     "data/leveldata.csv",       "data/tile_open_number.csv", "data/dailyMission.csv",
    "data/achievement.csv", "language/Language_en.csv", "language/Language_ko.csv"};

// Each code serves twice: as the end of the language file's name and as the language set on the
// application.
const std::vector<std::string> kLanguages = {"en", "ko"};

// Every text index the game's code asks for.
const std::vector<int> kCodeTexts = {
    411, 412, 413, 414, 415, 416, 426, 428, 431, 432, 433, 436, 437, 438, 441, 443, 444, 445, 446, 447, 451,
    452, 456, 457, 472, 474, 476, 486, 526, 527, 531, 540, 541, 542, 543, 544, 641, 642, 643, 644, 645, 646,
    647, 648, 652, 656, 657, 658, 659, 660, 661, 662, 663, 664, 667, 669, 670, 674, 676, 677, 678, 679,
    // The desktop game's notices about saving.
    901, 902, 903, 904};

// Texts that their callers use as printf formats, with the one conversion the callers fill in.
const std::map<int, std::string> kFormatTexts = {{428, "%d"}, {527, "%d"}, {648, "%s"},
                                                 {664, "%s"}, {901, "%s"}, {904, "%s"}};

// Binary mode keeps the carriage returns on every platform, which the line end test depends on. A
// file that cannot be opened gives an empty string instead of an error.
std::string readAsset(const std::string& name) {
    std::ifstream file(std::string(QM_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Row 0 of the result holds the column names, so callers loop from row 1. The bytes from readAsset
// live only until the end of the CSVRead statement.
CSVReader readTable(const std::string& name) {
    CSVReader reader(",");
    reader.CSVRead(readAsset(name).c_str());
    return reader;
}

// Turns a null cell into an empty string, because building a std::string from null is undefined.
// Number checks then reject the cell through isDecimal.
std::string cellText(const CSVReader& table, int row, const char* column) {
    const char* text = table.getDataChar(row, column);
    return text ? text : "";
}

// Plain decimal digits without sign, separator, exponent or leading zero.
bool isDecimal(const std::string& text) {
    // The size test lets a lone "0" through, while "07" and an empty cell fail.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// Amounts are kept as decimal text, so they are compared by number through GameMath; a plain
// string comparison would put "9" above "10".
bool greater(const std::string& a, const std::string& b) {
    return GameMath::fnTextNumberNegativeCheck(a, b) == 1;
}

bool isValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Each shift leaves only the marker bits of the lead byte: 0xC3 >> 5 is 0x6, so two bytes.
        // A continuation byte such as 0x80 in this place matches no pattern and gives 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A length of 0 must leave here, since adding it to i would loop forever. The second half
        // catches a sequence cut off by the end of the file and keeps the reads below inside the
        // string.
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        // Every byte after the lead must have the form 10xxxxxx, which leaves 0x2 after the shift.
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Comparing a set of found numbers with this one shows gaps and strays at once.
std::set<int> oneTo(int n) {
    std::set<int> numbers;
    for (int i = 1; i <= n; ++i) {
        numbers.insert(i);
    }
    return numbers;
}

// The printf conversions in a text, such as "%d".
std::vector<std::string> conversions(const std::string& text) {
    std::vector<std::string> found;
    // Going on two characters further takes "%%" as one entry, so its second sign does not start
    // another. A sign at the very end of a text is returned alone as "%".
    for (std::size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 2)) {
        found.push_back(text.substr(i, 2));
    }
    return found;
}

class DataIntegrityTest : public ::testing::Test {
protected:
    void SetUp() override {
        qm::FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
        // The store in memory starts without saved values, so the player data read in a test is
        // that of a first start.
        ASSERT_TRUE(qm::SettingsStore::shared().open(":memory:"));
        qm::Application::shared().setCurrentLanguageCode("en");
    }

    // The game's singletons go before the engine is reset; the next SetUp then sets the root,
    // store and language anew.
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    static GameData* data() { return GameData::getShareGameData(); }

    // The result can be null for a number without a row, so tests assert on it before they read a
    // field.
    static tagPETDATA* pet(int number) {
        return data()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
    }

    // Every cell of the field in board order (row by row from the top), with its open number.
    static std::vector<std::pair<qm::Vec2, int>> fieldCells() {
        std::vector<std::pair<qm::Vec2, int>> cells;
        for (int y = 0; y < kMapSize; ++y) {
            // With x as the inner loop, (1, 0) follows directly after (0, 0); the tutorial test
            // depends on this order.
            for (int x = 0; x < kMapSize; ++x) {
                const qm::Vec2 pos(static_cast<float>(x), static_cast<float>(y));
                const int number = data()->fnGetTileOpenNumberAtMapPos(pos);
                if (number != kNoCell) {
                    cells.emplace_back(pos, number);
                }
            }
        }
        return cells;
    }

    // This is the starting count only because SetUp has just opened an empty store.
    static int firstStartOpenTiles() { return GameUserData::getShareGameUserData()->getOpenTileNumber(); }
};

TEST_F(DataIntegrityTest, EveryFileIsUtf8WithCrLfLineEnds) {
    for (const std::string& name : kTableFiles) {
        SCOPED_TRACE(name);
        const std::string bytes = readAsset(name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(isValidUtf8(bytes));
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The two checks cover both directions, so neither character may stand without the
            // other. ASSERT ends the whole test at the first bare one; a file saved with the wrong
            // line ends would otherwise report every line.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    << "bare carriage return at byte " << i;
            }
        }
    }
}

TEST_F(DataIntegrityTest, PetRowsAreUniqueAndComplete) {
    std::set<int> numbers;
    for (const tagPETDATA* row : data()->fnGetPetData()) {
        SCOPED_TRACE(row->number);
        EXPECT_TRUE(numbers.insert(row->number).second) << "pet number twice";
        EXPECT_FALSE(row->skeletonName.empty());
        EXPECT_FALSE(row->pictureName.empty());
        EXPECT_FALSE(row->gaugeImageName.empty());
        // The faster-arrival buff halves the period; it must not become zero.
        EXPECT_GE(row->arrivalPeriod, 2);
        EXPECT_GT(row->scale, 0.0f);
        for (const std::string* amount : {&row->mergeEXP, &row->coinValue, &row->saleValue}) {
            EXPECT_TRUE(isDecimal(*amount)) << '"' << *amount << '"';
        }
        ASSERT_EQ(row->prices.size(), static_cast<std::size_t>(kPriceCount));
        for (const std::string& price : row->prices) {
            EXPECT_TRUE(isDecimal(price)) << '"' << price << '"';
        }
    }
    // Equality with the full set finds both a missing pet and a number outside the range.
    std::set<int> expected = oneTo(kHighestPet);
    expected.insert({PET_NUMBER_INERT, PET_NUMBER_SPECIAL_BOX});
    EXPECT_EQ(numbers, expected);
    // The inert pet and the gift box never pay, so they must add nothing to the coins per second.
    for (const int special : {PET_NUMBER_INERT, PET_NUMBER_SPECIAL_BOX}) {
        ASSERT_NE(pet(special), nullptr);
        EXPECT_EQ(pet(special)->coinValue, "0") << special;
    }
}

TEST_F(DataIntegrityTest, PetEconomyRisesWithEveryNumber) {
    for (int n = 1; n <= kHighestPet; ++n) {
        SCOPED_TRACE(n);
        const tagPETDATA* row = pet(n);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->prices.size(), static_cast<std::size_t>(kPriceCount));
        // Prices must rise strictly from one to the next, which takes 39 comparisons for 40
        // prices.
        for (std::size_t k = 1; k < row->prices.size(); ++k) {
            EXPECT_TRUE(greater(row->prices[k], row->prices[k - 1])) << "price " << k;
        }
        // The first price is the lowest, as the loop above has checked, so this one comparison
        // covers all of them.
        EXPECT_TRUE(greater(row->prices.front(), row->saleValue)) << "sells for its price";
        // The highest pet has no successor to compare with.
        if (n < kHighestPet) {
            const tagPETDATA* next = pet(n + 1);
            ASSERT_NE(next, nullptr);
            // A merge turns two pets into one of the next number, so that one must earn more than
            // both together: with a coin value of 10, the next pet needs more than 20.
            const std::string twice = GameMath::fnTextNumberCalculator(row->coinValue, "2", CALC_MULTIPLY);
            EXPECT_TRUE(greater(next->coinValue, twice)) << "a merge lowers the income";
            EXPECT_TRUE(greater(next->mergeEXP, row->mergeEXP));
        }
    }
}

TEST_F(DataIntegrityTest, GiftBoxesHoldDiscoveredPetsOverTheWholeRoll) {
    int firstWithBox = 0;
    for (int n = 1; n <= kHighestPet; ++n) {
        SCOPED_TRACE(n);
        const tagPETDATA* row = pet(n);
        ASSERT_NE(row, nullptr);
        // firstWithBox stays 0 until a list has been seen. If pet 5 has the first list, an empty
        // one at pet 9 fails here.
        if (row->boxRewards.empty()) {
            // Once gift boxes come they must keep coming for every higher pet.
            EXPECT_EQ(firstWithBox, 0) << "no gift box list";
            continue;
        }
        firstWithBox = firstWithBox == 0 ? n : firstWithBox;
        // Bounds are running totals that must rise strictly: for bounds 300, 700 and 1000 the
        // entries cover 300, 400 and 300 of the roll. An equal bound would leave its entry
        // nothing.
        int previousBound = 0;
        for (const tagPRESENT_BOX_REWORD& reward : row->boxRewards) {
            EXPECT_GT(reward.bound, previousBound);
            previousBound = reward.bound;
            const tagPETDATA* content = pet(reward.petNumber);
            ASSERT_NE(content, nullptr) << "box names pet " << reward.petNumber;
            EXPECT_NE(reward.petNumber, PET_NUMBER_INERT);
            EXPECT_NE(reward.petNumber, PET_NUMBER_SPECIAL_BOX);
            // The box's upgrade adds two; the result must exist and be a pet the player has found.
            EXPECT_NE(pet(reward.petNumber + 2), nullptr);
            // For pet 12 the highest content is therefore pet 10.
            EXPECT_LE(reward.petNumber + 2, n);
        }
        EXPECT_EQ(row->boxRewards.back().bound, kBoxRoll);
    }
    EXPECT_NE(firstWithBox, 0) << "no gift box ever arrives";
}

TEST_F(DataIntegrityTest, FieldOpensInOrderAndLevelsOpenEveryTile) {
    const int startTiles = firstStartOpenTiles();
    // Collects the numbers that open after the start, in board order and with duplicates kept, so
    // that its size can be compared with that of the set.
    std::vector<int> later;
    for (const auto& [pos, number] : fieldCells()) {
        if (number > startTiles && number != kNeverShown) {
            later.push_back(number);
        }
    }
    // Exactly one cell per number after the start: a gap would leave the board without a plus tile.
    std::set<int> order(later.begin(), later.end());
    EXPECT_EQ(order.size(), later.size()) << "two cells share an open number";
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(*order.begin(), startTiles + 1);
    // With no duplicates, the right first number and this last one, the numbers must be
    // consecutive. From 12 starting tiles, 13, 14 and 16 would call for 15 as the last and fail.
    EXPECT_EQ(*order.rbegin(), startTiles + static_cast<int>(order.size()));

    const CSVReader levels = readTable("data/leveldata.csv");
    // The row count includes the header, so this asks for at least two levels.
    ASSERT_GT(levels.getRowCount(), 2);
    EXPECT_EQ(cellText(levels, 1, "exp"), "0");
    int addslots = 0;
    for (int row = 1; row < levels.getRowCount(); ++row) {
        SCOPED_TRACE(row);
        // A level's number is also its row, so the table may have no gap and no other order.
        EXPECT_EQ(levels.getDataInt(row, "level"), row);
        const std::string exp = cellText(levels, row, "exp");
        EXPECT_TRUE(isDecimal(exp)) << '"' << exp << '"';
        if (row > 1) {
            EXPECT_TRUE(greater(exp, cellText(levels, row - 1, "exp")));
        }
        addslots += levels.getDataInt(row, "addslot") == 1 ? 1 : 0;
    }
    // Each level with an addslot of 1 counts for one tile. More such levels than tiles are
    // allowed, fewer would leave tiles closed for good.
    EXPECT_GE(addslots, static_cast<int>(later.size()));
}

TEST_F(DataIntegrityTest, TutorialTilesAreTheFirstOpenCells) {
    const int startTiles = firstStartOpenTiles();
    std::vector<qm::Vec2> open;
    // fieldCells runs row by row, so the first two entries kept here are the first two open cells
    // of the board.
    for (const auto& [pos, number] : fieldCells()) {
        if (number <= startTiles) {
            open.push_back(pos);
        }
    }
    // The tutorial's first pet and the pet it buys land on the first two free cells; it then shows
    // the merge on (0, 0) and (1, 0).
    ASSERT_GE(open.size(), 2u);
    EXPECT_EQ(open[0], qm::Vec2(0, 0));
    EXPECT_EQ(open[1], qm::Vec2(1, 0));
}

TEST_F(DataIntegrityTest, DailyMissionsCountEveryKindOnce) {
    const CSVReader missions = readTable("data/dailyMission.csv");
    std::set<int> kinds;
    std::set<int> sortIndices;
    for (int row = 1; row < missions.getRowCount(); ++row) {
        SCOPED_TRACE(row);
        const int kind = missions.getDataInt(row, "kind");
        // Rows of one kind would share their progress keys.
        EXPECT_TRUE(kinds.insert(kind).second) << "kind " << kind << " twice";
        sortIndices.insert(missions.getDataInt(row, "index"));
        const int condition = missions.getDataInt(row, "condition");
        EXPECT_GE(condition, 1);
        if (kind == 1) {
            EXPECT_EQ(condition, 1) << "the day's first start counts only 1";
        }
        // isDecimal accepts "0", so a multiplier that would pay nothing is excluded separately.
        const std::string multiplier = cellText(missions, row, "coinmul");
        EXPECT_TRUE(isDecimal(multiplier) && multiplier != "0") << '"' << multiplier << '"';
        EXPECT_FALSE(cellText(missions, row, "iconfilename").empty());
    }
    EXPECT_EQ(kinds, oneTo(kDailyMissionKinds));
    // Kinds are unique and run from 1 to 6, so there are six rows; six different sort indices then
    // mean that no two rows share one.
    EXPECT_EQ(sortIndices, oneTo(kDailyMissionKinds));
}

TEST_F(DataIntegrityTest, AchievementStepsAreReachableAndPay) {
    const CSVReader achievements = readTable("data/achievement.csv");
    // One row is the header, so the rest is the number of the last level.
    const int lastLevel = readTable("data/leveldata.csv").getRowCount() - 1;
    std::map<int, int> sortIndexOfKind;
    std::map<int, int> lastCondition;
    std::map<int, int> lastBasicPet;
    for (int row = 1; row < achievements.getRowCount(); ++row) {
        SCOPED_TRACE(row);
        const int kind = achievements.getDataInt(row, "kind");
        // An achievement has one row per step, and try_emplace keeps the sort index of its first
        // row; those on later rows are not looked at.
        sortIndexOfKind.try_emplace(kind, achievements.getDataInt(row, "sortindex"));
        const int condition = achievements.getDataInt(row, "condition");
        const int type = achievements.getDataInt(row, "rewardtype");
        const int count = achievements.getDataInt(row, "rewardcount");
        EXPECT_GE(condition, 1);
        EXPECT_GE(count, 1);
        EXPECT_TRUE(type == kRewardCoins || type == kRewardBasicPet) << "reward type " << type;
        if (kind == 1) {
            // The level count is the current level, so the steps climb within the level table.
            EXPECT_GT(condition, lastCondition[kind]);
            EXPECT_LE(condition, lastLevel);
            lastCondition[kind] = condition;
        }
        if (type == kRewardBasicPet) {
            // For this reward type the count is a pet number, not an amount, so it must not pass
            // the highest pet.
            EXPECT_LE(count, kHighestPet);
            // A basic pet not above the current one pays nothing.
            EXPECT_GT(count, lastBasicPet[kind]);
            lastBasicPet[kind] = count;
        }
    }
    std::set<int> kinds;
    std::set<int> sortIndices;
    for (const auto& [kind, index] : sortIndexOfKind) {
        kinds.insert(kind);
        sortIndices.insert(index);
    }
    EXPECT_EQ(kinds, oneTo(kAchievementKinds));
    // As many different sort indices as kinds means that no two achievements share a place.
    EXPECT_EQ(sortIndices, oneTo(kAchievementKinds));
}

TEST_F(DataIntegrityTest, EveryReferencedTextExistsInBothLanguages) {
    // Indices are gathered as plain numbers before the language loop, which destroys GameData and
    // with it the rows they come from.
    std::set<int> indices(kCodeTexts.begin(), kCodeTexts.end());
    for (const tagPETDATA* row : data()->fnGetPetData()) {
        indices.insert({row->nameText, row->shopNameText, row->descriptionText});
    }
    for (const char* file : {"data/dailyMission.csv", "data/achievement.csv"}) {
        const CSVReader table = readTable(file);
        for (int row = 1; row < table.getRowCount(); ++row) {
            indices.insert(table.getDataInt(row, "title"));
        }
    }

    std::set<int> firstFileIndices;
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        std::set<int> fileIndices;
        const CSVReader file = readTable("language/Language_" + language + ".csv");
        for (int row = 1; row < file.getRowCount(); ++row) {
            EXPECT_TRUE(fileIndices.insert(file.getDataInt(row, "Index")).second) << "row " << row;
        }
        // The first language fills the reference set and is compared with itself; the next one is
        // compared with it in both directions.
        if (firstFileIndices.empty()) {
            firstFileIndices = fileIndices;
        }
        EXPECT_EQ(fileIndices, firstFileIndices) << "the languages hold different texts";

        // The old instance must go first, so that the next data() call builds a new one under the
        // language set below.
        GameData::fnClassDestroy();
        qm::Application::shared().setCurrentLanguageCode(language);
        for (const int index : indices) {
            const std::string text = data()->fnFindLanguageByIndex(index);
            EXPECT_FALSE(text.empty()) << "text " << index;
            const auto format = kFormatTexts.find(index);
            const std::vector<std::string> expected = format == kFormatTexts.end()
                                                          ? std::vector<std::string>{}
                                                          : std::vector<std::string>{format->second};
            // The whole list must match: text 428 fails with "%s" and also with two "%d". A text
            // outside kFormatTexts may hold no percent sign at all, not even "%%".
            EXPECT_EQ(conversions(text), expected) << "text " << index << ": " << text;
        }
    }
}

}  // namespace
