// While a popup is open the top popup owns every touch: the widgets under it (the HUD, the board's
// plus tile, the popups below) neither claim, highlight, zoom nor scroll, and what the top popup
// does not take goes to its outside-touch handling. Every touch lands where a player sees the node.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupEncyclopedia.h"
#include "game/popups/GamePopupEncyclopediaItem.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupMission.h"
#include "game/tables/GameData.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/NodeTouch.h"
#include "tests/support/PopupGameFixture.h"
#include "tests/support/TutorialPlayer.h"

namespace qm::test {
namespace {

using Stack = std::vector<int>;

tagPETDATA* pet(int number) {
    return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
}

GameUIMerge& hud() {
    return *GameUIMgr::getShareGameUIMgr()->getGameUIMerge();
}

std::vector<Button*> hudButtons() {
    GameUIMerge& h = hud();
    return {h.getOptionButton(), h.getMissionButton(), h.getAutoMergeButton(),   h.getDoubleCoinButton(),
            h.getTubeButton(),   h.getPetShopButton(), h.getEncyclopediaButton()};
}

// A returning player with pets 1 to 5 discovered; the arrivals are held so the board stays still.
class TopPopupTouchTest : public ::testing::Test {
protected:
    TopPopupTouchTest() { hud().setArrivalElapsedTime(-1.0e9f); }

    GamePopupMgr& popups() { return f.popups(); }
    const Stack& stack() { return f.harness.popupStack(); }
    GamePopupEncyclopedia* encyclopedia() {
        return dynamic_cast<GamePopupEncyclopedia*>(popups().fnFindPopup(POPUP_ENCYCLOPEDIA));
    }
    // A discovered pet's row that the list shows (the list may have jumped to the last one found).
    const Node* shownRow(std::size_t skip = 0) {
        const Rect shown = encyclopedia()->getList()->getClippingRect();
        for (const auto& item : encyclopedia()->getItems()) {
            if (item->getCloserLookBtn() != nullptr && shown.containsPoint(worldCentre(item.get())) &&
                skip-- == 0) {
                return item->getCloserLookBtn();
            }
        }
        return nullptr;
    }
    // Taps a row of the open encyclopedia: the close-up opens over it.
    void openCloseUp() {
        ASSERT_NE(encyclopedia(), nullptr);
        f.press(shownRow());
        f.harness.step();
        ASSERT_EQ(stack(), (Stack{POPUP_ENCYCLOPEDIA, POPUP_CLOSER_LOOK}));
    }
    // A finger that lands at `from` and moves up by `rise` in four steps, a frame apart.
    void dragUp(Vec2 from, float rise, bool lift = true) {
        f.harness.touchBegan(from);
        for (int i = 1; i <= 4; ++i) {
            f.harness.step();
            f.harness.touchMoved(from + Vec2(0, rise * static_cast<float>(i) / 4.0f));
        }
        if (lift) {
            f.harness.touchEnded(from + Vec2(0, rise));
        }
    }

