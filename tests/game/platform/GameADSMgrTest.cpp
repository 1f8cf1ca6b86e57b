/*
 * Checks how a request for a reward ad becomes a grant, by ticking the manager by hand and
 * watching the popup stack, the recorded Java calls and the daily bonus mission. A request names a
 * popup and fills the manager's single pending slot; the fifth tick after it grants the reward and
 * sets the slot back to POPUP_NONE. The pending popup stays alive until then, even when it has
 * been closed. The manager and the popups are shared objects, so the tests that loop over cases
 * clear what the previous case left.
 */
#include "game/platform/GameADSMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::GameHarness;
using Stack = std::vector<int>;

// The records are cleared after the launch, so that calls made while the game starts are not taken
// for those of a test.
class GameADSMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.launch();
        harness_.host().clearRecords();
    }

    static GameADSMgr& ads() { return *GameADSMgr::getShareGameADSMgr(); }
    static GamePopupMgr& popups() { return *GamePopupMgr::getShareGamePopupMgr(); }
    static Stack stack() { return popups().getPopupStack(); }
    // Ticks only the manager, not the whole game, so the number of ticks since a request is exact.
    static void tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            ads().fnTick(1.0f / 60.0f);
        }
    }
    // The "reward_check" values sent so far.
    std::vector<std::string> rewardChecks() const {
        std::vector<std::string> values;
        for (const qm::JavaCall& call : harness_.host().callsTo("fnFirebaseLogJNI")) {
            // The arguments are the event's name, the parameter's name and its value. Other events
            // are skipped, and a missing or differently typed argument throws and fails the test.
            if (std::get<std::string>(call.args.at(0)) == "Reward_check") {
                EXPECT_EQ(std::get<std::string>(call.args.at(1)), "reward_check");
                values.push_back(std::get<std::string>(call.args.at(2)));
            }
        }
        return values;
    }

    GameHarness harness_;
};

TEST_F(GameADSMgrTest, GrantsOnTheFifthTickAfterTheRequestAndOnlyOnce) {
    // A second popup lies underneath to show that the grant removes only the one it was asked for.
    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOpenPopup(POPUP_ADD_FIELD);
    ASSERT_TRUE(ads().fnWatchRewardADS(POPUP_ADD_FIELD, false));
    EXPECT_EQ(ads().getPopupNumber(), POPUP_ADD_FIELD);

    tick(4);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_ADD_FIELD}));
    EXPECT_TRUE(rewardChecks().empty());

    tick(1);
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});
    EXPECT_EQ(popups().fnFindPopup(POPUP_ADD_FIELD), nullptr);
    EXPECT_EQ(rewardChecks(), std::vector<std::string>{"1"});
    EXPECT_EQ(ads().getPopupNumber(), POPUP_NONE);

    // The same popup is opened again without a request. A request left over from the first grant
    // would close it within these 20 ticks and report a second value.
    popups().fnOpenPopup(POPUP_ADD_FIELD);
    tick(20);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_ADD_FIELD}));
    EXPECT_EQ(rewardChecks().size(), 1u);
}

TEST_F(GameADSMgrTest, EachGrantedPopupReportsItsOwnRewardCheckValue) {
    struct Case {
        ePOPUP_NUMBER popup;
        // Null marks a popup whose grant sends no reward_check value at all.
        const char* value;
    };
    const Case cases[] = {
        {POPUP_ANIMAL_SHOP, "5"}, {POPUP_ANIMAL_UPGRADE, "2"},  {POPUP_ADD_FIELD, "1"},
        {POPUP_WELCOME, "6"},     {POPUP_RANDOM_BUFF, nullptr}, {POPUP_OPTION, nullptr},
    };
    for (const Case& c : cases) {
        // Each case must see only its own report, or the expected list would grow with every
        // round.
        harness_.host().clearRecords();
        ASSERT_TRUE(ads().fnWatchRewardADS(c.popup, false));
        tick(5);
        const std::vector<std::string> expected =
            c.value ? std::vector<std::string>{c.value} : std::vector<std::string>{};
        EXPECT_EQ(rewardChecks(), expected) << c.popup;
    }
}

TEST_F(GameADSMgrTest, ANewRequestReplacesThePendingOneAndRestartsTheCount) {
    popups().fnOpenPopup(POPUP_WELCOME);
    popups().fnOpenPopup(POPUP_ANIMAL_SHOP);
    ads().fnWatchRewardADS(POPUP_WELCOME, false);
    tick(3);
    ads().fnWatchRewardADS(POPUP_ANIMAL_SHOP, false);
    // Seven ticks have now passed since the first request. Had its count gone on, a grant would
    // have come on the second of these four; the new request needs its own five.
    tick(4);
    EXPECT_TRUE(rewardChecks().empty());
    tick(1);
    EXPECT_EQ(rewardChecks(), std::vector<std::string>{"5"});
    EXPECT_EQ(stack(), Stack{POPUP_WELCOME});
}

