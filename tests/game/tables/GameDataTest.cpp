#include "game/tables/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "tests/game/tables/TableFixture.h"

namespace {

struct PetRow {
    const char* index;
    const char* randombox = "-1";
    const char* pictures = "-1";  // pet_filename, pet_ui_bg and pet_ui_gage share it
    bool priced = true;
};

// Prices of pet n run n*1000 + k for purchase k.
std::string petTable(const std::vector<PetRow>& rows) {
    std::string text =
        "index,petName,petName_Shop,petText,get_timer,scale,exp,add_cash,sell_cash,pet_filename,pet_ui_bg,"
        "pet_ui_gage,randombox,touch_x,touch_y";
    for (int k = 0; k < 40; ++k) {
        text += qm::format(",buy_cash_%d", k);
    }
    text += "\r\n";
    for (const PetRow& row : rows) {
        const int n = qm::parseIntLenient(row.index);
        text +=
            qm::format("%s,%d,%d,%d,%d,%d.5,%d0,%d00,%d000,%s,%s,%s,%s,0,0", row.index, 100 + n, 200 + n,
                       300 + n, 10 + n, n, n, n, n, row.pictures, row.pictures, row.pictures, row.randombox);
        for (int k = 0; k < 40; ++k) {
            text += row.priced ? qm::format(",%d", n * 1000 + k) : std::string(",-1");
        }
        text += "\r\n";
    }
    return text;
}

const std::vector<PetRow> kPets = {
    {"0", "-1", "-1", false},  {"1", "1!1000", "pet_01"}, {"2"}, {"3"}, {"4"}, {"5"},
    {"999", "-1", "-1", false}};

std::vector<int> discoveredNumbers() {
    std::vector<int> numbers;
    for (const tagPETDATA* pet : GameData::getShareGameData()->fnGetPetData()) {
        if (pet->discovered) {
            numbers.push_back(pet->number);
        }
    }
    return numbers;
}

std::vector<int> seenNumbers() {
    std::vector<int> numbers;
    for (const tagPETDATA* pet : GameData::getShareGameData()->fnGetPetData()) {
        if (pet->seen) {
            numbers.push_back(pet->number);
        }
    }
    return numbers;
}

class GameDataPets : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        writeAsset("data/petdata.csv", petTable(kPets));
    }
};

TEST_F(GameDataPets, FreshPlayerHasOnlyTheStartingPets) {
    EXPECT_EQ(discoveredNumbers(), (std::vector<int>{0, 1, 999}));
    const tagPETDATA* highest = GameData::getShareGameData()->fnMaximumOpenPetData();
    ASSERT_NE(highest, nullptr);
    EXPECT_EQ(highest->number, 1);
    EXPECT_TRUE(seenNumbers().empty());
    EXPECT_TRUE(GameBase::getShareGameBase()->getEncyclopediaNewOpen());
}

TEST_F(GameDataPets, StoredHighestPetIsDiscoveredWithEveryPetBelow) {
    qm::SettingsStore::shared().setIntegerForKey("MaximumPet", 4);
    EXPECT_EQ(discoveredNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 999}));
    EXPECT_EQ(GameData::getShareGameData()->fnMaximumOpenPetData()->number, 4);
}

TEST_F(GameDataPets, SeenListRestoresFlagsAndRaisesTheNewEntryMarker) {
    struct Case {
        const char* stored;
        std::vector<int> seen;
        bool marker;
    };
    const Case cases[] = {
        {"3#1", {1, 3}, true},  // the highest discovered pet, 4, is not seen
        {"3#1#4", {1, 3, 4}, false},
        {"4##77#99999999999#", {4}, false},
        {"", {}, true},
    };
    for (const Case& c : cases) {
        qm::SettingsStore::shared().setIntegerForKey("MaximumPet", 4);
        qm::SettingsStore::shared().setStringForKey("EncyclopediaVIew", c.stored);
        GameBase::getShareGameBase()->setEncyclopediaNewOpen(false);
        restartData();
        EXPECT_EQ(seenNumbers(), c.seen) << c.stored;
        EXPECT_EQ(GameBase::getShareGameBase()->getEncyclopediaNewOpen(), c.marker) << c.stored;
    }
}

TEST_F(GameDataPets, NullSeenListChangesNothing) {
    GameData* data = GameData::getShareGameData();
    data->fnFindPetDataAtIndex(PET_NUMBER_BASIC)->seen = true;
    GameBase::getShareGameBase()->setEncyclopediaNewOpen(false);
    data->fnEncyclopediaVIew(nullptr);
    EXPECT_EQ(seenNumbers(), (std::vector<int>{1}));
    EXPECT_FALSE(GameBase::getShareGameBase()->getEncyclopediaNewOpen());
}

