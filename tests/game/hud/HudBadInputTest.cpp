// The HUD over bad input: hostile language texts, a missing HUD atlas and stored values that hold
// garbage. Each is shown or left out, and the game plays on.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"
#include "tests/game/hud/HudFixture.h"
#include "tests/support/AssetPackCopy.h"

namespace {

namespace fs = std::filesystem;
using qm::test::HudFixture;
using qm::test::hudStart;

// Plays what the HUD offers: every button, the balloon, a merge with a level-up, the tube and a
// minute of frames.
void playTheHud(HudFixture& f) {
    // The steps build on each other: popups are closed before the drag, and the drag relies on the
    // two pets and the experience that the callers put in the start.
    f.step();
    GameUIMerge& ui = f.ui();
    // Any of these may be null when the atlas is missing, so each is checked before the tap.
    for (qm::Node* button : std::initializer_list<qm::Node*>{ui.getOptionButton(), ui.getEncyclopediaButton(),
                                                             ui.getPetShopButton(), ui.getMissionButton()}) {
        if (button != nullptr) {
            f.tapNode(button);
            f.step();
            // Back closes what the tap opened, so that the next button can be reached.
            f.harness.backKey();
            f.step();
        }
    }
    // One frame of countdown is left, so the balloon comes due on the first of the steps below.
    f.root().setRandomBuffBallonViewTime(qm::test::kHudDt);
    f.step(20);
    if (ui.getBallon() != nullptr && ui.getBallon()->isVisible()) {
        f.tapNode(ui.getBallon());
    }
    // A tap on the balloon opens its offer, which would otherwise lie over the board during the
    // drag.
    GamePopupMgr::getShareGamePopupMgr()->fnAllClosePopup();
    f.dragTo(f.cell(0, 0), f.cellWorld(1, 0));
    GameUIMgr::getShareGameUIMgr()->fnCashUpdateEffect(qm::Vec2(100, 100), true);
    GameUIMgr::getShareGameUIMgr()->fnNewPetAction(HudFixture::pet(2), qm::Vec2(100, 100));
    // A 30 s buff within 240 frames of 0.25 s, 60 s in all, so both its countdown and its end are
    // played.
    f.root().setAutoCreateTimeDecease(30.0f);
    f.step(240);
}

TEST(HudBadInputTest, HostileLanguageTextsAreShownAsTheyStand) {
    qm::test::AssetPackCopy pack;
    {
        // The table is read to its end into memory before the same path is truncated for writing.
        // The header row is copied as it is.
        std::ifstream in(pack.path("language/Language_en.csv"));
        std::ostringstream out;
        std::string line;
        std::getline(in, line);
        out << line << "\n";
        while (std::getline(in, line)) {
            // The index before the first comma is kept, so every lookup still finds its row. The
            // text is made of printf specifiers: used as a format, it would read arguments that
            // aren't there, and %n would write through one.
            out << line.substr(0, line.find(',')) << ",%s %n %999999d %s%s%s%n\r\n";
        }
        // The temporary stream closes at the end of the statement, so the new text is on disk
        // before the fixture loads the pack.
        std::ofstream(pack.path("language/Language_en.csv"), std::ios::trunc) << out.str();
    }
    qm::test::BoardStart start = hudStart(3, 10);
    start.assetRoot = pack.root();
    start.exp = "20";
    start.saveData = "0!1!5#1!1!5";
    HudFixture f(start);
    playTheHud(f);
    const int level = GameData::getShareGameData()->fnCurrentLevel()->level;
    // The merge in playTheHud must have brought the level-up, or the label below would be checked
    // at its starting value only.
    EXPECT_GE(level, 2);
    EXPECT_EQ(f.ui().getLevelLabel()->getString(), std::to_string(level));
    EXPECT_GE(f.petsOnBoard(), 1);
}

TEST(HudBadInputTest, WithoutTheHudAtlasItsElementsAreLeftOutAndTheGamePlays) {
    qm::test::AssetPackCopy pack;
    fs::remove(pack.path("img/ui/ui.plist"));
    fs::remove(pack.path("img/ui/ui.png"));
    qm::test::BoardStart start = hudStart(3, 10);
    start.assetRoot = pack.root();
    start.exp = "20";
    start.saveData = "0!1!5#1!1!5";
    HudFixture f(start);
    int lines = 0;
    for (const std::string& line : qm::Log::history()) {
        lines += line.find("### HUD atlas img/ui/ui.plist not loaded ###") != std::string::npos ? 1 : 0;
    }
    // One line for the missing atlas, not one for each element that wanted a picture from it.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(f.ui().getTopPanel(), nullptr);
    EXPECT_EQ(f.ui().getTubeButton(), nullptr);
    EXPECT_EQ(f.ui().getBin(), nullptr);
    // The board takes the whole screen's band.
    EXPECT_EQ(GameUIMgr::getShareGameUIMgr()->fnTopValue().x, GameUIMerge::fnDesignWorldHeight(1280.0f));

    // Read before playing, to compare with the tiles that the levels open.
    const int tiles = GameUserData::getShareGameUserData()->getOpenTileNumber();
    playTheHud(f);
    // Each level reached still opens its tile; pets still arrive.
    const int level = GameData::getShareGameData()->fnCurrentLevel()->level;
    EXPECT_GE(level, 2);
    // Play starts at level 1 and each level adds one tile: at level 2 there is one more than
    // before.
    EXPECT_EQ(GameUserData::getShareGameUserData()->getOpenTileNumber(), tiles + level - 1);
    // The merge makes one pet of the two saved ones, so a second pet shows that arrivals went on.
    EXPECT_GE(f.petsOnBoard(), 2);
}

TEST(HudBadInputTest, ANumberFontWithoutDigitsLeavesTheCountersAtTheirScale) {
    qm::test::AssetPackCopy pack;
    {
        // Only the space is left: no text of digits has any width.
        std::ifstream in(pack.path("fonts/quorlet.fnt"));
        std::ostringstream out;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("chars ", 0) == 0) {
                // The count has to agree with the single char line that is kept.
                line = "chars count=1";
            } else if (line.rfind("char ", 0) == 0 && line.rfind("char id=32 ", 0) != 0) {
                // rfind with position 0 tests for a prefix. Every glyph line but that of id 32 is
                // dropped; the remaining lines of the font pass through unchanged.
                continue;
            }
            out << line << "\n";
        }
        std::ofstream(pack.path("fonts/quorlet.fnt"), std::ios::trunc) << out.str();
    }
    qm::test::BoardStart start = hudStart(3, 10);
    start.assetRoot = pack.root();
    HudFixture f(start);
    f.holdArrivals();
    // Both scales are taken while the counters show their first texts, before the cash and the new
    // pet change them.
    const float counter = f.ui().getCoinCounter()->getScale();
    const float income = f.ui().getIncomeLabel()->getScale();
    GameUserData::getShareGameUserData()->fnUpdateCash("5000", true, CashFlow::Reward);
    ASSERT_TRUE(f.board().fnAddPet(HudFixture::pet(4)));
    f.step();
    // With a width of 0, a scale worked out by dividing by the width would be infinite or not a
    // number; the counters must keep the one they had.
    EXPECT_EQ(f.ui().getCoinCounter()->getContentSize().width, 0.0f);
    EXPECT_EQ(f.ui().getCoinCounter()->getScale(), counter);
    EXPECT_EQ(f.ui().getIncomeLabel()->getScale(), income);
}

