#include "game/popups/GamePopupMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "game/platform/GameADSMgr.h"
#include "game/popups/GamePopupBase.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::test::GameHarness;
using Stack = std::vector<int>;

class GamePopupMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.launch();
        GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
    }

    GamePopupMgr& popups() { return *GamePopupMgr::getShareGamePopupMgr(); }
    Stack stack() { return popups().getPopupStack(); }
    long soundsPlayed(const std::string& path) {
        const auto calls = harness.audio().callsOf(qm::AudioOp::PlayEffect);
        return std::count_if(calls.begin(), calls.end(),
                             [&](const qm::AudioCall& c) { return c.path == path; });
    }

    GameHarness harness;
};

TEST_F(GamePopupMgrTest, OnlyTheTopPopupTakesInputAndAReopenedLowerPopupRisesToTheTop) {
    ASSERT_NE(popups().fnOpenPopup(POPUP_OPTION), nullptr);
    ASSERT_NE(popups().fnOpenPopup(POPUP_GOOGLE_PLAY), nullptr);
    EXPECT_EQ(popups().fnOpenPopup(POPUP_GOOGLE_PLAY), nullptr);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_GOOGLE_PLAY}));

    GamePopupBase* option = popups().fnFindPopup(POPUP_OPTION);
    GamePopupBase* play = popups().fnFindPopup(POPUP_GOOGLE_PLAY);
    EXPECT_EQ(option->getPopupNumber(), POPUP_OPTION);
    EXPECT_TRUE(option->isVisible());
    EXPECT_FALSE(option->isTouchEnabled());
    EXPECT_TRUE(play->isTouchEnabled());
    EXPECT_LT(option->getLocalZOrder(), play->getLocalZOrder());

    ASSERT_EQ(popups().fnOpenPopup(POPUP_OPTION), option);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_GOOGLE_PLAY, POPUP_OPTION}));
    EXPECT_TRUE(option->isTouchEnabled());
    EXPECT_FALSE(play->isTouchEnabled());
    EXPECT_GT(option->getLocalZOrder(), play->getLocalZOrder());
    EXPECT_EQ(soundsPlayed("sound/Popup_open.ogg"), 3);
}

TEST_F(GamePopupMgrTest, ClosingErasesTheLowestEntryAndReleasesAPopupWithoutBody) {
    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOpenPopup(POPUP_MISSION);

    popups().fnClosePopup(POPUP_LEVEL_UP);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_MISSION}));

    popups().fnClosePopup(POPUP_OPTION);
    EXPECT_EQ(stack(), Stack{POPUP_MISSION});
    EXPECT_EQ(popups().fnFindPopup(POPUP_OPTION), nullptr);
    EXPECT_EQ(soundsPlayed("sound/Popup_close.ogg"), 1);
    EXPECT_TRUE(popups().fnFindPopup(POPUP_MISSION)->isTouchEnabled());

    // A released popup is built anew on its next opening.
    ASSERT_NE(popups().fnOpenPopup(POPUP_OPTION), nullptr);
    EXPECT_EQ(stack(), (Stack{POPUP_MISSION, POPUP_OPTION}));
}

TEST_F(GamePopupMgrTest, APopupWaitingForItsRewardSurvivesItsOwnCloseUntilTheGrant) {
    popups().fnOpenPopup(POPUP_WELCOME);
    ASSERT_TRUE(GameADSMgr::getShareGameADSMgr()->fnWatchRewardADS(POPUP_WELCOME, false));

    popups().fnClosePopup(POPUP_WELCOME);
    EXPECT_TRUE(stack().empty());
    ASSERT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
    EXPECT_FALSE(popups().fnFindPopup(POPUP_WELCOME)->isVisible());

    popups().fnReleasePopup(POPUP_WELCOME, false, false);
    EXPECT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
    popups().fnReleasePopup(POPUP_WELCOME, true, false);
    EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME), nullptr);
}