TEST_F(GameDataPets, SeenListSavesAndRestores) {
    GameData* data = GameData::getShareGameData();
    data->fnEncyclopediaVIewSave();
    EXPECT_EQ(qm::SettingsStore::shared().getStringForKey("EncyclopediaVIew", "untouched"), "");

    for (int n : {5, 1, 2}) {
        data->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(n))->seen = true;
    }
    data->fnEncyclopediaVIewSave();
    EXPECT_EQ(qm::SettingsStore::shared().getStringForKey("EncyclopediaVIew"), "1#2#5");

    restartData();
    EXPECT_EQ(seenNumbers(), (std::vector<int>{1, 2, 5}));
}

TEST_F(GameDataPets, RowFieldsComeFromTheirColumnsAndTheStore) {
    qm::SettingsStore::shared().setIntegerForKey("Garbage_1", 3);
    qm::SettingsStore::shared().setIntegerForKey("pet001", 45);
    qm::SettingsStore::shared().setIntegerForKey("pet999", 8);
    GameData* data = GameData::getShareGameData();

    const tagPETDATA* pet = data->fnFindPetDataAtIndex(PET_NUMBER_BASIC);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->nameText, 101);
    EXPECT_EQ(pet->shopNameText, 201);
    EXPECT_EQ(pet->descriptionText, 301);
    EXPECT_EQ(pet->arrivalPeriod, 11);
    EXPECT_FLOAT_EQ(pet->scale, 1.5f);
    EXPECT_EQ(pet->mergeEXP, "10");
    EXPECT_EQ(pet->coinValue, "100");
    EXPECT_EQ(pet->saleValue, "1000");
    EXPECT_EQ(pet->skeletonName, "game/merge/pet/pet_01");
    EXPECT_EQ(pet->pictureName, "pet_01.png");
    EXPECT_EQ(pet->gaugeImageName, "pet_01.png");
    EXPECT_EQ(pet->soldCount, 3);
    EXPECT_EQ(pet->purchaseCount, 45);
    ASSERT_EQ(pet->prices.size(), 40u);
    EXPECT_EQ(pet->prices.front(), "1000");
    EXPECT_EQ(pet->prices.back(), "1039");

    const tagPETDATA* box = data->fnFindPetDataAtIndex(PET_NUMBER_SPECIAL_BOX);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->purchaseCount, 0);  // the special rows never have purchases
    EXPECT_TRUE(box->skeletonName.empty());
    EXPECT_TRUE(box->pictureName.empty());
    EXPECT_TRUE(box->boxRewards.empty());
    EXPECT_EQ(box->fnCurrentPrice(), "0");

    EXPECT_EQ(data->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(6)), nullptr);
    EXPECT_EQ(data->fnGetPetData().size(), kPets.size());
}

TEST_F(GameDataPets, CurrentPriceFollowsPurchasesAndStopsAtTheLast) {
    struct Case {
        int purchases;
        const char* price;
    };
    const Case cases[] = {{0, "2000"}, {1, "2001"}, {39, "2039"}, {40, "2039"}, {45, "2039"}, {-3, "2000"}};
    tagPETDATA* pet = GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(2));
    ASSERT_NE(pet, nullptr);
    for (const Case& c : cases) {
        pet->purchaseCount = c.purchases;
        EXPECT_EQ(pet->fnCurrentPrice(), c.price) << c.purchases;
    }
}

TEST_F(GameDataPets, DuplicateNumbersFindTheFirstRow) {
    writeAsset("data/petdata.csv", petTable({{"1"}, {"2", "-1", "first"}, {"2", "-1", "second"}}));
    EXPECT_EQ(GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(2))->pictureName,
              "first.png");
}

TEST_F(GameDataPets, ShortAndBlankRowsReadAsDefaults) {
    writeAsset("data/petdata.csv", petTable({{"1"}}) + "\r\n7,5\r\n");
    GameData* data = GameData::getShareGameData();
    ASSERT_EQ(data->fnGetPetData().size(), 3u);
    const tagPETDATA* blank = data->fnGetPetData()[1];
    EXPECT_EQ(blank->number, 0);
    const tagPETDATA* shortRow = data->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(7));
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->nameText, 5);
    EXPECT_EQ(shortRow->shopNameText, 0);
    EXPECT_EQ(shortRow->saleValue, "");
    EXPECT_EQ(shortRow->prices, std::vector<std::string>(40));
    EXPECT_EQ(shortRow->fnCurrentPrice(), "0");
}

