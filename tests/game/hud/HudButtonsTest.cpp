// The HUD's buttons and dots as a player meets them, and the band it leaves for the board.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using qm::test::HudFixture;

// The button comes through a function because each case builds a HUD of its own, so no node exists
// yet when the table is written.
struct ButtonCase {
    const char* name;
    std::function<qm::Node*(const GameUIMerge&)> button;
    int popup;
};

// Each case gets a fresh fixture, so the sound count starts at zero and no popup of the previous
// case is left on the stack.
TEST(HudButtonsTest, EachButtonOpensItsPopupOnlyWhileNoneIsOpen) {
    const ButtonCase cases[] = {
        {"option", [](const GameUIMerge& ui) { return ui.getOptionButton(); }, POPUP_OPTION},
        {"encyclopedia", [](const GameUIMerge& ui) { return ui.getEncyclopediaButton(); },
         POPUP_ENCYCLOPEDIA},
        {"shop", [](const GameUIMerge& ui) { return ui.getPetShopButton(); }, POPUP_ANIMAL_SHOP},
        {"missions", [](const GameUIMerge& ui) { return ui.getMissionButton(); }, POPUP_MISSION},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        HudFixture f;
        f.holdArrivals();
        f.step();
        f.tapNode(c.button(f.ui()));
        EXPECT_EQ(f.popups(), std::vector<int>{c.popup});
        EXPECT_EQ(f.effects("sound/touch3"), 1);
        // The coins stay in sight over the shop and the missions, and under every other popup.
        f.step();
        const float coinsZ = c.popup == POPUP_ANIMAL_SHOP || c.popup == POPUP_MISSION ? 1.0f : 0.0f;
        EXPECT_EQ(f.ui().getCoinCounter()->getGlobalZOrder(), coinsZ);
        EXPECT_EQ(f.ui().getCoinIcon()->getGlobalZOrder(), coinsZ);

        // Under a popup the button neither acts nor counts as the player's touch.
        f.step(8);
        // No frame runs between this reading and the comparison below, so the timer cannot advance
        // by itself. An equal value means that the press did not reset it.
        const float idle = f.root().getNotActionTimer();
        // Press and release are sent separately, unlike in tapNode, so that the timer can be read
        // while the finger is still down.
        f.harness.touchBegan(qm::test::worldCentre(c.button(f.ui())));
        EXPECT_EQ(f.root().getNotActionTimer(), idle);
        f.harness.touchEnded(qm::test::worldCentre(c.button(f.ui())));
        // The count is still the 1 of the first tap: a press that the popup covers plays no button
        // sound.
        EXPECT_EQ(f.effects("sound/touch3"), 1);
        // The touch may close the open popup or leave it, but it must not put a second one on the
        // stack.
        EXPECT_LE(f.popups().size(), 1u);
    }
}

TEST(HudButtonsTest, TheBuffButtonsCountAsATouchAndGlowForEver) {
    HudFixture f;
    f.holdArrivals();
    f.step(12);
    EXPECT_GT(f.root().getNotActionTimer(), 0.0f);
    f.tapNode(f.ui().getAutoMergeButton());
    EXPECT_EQ(f.root().getNotActionTimer(), 0.0f);
    EXPECT_TRUE(f.popups().empty());
    // The glows blink when frames are drawn: over two rounds each glow reaches its peak and 0, and
    // the copy of the button inside it the copy's peak.
    qm::Scheduler& scheduler = qm::Director::getInstance().getScheduler();
    for (qm::Button* button : {f.ui().getAutoMergeButton(), f.ui().getDoubleCoinButton()}) {
        SCOPED_TRACE(button == f.ui().getAutoMergeButton() ? "auto-merge" : "double coins");
        const qm::Node* glow = nullptr;
        for (const qm::Node* child : button->getChildren()) {
            if (!child->getChildren().empty()) {
                glow = child;
            }
        }
        ASSERT_NE(glow, nullptr);
        EXPECT_TRUE(glow->isVisible());
        std::set<int> seen;
        std::set<int> copySeen;
        for (int frame = 0; frame < 20; ++frame) {  // 5 s
            f.step();
            scheduler.poseForDrawing();
            seen.insert(glow->getOpacity());
            copySeen.insert(glow->getChildren().front()->getOpacity());
        }
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), 255);
        EXPECT_EQ(*copySeen.rbegin(), 180);
        EXPECT_GE(seen.size(), 5u) << "it fades, not jumps";
    }
}

TEST(HudButtonsTest, TheDotsFollowWhatThereIsToSee) {
    HudFixture f;
    f.holdArrivals();
    GameData* data = GameData::getShareGameData();
    EXPECT_EQ(f.ui().getMissionDot()->isVisible(),
              data->fnAchievementMissionDotVisible() || data->fnDailytMissionDotVisible());
    // Both values are sent, so at least one call has to change the dot whatever it showed at the
    // start. The dot is checked without a frame in between, while the encyclopedia's dot below
    // gets a frame after each change.
    GameUIMgr::getShareGameUIMgr()->fnMissionVisible(true);
    EXPECT_TRUE(f.ui().getMissionDot()->isVisible());
    GameUIMgr::getShareGameUIMgr()->fnMissionVisible(false);
    EXPECT_FALSE(f.ui().getMissionDot()->isVisible());

    f.root().setEncyclopediaNewOpen(true);
    f.step();
    EXPECT_TRUE(f.ui().getEncyclopediaDot()->isVisible());
    f.root().setEncyclopediaNewOpen(false);
    f.step();
    EXPECT_FALSE(f.ui().getEncyclopediaDot()->isVisible());

    // A hidden HUD takes no forwarded call.
    f.ui().setVisible(false);
    // The dot was last set hidden, so a call that got through would turn it visible.
    GameUIMgr::getShareGameUIMgr()->fnMissionVisible(true);
    EXPECT_FALSE(f.ui().getMissionDot()->isVisible());
}

TEST(HudButtonsTest, TheBoardStandsCentredBetweenTheTopAndBottomParts) {
    HudFixture f(qm::test::hudStart(24, 10));
    // The band's heights travel in the x component; they are compared with y coordinates below.
    const float top = GameUIMgr::getShareGameUIMgr()->fnTopValue().x;
    const float bottom = GameUIMgr::getShareGameUIMgr()->fnBottomValue().x;
    const qm::Rect mission = f.ui().getMissionButton()->getBoundingBox();
    EXPECT_FLOAT_EQ(top, mission.minY() - 50.0f);
    EXPECT_GT(top, bottom);
    // Both start far outside the board, so the first cell replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    for (const tagMERGETILEINFO* cell : f.openCells()) {
        const qm::Vec2 centre = f.cellWorld(cell);
        lowest = std::min(lowest, centre.y);
        highest = std::max(highest, centre.y);
        // Every open tile lies in the band, clear of the HUD's buttons.
        EXPECT_LT(centre.y, top);
        EXPECT_GT(centre.y, bottom);
    }
    // The middle is taken from the outermost tile centres, not from the average of all cells, and
    // may miss the band's middle by up to 60 units.
    EXPECT_NEAR((lowest + highest) / 2.0f, (top + bottom) / 2.0f, 60.0f);
}

}  // namespace
