/*
 * Checks how the device language picks a text table and a label font, how texts are found by
 * index, and how labels and button titles are built from that choice. The first fixture writes
 * small CSV tables and a recording Java host, then goes through the shared GameData and
 * GameLabelMgr. The second works on the real asset folder with a label manager of its own.
 * Language state lives in singletons and in the engine, so tests set the device code before a
 * singleton is first fetched, or restart the data in between.
 */
#include "game/toolkit/GameLabelMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Button.h"
#include "game/core/GameTeardown.h"
#include "game/tables/GameData.h"
#include "tests/game/tables/TableFixture.h"

namespace {

class GameLanguage : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // Each row covers one reading rule: a byte order mark before the header, an empty text, %n
        // for a line break, a quoted comma, a repeated index, the text -1, and a row without a
        // text column.
        writeAsset("language/Language_en.csv",
                   "\xEF\xBB\xBFIndex,Text\r\n"
                   "1,Hello\r\n"
                   "2,\r\n"
                   "3,Two%nlines\r\n"
                   "4,\"Yes, really\"\r\n"
                   "3,Shadowed\r\n"
                   "5,-1\r\n"
                   "6\r\n");
        writeAsset("language/Language_ko.csv", "Index,Text\r\n1,\xEC\x95\x88\xEB\x85\x95\r\n");
        writeAsset("data/deployment.cfg", "JavaHelperClass=test/Helper\n");
        auto host = std::make_unique<qm::RecordingJavaHost>();
        // The host answers KR to every country query, and the codes that ask for the country are
        // still expected to end in English.
        host->setStringResult("fnPhoneCountry", "KR");
        // The raw pointer is taken before the move because install takes over the host; host_ only
        // borrows it to read the records.
        host_ = host.get();
        qm::JavaHost::install(std::move(host));
    }

    qm::RecordingJavaHost* host_ = nullptr;
};

TEST_F(GameLanguage, DeviceLanguageChoosesTheTableAndTheFont) {
    struct Case {
        const char* device;
        const char* language;
        const char* text1;
        const char* font;
        bool asksCountry;
    };
    const char* english = GameLabelMgr::kEnglishFont;
    // Only the exact code "ko" selects Korean, so "KO" falls back to English, as do unknown and
    // empty codes. The Korean font name is empty, which means no font file, and asking for the
    // system font gives an empty name in every language.
    const Case cases[] = {
        {"ko", "ko", "\xEC\x95\x88\xEB\x85\x95", "", false},
        {"en", "en", "Hello", english, false},
        {"fr", "en", "Hello", english, false},
        {"es", "en", "Hello", english, true},
        {"pt", "en", "Hello", english, true},
        {"zh", "en", "Hello", english, true},
        {"", "en", "Hello", english, false},
        {"KO", "en", "Hello", english, false},
    };
    for (const Case& c : cases) {
        // The code has to be in place before the restart, because the singletons fetched below
        // take their language from it. Clearing the host records keeps the country count to this
        // case alone.
        qm::Application::shared().setCurrentLanguageCode(c.device);
        host_->clearRecords();
        restartData();
        // Several cases read the English table, so a log line left by an earlier one would satisfy
        // the check on the file name below.
        qm::Log::clearHistory();
        GameData* data = GameData::getShareGameData();
        GameLabelMgr* labels = GameLabelMgr::getShareGameLabelMgr();
        EXPECT_EQ(labels->getCurrentLanguage(), c.language) << c.device;
        EXPECT_EQ(host_->callsTo("fnPhoneCountry").size(), c.asksCountry ? 1u : 0u) << c.device;
        EXPECT_EQ(labels->fnFontFile(false), c.font) << c.device;
        EXPECT_EQ(labels->fnFontFile(true), "") << c.device;
        data->fnReadLanguageData();
        EXPECT_TRUE(qm::Log::contains(
            qm::format("### fnReadLanguageData read file language/Language_%s.csv ###", c.language)))
            << c.device;
        EXPECT_EQ(data->fnFindLanguageByIndex(1), c.text1) << c.device;
    }
}

TEST_F(GameLanguage, TextsByIndex) {
    struct Case {
        int index;
        const char* text;
    };
    // Index 5 holds the text -1 and still gives an empty string, the same answer as for the short
    // row 6 and for the indexes 7, 0 and -1 that have no row.
    const Case cases[] = {
        {1, "Hello"},       {2, ""},  // an empty text is not kept
        {3, "Two\nlines"},            // the first of two rows with one index
        {4, "Yes, really"}, {5, ""}, {6, ""}, {7, ""}, {0, ""}, {-1, ""},
    };
    GameData* data = GameData::getShareGameData();
    for (const Case& c : cases) {
        EXPECT_EQ(data->fnFindLanguageByIndex(c.index), c.text) << c.index;
    }
}