TEST_F(GameDataPets, BoxRewardsKeepTheWellFormedEntries) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> entries;
    };
    const Case cases[] = {
        {"5!700#6!950#7!1000", {{5, 700}, {6, 950}, {7, 1000}}},
        {"5!700#junk#6!#7!1000!extra", {{5, 700}, {7, 1000}}},
        {"##3!10##", {{3, 10}}},
        {"!8#a!b", {{0, 8}, {0, 0}}},
        {"99999999999!-99999999999", {{INT_MAX, INT_MIN}}},
        {"#", {}},
    };
    for (const Case& c : cases) {
        writeAsset("data/petdata.csv", petTable({{"1", c.text}}));
        restartData();
        const tagPETDATA* pet = GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC);
        ASSERT_NE(pet, nullptr) << c.text;
        std::vector<std::pair<int, int>> got;
        for (const tagPRESENT_BOX_REWORD& entry : pet->boxRewards) {
            got.emplace_back(entry.petNumber, entry.bound);
        }
        EXPECT_EQ(got, c.entries) << c.text;
    }
}

class GameDataLevels : public TableFixture {};

TEST_F(GameDataLevels, CurrentLevelAndSpanFollowTheThresholds) {
    writeAsset("data/leveldata.csv", "level,exp,addslot\r\n1,0,0\r\n2,100,1\r\n3,300,1.5\r\n");
    struct Case {
        const char* exp;
        int level;
        const char* span;
    };
    const Case cases[] = {
        {"0", 1, "100"},   {"50", 1, "100"},  {"100", 1, "100"}, {"101", 2, "200"},
        {"150", 2, "200"}, {"300", 2, "200"}, {"301", 3, "0"},   {"99999999999999999999", 3, "0"},
    };
    GameData* data = GameData::getShareGameData();
    for (const Case& c : cases) {
        GameUserData::getShareGameUserData()->setEXP(c.exp);
        const tagLEVELDATA* level = data->fnCurrentLevel();
        ASSERT_NE(level, nullptr) << c.exp;
        EXPECT_EQ(level->level, c.level) << c.exp;
        EXPECT_EQ(data->fnCurrentNeedEXPLevel(), c.span) << c.exp;
    }
    GameUserData::getShareGameUserData()->setEXP("150");
    EXPECT_EQ(data->fnCurrentLevel()->exp, "100");
    EXPECT_TRUE(data->fnCurrentLevel()->addslot);
    GameUserData::getShareGameUserData()->setEXP("301");
    EXPECT_FALSE(data->fnCurrentLevel()->addslot);  // only exactly 1 opens a tile
}

TEST_F(GameDataLevels, SingleRowIsAlwaysCurrentWithNoSpan) {
    writeAsset("data/leveldata.csv", "level,exp,addslot\r\n1,0,1\r\n");
    GameUserData::getShareGameUserData()->setEXP("40");
    ASSERT_NE(GameData::getShareGameData()->fnCurrentLevel(), nullptr);
    EXPECT_EQ(GameData::getShareGameData()->fnCurrentLevel()->level, 1);
    EXPECT_EQ(GameData::getShareGameData()->fnCurrentNeedEXPLevel(), "0");
}

class GameDataField : public TableFixture {};

TEST_F(GameDataField, OpenNumbersByMapPosition) {
    writeAsset("data/tile_open_number.csv",
               "0,1,2,3,4,5,6,7,8,9\r\n1,2,3,4,5,6,7,8,9,10\r\n11,12,13,14,15,16,17,18,19,1000\r\n");
    struct Case {
        qm::Vec2 pos;
        int open;
    };
    const Case cases[] = {
        {{0, 0}, 1},     {{1, 0}, 2},    {{9, 0}, 10},    {{0, 1}, 11},      {{9, 1}, 1000},
        {{10, 0}, -999}, {{0, 2}, -999}, {{-1, 0}, -999}, {{0.5f, 0}, -999},
    };
    GameData* data = GameData::getShareGameData();
    for (const Case& c : cases) {
        EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos(c.pos), c.open) << c.pos.x << "," << c.pos.y;
    }
}