TEST(HudBadInputTest, GarbageInTheStoreShowsSafeValues) {
    qm::test::HarnessOptions options = qm::test::boardOptions(hudStart(3, 10));
    // A copy of the preset, since the lambda replaces options.presetStore and would call itself if
    // it went through options. The usual values are stored first and the garbage then overwrites
    // some of them.
    const auto preset = options.presetStore;
    options.presetStore = [preset](qm::SettingsStore& store) {
        preset(store);
        store.setStringForKey("EXP", "12x-!");
        store.setStringForKey("Cash", "-99abc");
        store.setIntegerForKey("PetNumber", 777);
        store.setIntegerForKey("MaximumPet", INT_MAX);
        store.setIntegerForKey("AutoCreateTimeDecease", INT_MAX);
        store.setIntegerForKey("RandomBoxPercentageUpgrade", -5);
    };
    qm::test::GameHarness harness(options);
    harness.bootToPlay();
    harness.step(40, qm::test::kHudDt);
    const GameUIMerge* ui = GameUIMgr::getShareGameUIMgr()->getGameUIMerge();
    ASSERT_NE(ui, nullptr);
    const float gauge = ui->getLevelGauge()->getPercentage();
    // A gauge that is not a number fails both comparisons, so this pair also catches a bad
    // division.
    EXPECT_GE(gauge, 0.0f);
    EXPECT_LE(gauge, 100.0f);
    EXPECT_FALSE(ui->getCoinCounter()->getString().empty());
    // No pet row 777: nothing arrives and the gauge waits.
    EXPECT_EQ(ui->getArrivalPetRow(), nullptr);
    EXPECT_EQ(ui->getArrivalElapsedTime(), 0.0f);
    const std::string countdown = ui->getBuffTimerLabel()->getString();
    EXPECT_TRUE(ui->getBuffTimerLabel()->isVisible());
    // A stored time of INT_MAX that overflowed would show up as a minus sign.
    EXPECT_EQ(countdown.find('-'), std::string::npos) << countdown;
    // Minutes may take more than two digits here, so the colon is looked for from the end: in
    // "62:05" it is the third character from the right.
    EXPECT_EQ(countdown.substr(countdown.size() - 3, 1), ":") << countdown;
}

}  // namespace