TEST_F(GameLanguage, MissingFileIsReadAgainOnTheNextLookup) {
    qm::Application::shared().setCurrentLanguageCode("ko");
    // With no rows in the file nothing is held, so the failed lookup leaves the way open for
    // another read once the file has content.
    writeAsset("language/Language_ko.csv", "");
    GameData* data = GameData::getShareGameData();
    EXPECT_EQ(data->fnFindLanguageByIndex(1), "");
    writeAsset("language/Language_ko.csv", "Index,Text\r\n1,Back\r\n");
    EXPECT_EQ(data->fnFindLanguageByIndex(1), "Back");
    writeAsset("language/Language_ko.csv", "Index,Text\r\n1,Changed\r\n");
    EXPECT_EQ(data->fnFindLanguageByIndex(1), "Back");  // once held, the table is not read again
}

// The two setters differ on an empty code: fnSetCurrentLanguage stores "en" in its place, while
// setCurrentLanguage stores it as given. The font lookup then finds no language and returns an
// empty name.
TEST(GameLabelMgrLanguage, EmptyCodeStoresEnglish) {
    GameLabelMgr labels;
    labels.fnSetCurrentLanguage("ko");
    EXPECT_EQ(labels.getCurrentLanguage(), "ko");
    labels.fnSetCurrentLanguage("");
    EXPECT_EQ(labels.getCurrentLanguage(), "en");
    labels.setCurrentLanguage("");
    EXPECT_EQ(labels.getCurrentLanguage(), "");
    EXPECT_EQ(labels.fnFontFile(false), "");
}

// Labels and titles over the real fonts of the asset pack.
class GameLabelMaking : public ::testing::Test {
protected:
    void SetUp() override {
        qm::FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
        qm::Log::clearHistory();
    }
    // Game singletons go first, while the engine they were built on is still there.
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    GameLabelMgr labels_;
};

TEST_F(GameLabelMaking, LabelsUseTheLanguagesFontInDarkGrey) {
    struct Case {
        const char* language;
        bool systemFont;
        qm::Label::Type type;
    };
    // Korean has no font file, so it gives a system label even when systemFont is false; the file
    // name passed to fnLabelCreate does not change that.
    const Case cases[] = {
        {"en", false, qm::Label::Type::TTF},
        {"en", true, qm::Label::Type::SYSTEM},
        {"ko", false, qm::Label::Type::SYSTEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.systemFont ? " system" : ""));
        labels_.fnSetCurrentLanguage(c.language);
        const auto label =
            labels_.fnLabelCreate("Coins", "ignored.ttf", 24, qm::Size(), qm::TextHAlignment::CENTER,
                                  qm::TextVAlignment::CENTER, c.systemFont);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLabelType(), c.type);
        EXPECT_EQ(label->getTextColor(), (qm::Color4B{51, 51, 51, 255}));
        EXPECT_GT(label->getContentSize().width, 0.0f);
    }
    EXPECT_TRUE(qm::Log::contains("### Coins ###"));
    labels_.fnCreateOutLine(nullptr, {}, 2, {}, qm::Size(1, -1));  // none is ignored
}

TEST_F(GameLabelMaking, LongTitlesShrinkToFourFifthsOfTheButton) {
    struct Case {
        const char* title;
        bool shrinks;
    };
    for (const Case& c : {Case{"OK", false}, Case{"A title far too long for this button", true}}) {
        SCOPED_TRACE(c.title);
        const auto button = qm::Button::create();
        // Without this the button would take its size from its own content and the 200 x 80 set
        // next would not hold.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(qm::Size(200, 80));
        labels_.fnFontName(button.get(), c.title, 30, qm::Color3B{255, 255, 255});
        qm::Label* title = button->getTitleRenderer();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), c.title);
        // The content size is the width before scaling, so the width on screen is that times the
        // scale. For a button 200 wide the limit is 200 x 0.8 = 160.
        const float shown = title->getContentSize().width * title->getScaleX();
        if (c.shrinks) {
            EXPECT_NEAR(shown, 160.0f, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(title->getScaleX(), 1.0f);
        }
        // The title sits at half the width, 100, and three units above half the height, 40 + 3 =
        // 43, whether or not it was shrunk.
        EXPECT_EQ(title->getPosition(), qm::Vec2(100, 43));
    }
    labels_.fnFontName(nullptr, "ignored", 30, {});
}

}  // namespace