    PopupFixture f{noTimeAway(12, "600", 5)};
};

TEST_F(TopPopupTouchTest, TheCloseUpClosesOnATapOnTheEncyclopediaCloseButtonUnderItOrOnAHudButton) {
    f.press(hud().getEncyclopediaButton());
    f.settle();
    ASSERT_EQ(stack(), Stack{POPUP_ENCYCLOPEDIA});
    const struct {
        const char* what;
        std::function<const Node*()> target;
    } taps[] = {
        {"the encyclopedia's close button", [this] { return encyclopedia()->getCloseBtn(); }},
        {"the HUD's pet shop button", [] { return hud().getPetShopButton(); }},
        {"the HUD's mission button", [] { return hud().getMissionButton(); }},
        {"another row of the list", [this] { return shownRow(1); }},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.what);
        openCloseUp();
        f.press(tap.target());
        f.harness.step();
        // Only the close-up closed: the encyclopedia, the shop and the missions took no part.
        EXPECT_EQ(stack(), Stack{POPUP_ENCYCLOPEDIA});
        f.settle();
        EXPECT_EQ(stack(), Stack{POPUP_ENCYCLOPEDIA});
        EXPECT_EQ(popups().fnFindPopup(POPUP_CLOSER_LOOK), nullptr);
    }
}

TEST_F(TopPopupTouchTest, TheDailyListDoesNotMoveUnderTheNewPetPopup) {
    f.press(hud().getMissionButton());
    f.settle();
    ASSERT_EQ(stack(), Stack{POPUP_MISSION});
    auto* missions = dynamic_cast<GamePopupMission*>(popups().fnFindPopup(POPUP_MISSION));
    ASSERT_NE(missions, nullptr);
    ListView* daily = missions->getDailyList();
    ASSERT_NE(daily, nullptr);
    const Vec2 onTheList = worldCentre(daily);
    const Vec2 rest = daily->getInnerContainerPosition();

    // On top, the list follows the finger.
    dragUp(onTheList, 120, false);
    EXPECT_NE(daily->getInnerContainerPosition(), rest);
    f.harness.touchEnded(onTheList + Vec2(0, 120));
    f.settle();
    daily->jumpToTop();
    const Vec2 top = daily->getInnerContainerPosition();

    // A new pet is announced over the missions: both of its lists are switched off.
    popups().fnGamePopupNewPetOpen(pet(6));
    f.settle();
    ASSERT_EQ(stack(), (Stack{POPUP_MISSION, POPUP_NEW_PET_OPEN}));
    EXPECT_FALSE(daily->isEnabled());
    EXPECT_FALSE(missions->getAchievementList()->isEnabled());
    dragUp(onTheList, 120);
    EXPECT_EQ(daily->getInnerContainerPosition(), top);
    f.settle();
    EXPECT_EQ(daily->getInnerContainerPosition(), top);

    // Closed again, the missions' lists scroll; one that opens during a drag stops the list at once.
    f.press(popups().fnFindPopup(POPUP_NEW_PET_OPEN)->getOKBtn());
    f.settle();
    ASSERT_EQ(stack(), Stack{POPUP_MISSION});
    EXPECT_TRUE(daily->isEnabled());
    EXPECT_TRUE(missions->getAchievementList()->isEnabled());
    dragUp(onTheList, 60, false);
    const Vec2 held = daily->getInnerContainerPosition();
    EXPECT_NE(held, top);
    popups().fnGamePopupNewPetOpen(pet(7));
    for (int i = 1; i <= 4; ++i) {
        f.harness.touchMoved(onTheList + Vec2(0, 60.0f + 40.0f * static_cast<float>(i)));
    }
    EXPECT_EQ(daily->getInnerContainerPosition(), held);
    f.harness.touchEnded(onTheList + Vec2(0, 220));
    EXPECT_EQ(daily->getInnerContainerPosition(), held);
}

TEST_F(TopPopupTouchTest, NoHudButtonZoomsUnderAnyOpenPopup) {
    const struct {
        const char* name;
        int number;
        std::function<void()> open;
    } openers[] = {
        {"pet shop", POPUP_ANIMAL_SHOP, [this] { popups().fnGamePopupAnimalShop(); }},
        {"encyclopedia", POPUP_ENCYCLOPEDIA, [this] { popups().fnGamePopupEncyclopedia(); }},
        {"new pet", POPUP_NEW_PET_OPEN, [this] { popups().fnGamePopupNewPetOpen(pet(6)); }},
        {"add field", POPUP_ADD_FIELD, [this] { popups().fnGamePopupAddField(); }},
        {"field full", POPUP_FIELD_FULL, [this] { popups().fnGamePopupFieldFull(); }},
        {"options", POPUP_OPTION, [this] { popups().fnGamePopupOption(); }},
        {"Play Games", POPUP_GOOGLE_PLAY, [this] { popups().fnGamePopupGooglePlay(); }},
        {"missions", POPUP_MISSION, [this] { popups().fnGamePopupMission(MISSION_OPEN_DAILY); }},
        {"close-up", POPUP_CLOSER_LOOK, [this] { popups().fnGamePopupCloserLook(pet(1)); }},
        {"exit", POPUP_EXIT, [this] { popups().fnGamePopupExit(); }},
    };
    for (const auto& opener : openers) {
        for (Button* button : hudButtons()) {
            SCOPED_TRACE(::testing::Message() << opener.name << " over the button at "
                                              << worldCentre(button).x << ", " << worldCentre(button).y);
            if (stack() != Stack{opener.number}) {
                f.settle();
                opener.open();
                f.settle();
                ASSERT_EQ(stack(), Stack{opener.number});
            }
            ASSERT_NE(button->getVirtualRenderer(), nullptr);
            const float rest = button->getVirtualRenderer()->getScaleX();
            f.harness.touchBegan(worldCentre(button));
            f.harness.step(2);
            EXPECT_FALSE(button->isHighlighted());
            EXPECT_FLOAT_EQ(button->getVirtualRenderer()->getScaleX(), rest);
            f.harness.touchEnded(worldCentre(button));
            f.harness.step();
        }
        f.settle();
        while (!stack().empty()) {
            f.harness.backKey();
            f.settle();
        }
    }
}

TEST_F(TopPopupTouchTest, ACancelledTubePressLeavesThePetAtItsRestingScale) {
    Button* tube = hud().getTubeButton();
    const Sprite* picture = hud().getPetPicture();
    ASSERT_NE(picture, nullptr);
    const float resting = picture->getScaleX();
    const float arrival = hud().getArrivalElapsedTime();
    const Vec2 onTheTube = worldCentre(tube);
    const Vec2 faraway = GameHarness::designToWorld(Vec2(360, 700));

    // The finger slides off the button before it lets go.
    f.harness.touchBegan(onTheTube);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.88f);
    f.harness.touchMoved(faraway);
    f.harness.touchEnded(faraway);
    EXPECT_FLOAT_EQ(picture->getScaleX(), resting);
    EXPECT_FALSE(tube->isHighlighted());