TEST_F(GameDataField, MissingColumnsReadZeroAndDestroyRereads) {
    writeAsset("data/tile_open_number.csv", "0,1,2\r\n5,6,7\r\n");
    GameData* data = GameData::getShareGameData();
    EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos({2, 0}), 7);
    EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos({9, 0}), 0);

    writeAsset("data/tile_open_number.csv", "0,1,2\r\n8,9,4\r\n");
    EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos({2, 0}), 7);  // held until destroyed
    data->fnTileOpenNumberDestroy();
    EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos({2, 0}), 4);
}

class GameDataMissingTables : public TableFixture {};

TEST_F(GameDataMissingTables, LookupsGiveTheirDefaults) {
    for (const bool present : {false, true}) {
        if (present) {
            for (const char* name : {"data/petdata.csv", "data/leveldata.csv", "data/tile_open_number.csv"}) {
                writeAsset(name, "\xEF\xBB\xBF");
            }
        }
        restartData();
        qm::Log::clearHistory();
        GameData* data = GameData::getShareGameData();
        EXPECT_EQ(data->fnFindPetDataAtIndex(PET_NUMBER_BASIC), nullptr);
        EXPECT_EQ(data->fnMaximumOpenPetData(), nullptr);
        EXPECT_TRUE(data->fnGetPetData().empty());
        EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos({0, 0}), -999);
        EXPECT_EQ(data->fnCurrentLevel(), nullptr);
        EXPECT_EQ(data->fnCurrentNeedEXPLevel(), "0");
        EXPECT_EQ(qm::Log::contains("### table file data/petdata.csv missing ###"), !present);
        EXPECT_EQ(qm::Log::contains("### table file data/leveldata.csv missing ###"), !present);
    }
}

int logLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : qm::Log::history()) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

TEST_F(GameDataMissingTables, AMissingOrEmptyFileIsLoggedOnceHoweverOftenItIsLookedUp) {
    writeAsset("data/leveldata.csv", "");
    writeAsset("data/tile_open_number.csv", "\xEF\xBB\xBF");
    for (int start = 0; start < 2; ++start) {
        restartData();
        qm::Log::clearHistory();
        GameData* data = GameData::getShareGameData();
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(data->fnFindLanguageByIndex(476), "");
            EXPECT_EQ(data->fnFindPetDataAtIndex(PET_NUMBER_BASIC), nullptr);
            EXPECT_EQ(data->fnCurrentLevel(), nullptr);
            EXPECT_EQ(data->fnGetTileOpenNumberAtMapPos({0, 0}), -999);
        }
        // Each start of the tables says it again, once.
        EXPECT_EQ(logLinesWith("### table file language/Language_en.csv missing ###"), 1) << start;
        EXPECT_EQ(logLinesWith("### fnReadLanguageData read file language/Language_en.csv ###"), 1) << start;
        EXPECT_EQ(logLinesWith("### table file data/petdata.csv missing ###"), 1) << start;
        EXPECT_EQ(logLinesWith("### table file data/leveldata.csv empty ###"), 1) << start;
        EXPECT_EQ(logLinesWith("### table file data/tile_open_number.csv empty ###"), 1) << start;
    }
    // A file that appears later is read on the next lookup.
    writeAsset("language/Language_en.csv", "Index,Text\r\n476,Hello");
    EXPECT_EQ(GameData::getShareGameData()->fnFindLanguageByIndex(476), "Hello");
}

TEST_F(GameDataMissingTables, HeaderOnlyPetTableHoldsNoPets) {
    writeAsset("data/petdata.csv", petTable({}));
    EXPECT_TRUE(GameData::getShareGameData()->fnGetPetData().empty());
    EXPECT_EQ(GameData::getShareGameData()->fnMaximumOpenPetData(), nullptr);
}

}  // namespace

TEST(GameDataFillText, ReplacesOnlyTheFirstExpectedPlaceholderAndNeverFormats) {
    struct Case {
        const char* text;
        const char* placeholder;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"You got %d coins!", "%d", "1.2K", "You got 1.2K coins!"},
        {"%d", "%d", "42", "42"},
        {"%d then %d", "%d", "5", "5 then %d"},
        {"Hello %s", "%s", "Mossy", "Hello Mossy"},
        {"%s %n %999999d", "%d", "7", "%s %n %999999d"},
        {"%s %n %999999d", "%s", "%n", "%n %n %999999d"},
        {"100% sure", "%d", "3", "100% sure"},
        {"no placeholder", "%s", "x", "no placeholder"},
        {"", "%d", "1", ""},
        {"ends with %", "%s", "x", "ends with %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameData::fnFillText(c.text, c.placeholder, c.value), c.shown) << c.text;
    }
}
