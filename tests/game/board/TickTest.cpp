/*
 * Checks what the board does as time passes: payouts, the automatic merge countdown, the bin
 * highlight, busy marks and the idle hint. Tests set up pets, timers or an open popup, then
 * advance the board with fnTick() or with whole harness frames, and look at the state between
 * ticks. Many effects appear only at the next tick, so a step has to come between a touch or popup
 * change and its check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::Vec2;
using qm::test::BoardFixture;
using qm::test::GameHarness;
using qm::test::noTimeAway;

// A quarter is exact in binary, so repeated ticks add up without rounding drift.
constexpr float kDt = 0.25f;

// Twelve open cells, pets up to 10 discovered, no cash and no time away to credit.
class TickTest : public ::testing::Test, public BoardFixture {
protected:
    TickTest() : BoardFixture(noTimeAway(6, "0", 10)) {}

    void SetUp() override { ASSERT_NE(harness.board(), nullptr); }

    // Idle long enough for the hint.
    void idle() const { root().setNotActionTimer(5.0f); }
};

TEST_F(TickTest, DuringTheTutorialNothingPaysOrMerges) {
    place(cell(0, 0), 3);
    place(cell(1, 0), 3);
    // Less than one tick, so the first tick that counts must pay. Finding 0.1 unchanged after the
    // loop shows that the timer stood still.
    cell(0, 0)->coinTimer = 0.1f;
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_5);
    // Forty ticks make 10 s, well past both the 5 s payout and the 1 s merge countdown.
    for (int i = 0; i < 40; ++i) {
        board().fnTick(kDt);
    }
    EXPECT_EQ(cell(0, 0)->fnPetNumber(), 3);
    EXPECT_EQ(cell(1, 0)->fnPetNumber(), 3);
    EXPECT_EQ(cash(), "0");
    EXPECT_FLOAT_EQ(cell(0, 0)->coinTimer, 0.1f);
    EXPECT_LE(board().getAutoMergeCountDown(), 0.0f);

    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
    // One tick both pays and arms the countdown; it still reads the full 1.0 because the arming
    // tick doesn't count down.
    board().fnTick(kDt);
    EXPECT_NE(cash(), "0");
    EXPECT_FLOAT_EQ(board().getAutoMergeCountDown(), 1.0f);
}

TEST_F(TickTest, BinHighlightFollowsTheDrag) {
    place(cell(0, 0), 2);
    EXPECT_FLOAT_EQ(board().getBinHighlightScale(), 1.0f);
    harness.touchBegan(cellWorld(0, 0));
    harness.step();
    EXPECT_FLOAT_EQ(board().getBinHighlightScale(), 1.25f);
    harness.touchEnded(cellWorld(0, 0));
    harness.step();
    EXPECT_FLOAT_EQ(board().getBinHighlightScale(), 1.0f);
}

TEST_F(TickTest, PopupPutsTheHeldPetBackOnceOnItsFirstTick) {
    tagMERGETILEINFO* a = cell(0, 1);
    place(a, 6);
    harness.touchBegan(cellWorld(a));
    harness.touchMoved(cellWorld(a) + Vec2(80.0f, 0.0f));
    ASSERT_NE(a->petSkeleton->getPosition(), petRest(a));
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_OPTION);
    harness.step();
    EXPECT_EQ(board().getDraggedCell(), nullptr);
    EXPECT_EQ(a->petSkeleton->getPosition(), petRest(a));
    EXPECT_FLOAT_EQ(a->petSkeleton->getScale(), a->baseScale);
    // Later ticks with the popup still open leave the pets alone.
    a->petSkeleton->setPosition(Vec2(1.0f, 2.0f));
    // The odd position works as a marker: if every tick with a popup returned the pets, it would
    // be overwritten with the rest position.
    harness.step(3);
    EXPECT_EQ(a->petSkeleton->getPosition(), Vec2(1.0f, 2.0f));
}

TEST_F(TickTest, BusyMarksClearOnlyWithoutPopupOrOpeningBox) {
    tagMERGETILEINFO* a = cell(1, 1);
    place(a, 4);
    a->busy = true;
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_OPTION);
    harness.step(2);
    EXPECT_TRUE(a->busy);
    GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(POPUP_OPTION, true, false);
    harness.step();
    EXPECT_FALSE(a->busy);
}

TEST_F(TickTest, IdleHintPointsAtTheHighestPairWhileAMergeIsPending) {
    // 2, 2, 5, 5: the automatic merge takes the 2s, the hand shows the 5s.
    tagMERGETILEINFO* five1 = cell(2, 0);
    tagMERGETILEINFO* five2 = cell(1, 1);
    place(cell(0, 0), 2);
    place(five1, 5);
    place(five2, 5);
    place(cell(2, 1), 2);
    idle();
    harness.step(1, kDt);  // arms the countdown: not counting yet, no hint
    EXPECT_FALSE(board().getHintShown());
    harness.step(1, kDt);
    ASSERT_TRUE(board().getHintShown());
    qm::Sprite* hand = board().getHintHand();
    ASSERT_NE(hand, nullptr);
    const Vec2 from = five1->tileNode->getPosition();
    const Vec2 to = five2->tileNode->getPosition();
    // The countdown was armed at 1 s and about 0.25 s remains after these ticks, so the 2s are
    // still waiting while the hand is measured.
    harness.step(2, kDt);  // half way through the first stroke
    EXPECT_TRUE(hand->isVisible());
    ASSERT_NE(from.x, to.x);
    // The share of the way covered, taken from x alone; the y check then shows that the hand keeps
    // to the straight line between the tiles. The bounds are wide because only being under way
    // matters.
    const float t = (hand->getPosition().x - from.x) / (to.x - from.x);
    EXPECT_GT(t, 0.1f);
    EXPECT_LT(t, 0.9f);
    EXPECT_NEAR(hand->getPosition().y, from.y + t * (to.y - from.y), 0.5f);

    // A touch on the board makes the player active again: the hint goes at the next tick.
    harness.tap(GameHarness::designToWorld(Vec2(20.0f, 1260.0f)));
    harness.step(1, kDt);
    EXPECT_FALSE(board().getHintShown());
    EXPECT_FALSE(hand->isVisible());
}

TEST_F(TickTest, WithoutAPairNoHintShowsHoweverLongThePlayerIdles) {
    place(cell(0, 0), 2);
    place(cell(1, 0), 5);
    for (int i = 0; i < 40; ++i) {
        // Topped up before each tick, so the missing hint can only come from the missing pair and
        // not from too little idle time.
        idle();
        harness.step(1, kDt);
        ASSERT_FALSE(board().getHintShown());
        ASSERT_FALSE(board().getHintHand()->isVisible());
    }
}

}  // namespace