TEST_F(GameADSMgrTest, ARequestWithoutPopupIsRefusedAndLeavesThePendingOne) {
    EXPECT_FALSE(ads().fnWatchRewardADS(POPUP_NONE, false));
    EXPECT_EQ(ads().getPopupNumber(), POPUP_NONE);
    tick(10);
    EXPECT_TRUE(rewardChecks().empty());

    ads().fnWatchRewardADS(POPUP_WELCOME, false);
    tick(2);
    EXPECT_FALSE(ads().fnWatchRewardADS(POPUP_NONE, false));
    EXPECT_EQ(ads().getPopupNumber(), POPUP_WELCOME);
    // With the 2 ticks before the refusal these make 5, so the refused request did not restart the
    // count either.
    tick(3);
    EXPECT_EQ(rewardChecks(), std::vector<std::string>{"6"});
}

TEST_F(GameADSMgrTest, ThePendingPopupResistsAnUnforcedReleaseAndLeavesAtTheGrant) {
    popups().fnOpenPopup(POPUP_WELCOME);
    ads().fnWatchRewardADS(POPUP_WELCOME, false);
    tick(2);
    // The release is not forced, so the popup must stay both on the stack and findable, because
    // its grant is still due.
    popups().fnReleasePopup(POPUP_WELCOME, false, false);
    EXPECT_EQ(stack(), Stack{POPUP_WELCOME});
    EXPECT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
    tick(3);
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME), nullptr);
}

// The other popups tested here leave the stack at their grant. This one stays, though its request
// is cleared in the same way.
TEST_F(GameADSMgrTest, ThePetUpgradePopupStaysOpenAfterItsGrant) {
    popups().fnOpenPopup(POPUP_ANIMAL_UPGRADE);
    ads().fnWatchRewardADS(POPUP_ANIMAL_UPGRADE, false);
    tick(5);
    EXPECT_EQ(rewardChecks(), std::vector<std::string>{"2"});
    EXPECT_EQ(stack(), Stack{POPUP_ANIMAL_UPGRADE});
    EXPECT_NE(popups().fnFindPopup(POPUP_ANIMAL_UPGRADE), nullptr);
    EXPECT_EQ(ads().getPopupNumber(), POPUP_NONE);
}

// Replacing a request ends the wait of the old popup. If it is still on the stack, it stays open
// for the player; if it was closed and lived on only for its grant, it is freed now.
TEST_F(GameADSMgrTest, AReplacedRequestFreesItsPopupOnlyWhenItHasLeftTheStack) {
    const struct {
        bool closedFirst;
        bool survives;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        // The first case leaves its popup open, so the stack is emptied before the next one.
        popups().fnPopupDestroy();
        popups().fnOpenPopup(POPUP_WELCOME);
        ads().fnWatchRewardADS(POPUP_WELCOME, false);
        if (c.closedFirst) {
            // Hidden and off the stack, it waits for its grant.
            popups().fnClosePopup(POPUP_WELCOME);
            ASSERT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
        }
        ads().fnWatchRewardADS(POPUP_ADD_FIELD, false);
        EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME) != nullptr, c.survives) << c.closedFirst;
        EXPECT_EQ(popups().fnIsOnStack(POPUP_WELCOME), c.survives) << c.closedFirst;
        // Lets the replacing request be granted, so that none is pending when the next case
        // starts.
        tick(5);
    }
    // Asking again for the same popup replaces nothing.
    popups().fnOpenPopup(POPUP_WELCOME);
    ads().fnWatchRewardADS(POPUP_WELCOME, false);
    popups().fnClosePopup(POPUP_WELCOME);
    // The popup is already off the stack here. If this counted as a replacement, it would be freed
    // as in the second case above.
    ads().fnWatchRewardADS(POPUP_WELCOME, false);
    EXPECT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
}

TEST_F(GameADSMgrTest, EveryGrantCountsOnceForTheDailyBonusMission) {
    // Reads the progress anew at each call, so the same lambda serves before and after a grant.
    const auto bonusCount = [] {
        return qm::test::progressOfKind(GameData::getShareGameData()->fnGetDailyMissionData(),
                                        DAILY_MISSION_KIND_BONUS);
    };
    const int before = bonusCount();
    ASSERT_GE(before, 0);
    popups().fnOpenPopup(POPUP_RANDOM_BUFF);
    ads().fnWatchRewardADS(POPUP_RANDOM_BUFF, false);
    tick(4);
    EXPECT_EQ(bonusCount(), before);
    tick(1);
    EXPECT_EQ(bonusCount(), before + 1);
    // A popup gone before its grant still counts.
    ads().fnWatchRewardADS(POPUP_WELCOME, false);
    // Ten ticks are twice what a grant needs, so a second count for the same request would show
    // here.
    tick(10);
    EXPECT_EQ(bonusCount(), before + 2);
}

}  // namespace