    // A popup opens while the finger is down: the press is taken from the tube.
    f.harness.touchBegan(onTheTube);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.88f);
    popups().fnGamePopupNewPetOpen(pet(6));
    f.harness.touchMoved(onTheTube + Vec2(0, 2));
    EXPECT_FLOAT_EQ(picture->getScaleX(), resting);
    EXPECT_FALSE(tube->isHighlighted());
    f.harness.touchEnded(onTheTube + Vec2(0, 2));
    f.harness.step();
    EXPECT_FLOAT_EQ(picture->getScaleX(), resting);
    EXPECT_FLOAT_EQ(hud().getArrivalElapsedTime(), arrival);
    EXPECT_EQ(stack(), Stack{POPUP_NEW_PET_OPEN});
}

// A fresh install: the tutorial's "touch anywhere" steps move on from a tap on the board's plus
// tile, which lies under the tutorial popup.
TEST(TopPopupTutorialTouchTest, EachTouchAnywhereStepMovesOnFromATapOnThePlusTile) {
    GameHarness harness;
    TutorialPlayer player(harness);
    harness.bootToTitle();
    const struct {
        eTUTORIAL_NUM step;
        eTUTORIAL_NUM next;
    } steps[] = {{TUTORIAL_STEP_5, TUTORIAL_STEP_6},
                 {TUTORIAL_STEP_7, TUTORIAL_STEP_8},
                 {TUTORIAL_STEP_15, TUTORIAL_FINISH}};
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << s.step);
        ASSERT_TRUE(player.playUntil(s.step));
        ASSERT_TRUE(player.waitFor([&harness] { return harness.popupStack() == Stack{POPUP_TUTORIAL}; }));
        harness.runFor(0.6);
        const Button* plus = nullptr;
        for (const auto& cell : harness.board()->getTileInfoList()) {
            plus = cell->plusButton ? cell->plusButton.get() : plus;
        }
        ASSERT_NE(plus, nullptr);
        ASSERT_TRUE(plus->isEnabled());
        tapNode(harness, *plus);
        harness.step();
        EXPECT_EQ(TutorialPlayer::step(), s.next);
        EXPECT_NE(harness.popupStack(), Stack{POPUP_ADD_FIELD});
    }
}

}  // namespace
}  // namespace qm::test
