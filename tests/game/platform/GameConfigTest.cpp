#include "game/platform/GameConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/app/EngineReset.h"
#include "engine/storage/FileUtils.h"
#include "game/core/GameTeardown.h"
#include "tests/support/TempFolder.h"

namespace {

class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        // An output stream does not create folders, so without this the file would silently not be
        // written.
        std::filesystem::create_directories(folder_.path() + "/data");
        qm::FileUtils::shared().setAssetRoot(folder_.path());
    }

    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    void writeConfig(const std::string& text) const {
        // Binary mode keeps the \r\n endings as given on every platform. The temporary stream
        // closes at the end of the statement, so the text is complete before any lookup, and a
        // second call replaces the earlier file.
        std::ofstream(folder_.path() + "/data/deployment.cfg", std::ios::binary) << text;
    }

    static std::string value(const std::string& key) {
        return GameConfig::getShareGameConfig()->fnGetValue(key);
    }

    qm::test::TempFolder folder_;
};

TEST_F(GameConfigTest, ReadsKeyValueLinesAndSkipsCommentsBlanksAndMalformedLines) {
    writeConfig(
        "# comment=not a value\r\n"
        "\r\n"
        "ProductName=Quillmarsh\r\n"
        "  JavaHelperClass =  org/quillmarsh/game/GameHelper  \r\n"
        "no separator here\n"
        "=orphan value\n"
        "Url=a=b\n"
        "Blank=\n"
        "Twice=first\n"
        "Twice=second\n"
        "   # indented comment\n"
        "Last=no newline at the end");
    struct Case {
        const char* key;
        const char* expected;
    };
    // A line is split at its first equals sign, so "Url=a=b" gives "a=b". Spaces and the carriage
    // return around key and value are dropped, a later duplicate wins, and keys are
    // case-sensitive. An unknown key and a blank value both give an empty string.
    const Case cases[] = {
        {"ProductName", "Quillmarsh"},
        {"JavaHelperClass", "org/quillmarsh/game/GameHelper"},
        {"Url", "a=b"},
        {"Blank", ""},
        {"Twice", "second"},
        {"Last", "no newline at the end"},
        {"# comment", ""},
        {"no separator here", ""},
        {"", ""},
        {"productname", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(c.key), c.expected) << c.key;
    }
}

TEST_F(GameConfigTest, IsReadOnceUntilDestroyed) {
    writeConfig("ProductName=First\n");
    EXPECT_EQ(value("ProductName"), "First");
    writeConfig("ProductName=Second\n");
    // The file already says "Second", so "First" can only come from the values kept in memory.
    EXPECT_EQ(value("ProductName"), "First");
    GameConfig::destroyShareGameConfig();
    EXPECT_EQ(value("ProductName"), "Second");
}

TEST_F(GameConfigTest, AMissingFileGivesEmptyValues) {
    EXPECT_EQ(value("ProductName"), "");
}

TEST(DeploymentConfigTest, TheShippedFileNamesTheProductTheJavaClassesAndEveryPlayGamesId) {
    qm::FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
    // This test has no fixture, so it discards by itself whatever configuration may have been
    // loaded from another root.
    GameConfig::destroyShareGameConfig();
    GameConfig* config = GameConfig::getShareGameConfig();
    EXPECT_EQ(config->fnGetValue("ProductName"), "Quillmarsh");
    for (const char* key : {"JavaHelperClass", "JavaActivityClass", "JavaSaveGameClass"}) {
        const std::string name = config->fnGetValue(key);
        EXPECT_FALSE(name.empty()) << key;
        // JNI looks classes up by names such as org/quillmarsh/game/GameHelper; a name with dots
        // would not be found.
        EXPECT_EQ(name.find('.'), std::string::npos) << key << " is in JNI form, with slashes";
    }
    const char* ids[] = {
        "PlayGamesLeaderboardMerges",       "PlayGamesAchievementPets100",
        "PlayGamesAchievementPets200",      "PlayGamesAchievementPets500",
        "PlayGamesAchievementPets1000",     "PlayGamesAchievementMerges100",
        "PlayGamesAchievementMerges200",    "PlayGamesAchievementMerges500",
        "PlayGamesAchievementMerges1000",   "PlayGamesAchievementMerges1500",
        "PlayGamesAchievementGiftBoxes10",  "PlayGamesAchievementGiftBoxes50",
        "PlayGamesAchievementGiftBoxes100", "PlayGamesAchievementGiftBoxes200",
        "PlayGamesAchievementNewPet5",      "PlayGamesAchievementNewPet10",
        "PlayGamesAchievementNewPet15",     "PlayGamesAchievementNewPet20",
        "PlayGamesAchievementNewPet25",     "PlayGamesAchievementNewPet30",
    };
    std::set<std::string> seen;
    for (const char* key : ids) {
        const std::string id = config->fnGetValue(key);
        EXPECT_FALSE(id.empty()) << key;
        // The insertion fails when the identifier is already in the set, which catches one pasted
        // under two keys.
        EXPECT_TRUE(seen.insert(id).second) << key << " shares its identifier";
    }
    GameConfig::destroyShareGameConfig();
}

}  // namespace