TEST_F(GamePopupMgrTest, TheRewardGrantClosesItsPopupExceptThePetUpgrade) {
    popups().fnOpenPopup(POPUP_ANIMAL_UPGRADE);
    popups().fnCompleteWatchRewardADS(POPUP_ANIMAL_UPGRADE);
    EXPECT_EQ(stack(), Stack{POPUP_ANIMAL_UPGRADE});

    popups().fnOpenPopup(POPUP_ADD_FIELD);
    popups().fnCompleteWatchRewardADS(POPUP_ADD_FIELD);
    EXPECT_EQ(stack(), Stack{POPUP_ANIMAL_UPGRADE});
    EXPECT_EQ(popups().fnFindPopup(POPUP_ADD_FIELD), nullptr);
}

TEST_F(GamePopupMgrTest, BackKeyOpensTheExitPopupOnAnEmptyStackAndClosesTheTopOtherwise) {
    EXPECT_FALSE(popups().fnBackKey());
    EXPECT_EQ(stack(), Stack{POPUP_EXIT});
    EXPECT_TRUE(popups().fnBackKey());
    EXPECT_TRUE(stack().empty());

    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOpenPopup(POPUP_ENCYCLOPEDIA);
    EXPECT_TRUE(popups().fnBackKey());
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});
    EXPECT_TRUE(popups().fnFindPopup(POPUP_OPTION)->isTouchEnabled());
}

TEST_F(GamePopupMgrTest, BackKeyLeavesTheUpgradeAndBuffOffersToTheirOwnCloseButtons) {
    for (ePOPUP_NUMBER offer : {POPUP_ANIMAL_UPGRADE, POPUP_RANDOM_BUFF}) {
        popups().fnOpenPopup(offer);
        EXPECT_TRUE(popups().fnBackKey());
        EXPECT_EQ(stack().back(), offer);
    }
}

TEST_F(GamePopupMgrTest, BackKeyDoesNothingDuringTheTutorial) {
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_5);
    EXPECT_FALSE(popups().fnBackKey());
    EXPECT_TRUE(stack().empty());
    popups().fnOpenPopup(POPUP_TUTORIAL);
    EXPECT_FALSE(popups().fnBackKey());
    EXPECT_EQ(stack(), Stack{POPUP_TUTORIAL});
}

TEST_F(GamePopupMgrTest, AnOutsideTouchClosesOnlyTheCloseUp) {
    popups().fnOutSideTocuhClose(qm::Vec2(10, 10));
    EXPECT_TRUE(stack().empty());

    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOutSideTocuhClose(qm::Vec2(10, 10));
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});

    popups().fnOpenPopup(POPUP_CLOSER_LOOK);
    popups().fnOpenPopup(POPUP_ENCYCLOPEDIA);
    popups().fnOpenPopup(POPUP_CLOSER_LOOK);
    popups().fnOutSideTocuhClose(qm::Vec2(10, 10));
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_ENCYCLOPEDIA, POPUP_CLOSER_LOOK}));
}

TEST_F(GamePopupMgrTest, TheWelcomePopupNeedsEarnings) {
    popups().fnGamePopupWelcome("");
    popups().fnGamePopupWelcome("0");
    EXPECT_TRUE(stack().empty());
    popups().fnGamePopupWelcome("1200");
    EXPECT_EQ(stack(), Stack{POPUP_WELCOME});
}

TEST_F(GamePopupMgrTest, AllCloseEmptiesTheStackOnlyAfterTheTutorial) {
    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOpenPopup(POPUP_MISSION);

    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_9);
    popups().fnAllClosePopup();
    EXPECT_EQ(stack().size(), 2u);

    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
    popups().fnAllClosePopup();
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(qm::Log::contains("### all close popup count = 2 ###"));
    EXPECT_EQ(popups().fnFindPopup(POPUP_OPTION), nullptr);
    EXPECT_EQ(popups().fnFindPopup(POPUP_MISSION), nullptr);
}

TEST_F(GamePopupMgrTest, NumberZeroIsIgnored) {
    EXPECT_EQ(popups().fnOpenPopup(POPUP_NONE), nullptr);
    popups().fnReleasePopup(POPUP_NONE, true, false);
    EXPECT_TRUE(stack().empty());
}

}  // namespace
