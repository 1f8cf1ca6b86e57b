/*
 * Tests the popup manager in two layers. The first opens popups by number alone and checks the
 * rules of the stack: who takes input, what closing erases, how pending rewards and the tutorial
 * hold things back. The second opens them through their own openers on a playing board and follows
 * animation, timing, rebuilt content and the effects on cash, achievements and host calls frame by
 * frame. Stacks are listed from the lowest entry to the top, and one popup can stand in them
 * twice.
 */
#include "game/popups/GamePopupMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "game/platform/GameADSMgr.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupBase.h"
#include "game/tables/GameData.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::GameHarness;
using Stack = std::vector<int>;

class GamePopupMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.launch();
        // Set after the launch, so the launch cannot replace it. A finished tutorial is the base
        // state because the back key and closing all popups do nothing while one runs.
        GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
    }

    GamePopupMgr& popups() { return *GamePopupMgr::getShareGamePopupMgr(); }
    Stack stack() { return popups().getPopupStack(); }
    // Compares the whole path with its extension, unlike the effects helper further down, which is
    // given the path without one.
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
    // A popup that is already on top is not opened again, and the caller gets null.
    EXPECT_EQ(popups().fnOpenPopup(POPUP_GOOGLE_PLAY), nullptr);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_GOOGLE_PLAY}));

    GamePopupBase* option = popups().fnFindPopup(POPUP_OPTION);
    GamePopupBase* play = popups().fnFindPopup(POPUP_GOOGLE_PLAY);
    EXPECT_EQ(option->getPopupNumber(), POPUP_OPTION);
    EXPECT_TRUE(option->isVisible());
    // A covered popup stays visible but stops taking touches.
    EXPECT_FALSE(option->isTouchEnabled());
    EXPECT_TRUE(play->isTouchEnabled());
    EXPECT_LT(option->getLocalZOrder(), play->getLocalZOrder());

    // Opening a covered popup gives back the same object and adds a second entry; the old entry
    // stays below, so the number is on the stack twice.
    ASSERT_EQ(popups().fnOpenPopup(POPUP_OPTION), option);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_GOOGLE_PLAY, POPUP_OPTION}));
    EXPECT_TRUE(option->isTouchEnabled());
    EXPECT_FALSE(play->isTouchEnabled());
    EXPECT_GT(option->getLocalZOrder(), play->getLocalZOrder());
    // Three openings succeeded; the refused one made no sound.
    EXPECT_EQ(soundsPlayed("sound/Popup_open.ogg"), 3);
}

TEST_F(GamePopupMgrTest, ClosingErasesTheLowestEntryAndReleasesAPopupWithoutBody) {
    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOpenPopup(POPUP_MISSION);

    // This popup is not on the stack, so the call changes nothing and, as the sound count below
    // shows, stays silent.
    popups().fnClosePopup(POPUP_LEVEL_UP);
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_MISSION}));

    popups().fnClosePopup(POPUP_OPTION);
    EXPECT_EQ(stack(), Stack{POPUP_MISSION});
    // Gone without a single frame passing: there is no body to shrink, so the release follows the
    // close at once.
    EXPECT_EQ(popups().fnFindPopup(POPUP_OPTION), nullptr);
    EXPECT_EQ(soundsPlayed("sound/Popup_close.ogg"), 1);
    EXPECT_TRUE(popups().fnFindPopup(POPUP_MISSION)->isTouchEnabled());

    // A released popup is built anew on its next opening.
    ASSERT_NE(popups().fnOpenPopup(POPUP_OPTION), nullptr);
    EXPECT_EQ(stack(), (Stack{POPUP_MISSION, POPUP_OPTION}));
}

TEST_F(GamePopupMgrTest, APopupWaitingForItsRewardSurvivesItsOwnCloseUntilTheGrant) {
    popups().fnOpenPopup(POPUP_WELCOME);
    // From here the popup has a reward on its way, which changes what closing does to it.
    ASSERT_TRUE(GameADSMgr::getShareGameADSMgr()->fnWatchRewardADS(POPUP_WELCOME, false));

    popups().fnClosePopup(POPUP_WELCOME);
    EXPECT_TRUE(stack().empty());
    // The entry leaves the stack, but the object is kept hidden because the grant still has to
    // reach it.
    ASSERT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
    EXPECT_FALSE(popups().fnFindPopup(POPUP_WELCOME)->isVisible());

    // With the first flag false, a waiting popup is kept; with it true, as in the next call, the
    // popup is released in spite of the reward.
    popups().fnReleasePopup(POPUP_WELCOME, false, false);
    EXPECT_NE(popups().fnFindPopup(POPUP_WELCOME), nullptr);
    popups().fnReleasePopup(POPUP_WELCOME, true, false);
    EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME), nullptr);
}

TEST_F(GamePopupMgrTest, TheRewardGrantClosesItsPopupExceptThePetUpgrade) {
    popups().fnOpenPopup(POPUP_ANIMAL_UPGRADE);
    // The pet upgrade stays open after its reward, while the add-field popup below is closed and
    // released by the same call.
    popups().fnCompleteWatchRewardADS(POPUP_ANIMAL_UPGRADE);
    EXPECT_EQ(stack(), Stack{POPUP_ANIMAL_UPGRADE});

    popups().fnOpenPopup(POPUP_ADD_FIELD);
    popups().fnCompleteWatchRewardADS(POPUP_ADD_FIELD);
    EXPECT_EQ(stack(), Stack{POPUP_ANIMAL_UPGRADE});
    EXPECT_EQ(popups().fnFindPopup(POPUP_ADD_FIELD), nullptr);
}

TEST_F(GamePopupMgrTest, BackKeyOpensTheExitPopupOnAnEmptyStackAndClosesTheTopOtherwise) {
    // The result is false when the key opened the exit popup and true when it went to a popup on
    // the stack.
    EXPECT_FALSE(popups().fnBackKey());
    EXPECT_EQ(stack(), Stack{POPUP_EXIT});
    EXPECT_TRUE(popups().fnBackKey());
    EXPECT_TRUE(stack().empty());

    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOpenPopup(POPUP_ENCYCLOPEDIA);
    EXPECT_TRUE(popups().fnBackKey());
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});
    // Once the upper popup is closed, the one below gets its input back.
    EXPECT_TRUE(popups().fnFindPopup(POPUP_OPTION)->isTouchEnabled());
}

TEST_F(GamePopupMgrTest, BackKeyLeavesTheUpgradeAndBuffOffersToTheirOwnCloseButtons) {
    for (ePOPUP_NUMBER offer : {POPUP_ANIMAL_UPGRADE, POPUP_RANDOM_BUFF}) {
        popups().fnOpenPopup(offer);
        // The key counts as handled, yet the offer stays open. In the second round the buff offer
        // lies on top of the upgrade, which is why the last entry is compared.
        EXPECT_TRUE(popups().fnBackKey());
        EXPECT_EQ(stack().back(), offer);
    }
}

TEST_F(GamePopupMgrTest, BackKeyDoesNothingDuringTheTutorial) {
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_5);
    // During the tutorial not even the exit popup opens, and the result is false with or without a
    // popup on the stack.
    EXPECT_FALSE(popups().fnBackKey());
    EXPECT_TRUE(stack().empty());
    popups().fnOpenPopup(POPUP_TUTORIAL);
    EXPECT_FALSE(popups().fnBackKey());
    EXPECT_EQ(stack(), Stack{POPUP_TUTORIAL});
}

TEST_F(GamePopupMgrTest, AnOutsideTouchClosesOnlyTheCloseUp) {
    // An empty stack has to be accepted: the touch may come when nothing is open.
    popups().fnOutSideTocuhClose(qm::Vec2(10, 10));
    EXPECT_TRUE(stack().empty());

    popups().fnOpenPopup(POPUP_OPTION);
    popups().fnOutSideTocuhClose(qm::Vec2(10, 10));
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});

    popups().fnOpenPopup(POPUP_CLOSER_LOOK);
    popups().fnOpenPopup(POPUP_ENCYCLOPEDIA);
    popups().fnOpenPopup(POPUP_CLOSER_LOOK);
    popups().fnOutSideTocuhClose(qm::Vec2(10, 10));
    // Before the touch the stack was option, close-up, encyclopedia, close-up. Because the
    // close-up is on top it is closed, but closing erases its lowest entry, so the upper one is
    // left.
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_ENCYCLOPEDIA, POPUP_CLOSER_LOOK}));
}

TEST_F(GamePopupMgrTest, TheWelcomePopupNeedsEarnings) {
    // No earnings can come as an empty text or as "0", and neither may open the popup.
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
    // At step 9 the call is refused as a whole: both entries are still there.
    EXPECT_EQ(stack().size(), 2u);

    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
    popups().fnAllClosePopup();
    EXPECT_TRUE(stack().empty());
    // The logged count is the number of entries the call found, here the option and mission
    // popups.
    EXPECT_TRUE(qm::Log::contains("### all close popup count = 2 ###"));
    EXPECT_EQ(popups().fnFindPopup(POPUP_OPTION), nullptr);
    EXPECT_EQ(popups().fnFindPopup(POPUP_MISSION), nullptr);
}

TEST_F(GamePopupMgrTest, NumberZeroIsIgnored) {
    // Zero stands for no popup: opening gives null, and a release with the same number does
    // nothing.
    EXPECT_EQ(popups().fnOpenPopup(POPUP_NONE), nullptr);
    popups().fnReleasePopup(POPUP_NONE, true, false);
    EXPECT_TRUE(stack().empty());
}

}  // namespace

namespace {

using qm::test::PopupTest;

// The framework with the real popups of a playing board, touched where a player sees them.
class GamePopupStackTest : public PopupTest {
protected:
    long effects(const std::string& path) const { return fixture.effects(path); }
};

TEST_F(GamePopupStackTest, APopupSpringsOpenInHalfASecond) {
    popups().fnGamePopupOption();
    GamePopupBase* option = popups().fnFindPopup(POPUP_OPTION);
    ASSERT_NE(option, nullptr);
    ASSERT_NE(option->getBody(), nullptr);
    // The body starts at scale 0, while the sound and the curtain are there from the first moment.
    EXPECT_EQ(option->getBody()->getScale(), 0.0f);
    EXPECT_EQ(effects("sound/Popup_open"), 1);
    EXPECT_TRUE(option->getCurtain()->isVisible());
    // The end of each step of the spring: over, under, over, rest.
    const struct {
        // The frames add up to 12 + 6 + 6 + 6 = 30, half a second at 60 frames per second.
        int frames;
        float scale;
    } steps[] = {{12, 1.07f}, {6, 0.95f}, {6, 1.025f}, {6, 1.0f}};
    for (const auto& step : steps) {
        harness().step(step.frames);
        // The spring works relative to the screen scale: on a screen scale of 0.5, the first peak
        // of 1.07 would be 0.535.
        EXPECT_NEAR(option->getBody()->getScale(), step.scale * screenScale(), 0.01f) << step.scale;
    }
    // Checks that the spring has ended: after 30 more frames the body rests at exactly the screen
    // scale.
    harness().step(30);
    EXPECT_EQ(option->getBody()->getScale(), screenScale());
}

TEST_F(GamePopupStackTest, TheWelcomeBodyAndCurtainShowTogetherAfterOneAndAHalfSeconds) {
    popups().fnGamePopupWelcome("1200");
    GamePopupBase* welcome = popups().fnFindPopup(POPUP_WELCOME);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(effects("sound/Popup_open"), 1);
    // The popup node itself counts as visible during the wait; it is the curtain and the body's
    // scale that keep it out of sight.
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_FALSE(welcome->getCurtain()->isVisible());
    // One and a half seconds are 90 frames, so 89 stop just short of the border and the next two
    // step over it.
    harness().step(89);
    EXPECT_FALSE(welcome->getCurtain()->isVisible());
    EXPECT_EQ(welcome->getBody()->getScale(), 0.0f);
    harness().step(2);
    EXPECT_TRUE(welcome->getCurtain()->isVisible());
    EXPECT_GT(welcome->getBody()->getScale(), 0.0f);
    harness().step(30);
    EXPECT_EQ(welcome->getBody()->getScale(), screenScale());
}

TEST_F(GamePopupStackTest, AClosingPopupCannotReopenUntilItsShrinkEnds) {
    popups().fnGamePopupOption();
    settle();
    GamePopupBase* option = popups().fnFindPopup(POPUP_OPTION);
    tap(option->getCloseBtn());
    // The entry goes at the press, but the object lives on until its shrink is over.
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(option->getCloseAction());
    EXPECT_EQ(effects("sound/Popup_close"), 1);

    // While the close is running the opener is turned down and adds nothing to the stack.
    popups().fnGamePopupOption();
    EXPECT_TRUE(stack().empty());
    harness().step(14);
    ASSERT_EQ(popups().fnFindPopup(POPUP_OPTION), option);
    popups().fnGamePopupOption();
    EXPECT_TRUE(stack().empty());

    // The release falls between the 14th and the 16th frame, about a quarter of a second after the
    // press. From then on the opener builds a new popup.
    harness().step(2);
    EXPECT_EQ(popups().fnFindPopup(POPUP_OPTION), nullptr);
    popups().fnGamePopupOption();
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});
    EXPECT_FALSE(popups().fnFindPopup(POPUP_OPTION)->getCloseAction());
}

TEST_F(GamePopupStackTest, AReopenedLowerPopupRebuildsItsContentOnceAndTakesTheInput) {
    popups().fnGamePopupOption();
    auto* option = popups().fnFindPopup(POPUP_OPTION);
    // Counted at the first opening, to be compared after the popup was filled a second time.
    const std::size_t bodyChildren = option->getBody()->getChildrenCount();
    popups().fnGamePopupFieldFull();
    settle();
    popups().fnGamePopupOption();
    EXPECT_EQ(stack(), (Stack{POPUP_OPTION, POPUP_FIELD_FULL, POPUP_OPTION}));
    EXPECT_EQ(option->getList()->getItems().size(), 5u);
    // More children than before would mean that the old content was left in place under the new.
    EXPECT_EQ(option->getBody()->getChildrenCount(), bodyChildren);
    EXPECT_TRUE(option->isTouchEnabled());
    // The list has its own enabled state, which has to come back together with the popup's input.
    EXPECT_TRUE(option->getList()->isEnabled());
    EXPECT_FALSE(popups().fnFindPopup(POPUP_FIELD_FULL)->isTouchEnabled());
    EXPECT_GT(option->getLocalZOrder(), popups().fnFindPopup(POPUP_FIELD_FULL)->getLocalZOrder());
}

std::size_t nodesUnder(const qm::Node& node) {
    // Starts at 1 for the node itself, so a leaf gives 1 and a node with two leaves gives 3.
    std::size_t count = 1;
    for (const qm::Node* child : node.getChildren()) {
        count += nodesUnder(*child);
    }
    return count;
}

TEST_F(GamePopupStackTest, EveryReopenedPopupShowsItsContentOnce) {
    // Lives outside the list of openers, because the level-up one captures it by reference and
    // calls it later.
    tagLEVELDATA level{3, "50", true};
    const std::pair<ePOPUP_NUMBER, std::function<void()>> openers[] = {
        {POPUP_LEVEL_UP, [&] { popups().fnGamePopupLevelUp(&level); }},
        {POPUP_WELCOME, [&] { popups().fnGamePopupWelcome("1200"); }},
        {POPUP_ADD_FIELD, [&] { popups().fnGamePopupAddField(); }},
        {POPUP_FIELD_FULL, [&] { popups().fnGamePopupFieldFull(); }},
        {POPUP_GOOGLE_PLAY, [&] { popups().fnGamePopupGooglePlay(); }},
    };
    for (const auto& [number, open] : openers) {
        // Drops the popups of the previous case at once, without waiting for a shrink.
        popups().fnPopupDestroy();
        open();
        const std::size_t nodes = nodesUnder(*popups().fnFindPopup(number));
        // The exit popup goes on top so that the second opening reaches a covered popup; while it
        // was still on top, that opening would be refused.
        popups().fnGamePopupExit();
        open();
        EXPECT_EQ(stack(), (Stack{number, POPUP_EXIT, number}));
        EXPECT_EQ(nodesUnder(*popups().fnFindPopup(number)), nodes) << number;
    }
}

TEST_F(GamePopupStackTest, OnlyTheTopPopupsButtonsAct) {
    popups().fnGamePopupExit();
    popups().fnGamePopupFieldFull();
    settle();
    GamePopupBase* exit = popups().fnFindPopup(POPUP_EXIT);
    // The lower popup's button still hears the touch through the upper body; its handler refuses it.
    tap(exit->getNoBtn());
    EXPECT_EQ(stack(), (Stack{POPUP_EXIT, POPUP_FIELD_FULL}));
    // No press sound either: the covered popup's handler turns the touch down before it plays one.
    EXPECT_EQ(effects("sound/touch2"), 0);
    // Closing the upper popup hands the input back, so the same No button works at the next tap.
    tap(popups().fnFindPopup(POPUP_FIELD_FULL)->getOKBtn());
    EXPECT_EQ(stack(), Stack{POPUP_EXIT});
    EXPECT_TRUE(exit->isTouchEnabled());
    tap(exit->getNoBtn());
    EXPECT_TRUE(stack().empty());
}

TEST_F(GamePopupStackTest, TheBackKeyClosesTheTopPopupAndOpensTheExitPopupOnAnEmptyStack) {
    popups().fnGamePopupOption();
    settle();
    harness().backKey();
    EXPECT_TRUE(stack().empty());
    settle();
    harness().backKey();
    EXPECT_EQ(stack(), Stack{POPUP_EXIT});
    settle();
    harness().backKey();
    EXPECT_TRUE(stack().empty());
    // The back key closes the exit popup as No would; it does not end the application.
    EXPECT_TRUE(harness().hostCalls("KillApp").empty());
}

TEST_F(GamePopupStackTest, ATouchOutsideTheBodyLeavesAPopupOpen) {
    popups().fnGamePopupOption();
    settle();
    const qm::Vec2 outside = harness().designToWorld(qm::Vec2(360, 40));
    // Makes sure the chosen point really misses the body, since a tap inside it would prove
    // nothing about outside touches.
    ASSERT_FALSE(popups().fnFindPopup(POPUP_OPTION)->fnGetPopupRect().containsPoint(outside));
    harness().tap(outside);
    EXPECT_EQ(stack(), Stack{POPUP_OPTION});
    EXPECT_TRUE(popups().fnFindPopup(POPUP_OPTION)->isTouchEnabled());
}

TEST_F(GamePopupStackTest, TheGrantComesFiveDispatcherTicksAfterThePressAndReleasesThePopup) {
    popups().fnGamePopupWelcome("1200");
    // The welcome popup waits one and a half seconds before it springs open, so it needs a longer
    // settle than the others.
    settle(1.5);
    tap(popups().fnFindPopup(POPUP_WELCOME)->getOKBtn());
    harness().step(4);
    // After four ticks nothing has been paid and the popup is still on the stack.
    EXPECT_EQ(fixture.cash(), "600");
    EXPECT_EQ(stack(), Stack{POPUP_WELCOME});
    harness().step(1);
    // The fifth tick pays: 600 + 1200 = 1800.
    EXPECT_EQ(fixture.cash(), "1800");
    EXPECT_TRUE(stack().empty());
    // The grant releases the popup directly, with no shrink to wait for.
    EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME), nullptr);
}

TEST_F(GamePopupStackTest, AClosePressedBeforeTheGrantHidesThePopupAndTheGrantStillPaysOnce) {
    popups().fnGamePopupWelcome("1200");
    settle(1.5);
    GamePopupBase* welcome = popups().fnFindPopup(POPUP_WELCOME);
    tap(welcome->getOKBtn());
    // Pressed while the reward is still on its way.
    tap(welcome->getCloseBtn());
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(welcome->getCloseAction());
    harness().step(4);
    // The object must still be there although it has left the stack, because the grant is yet to
    // come.
    ASSERT_EQ(popups().fnFindPopup(POPUP_WELCOME), welcome);
    EXPECT_EQ(fixture.cash(), "600");
    harness().step(1);
    EXPECT_EQ(fixture.cash(), "1800");
    // The grant itself ends the life of the closed popup.
    EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME), nullptr);
    // Another second gives a second payment the chance to show; 3000 instead of 1800 would mean it
    // was paid twice.
    harness().runFor(1.0);
    EXPECT_EQ(fixture.cash(), "1800");
    // The finished reward leaves nothing behind that would block a new opening.
    popups().fnGamePopupWelcome("1200");
    EXPECT_EQ(stack(), Stack{POPUP_WELCOME});
}

TEST_F(GamePopupStackTest, ThePlayGamesRefreshReachesOnlyAVisiblePopup) {
    // Called with no such popup open, the refresh has nothing to update and must simply return.
    popups().fnGamePopupGooglePlayUpdate();
    popups().fnGamePopupGooglePlay();
    auto* play = popups().fnFindPopup(POPUP_GOOGLE_PLAY);
    const std::string signIn = qm::test::languageText(541);
    const std::string signOut = qm::test::languageText(542);
    EXPECT_TRUE(qm::test::showsText(play, signIn));
    GameUserData::getShareGameUserData()->setGoogleLogin(true);
    // The popup is already open, so the text has to change from 541 to 542 in place, without a new
    // opening.
    popups().fnGamePopupGooglePlayUpdate();
    EXPECT_TRUE(qm::test::showsText(play, signOut));
}

TEST_F(GamePopupStackTest, CurtainsHideAndShowOnEveryVisiblePopup) {
    popups().fnGamePopupOption();
    popups().fnGamePopupFieldFull();
    // The argument reads the other way round from the name: true hides the curtains and false
    // shows them again.
    popups().fnCurtainUse(true);
    for (int number : {POPUP_OPTION, POPUP_FIELD_FULL}) {
        EXPECT_FALSE(popups().fnFindPopup(number)->getCurtain()->isVisible()) << number;
    }
    popups().fnCurtainUse(false);
    for (int number : {POPUP_OPTION, POPUP_FIELD_FULL}) {
        EXPECT_TRUE(popups().fnFindPopup(number)->getCurtain()->isVisible()) << number;
    }
}

TEST_F(GamePopupStackTest, TheLevelUpOpenerCountsTheLevelAchievementOnlyWhenItOpens) {
    // The level achievement's count is the level reached: the opener's count brings a stale count
    // up to the player's level.
    tagACHIEVEMENTDATA* achievement = nullptr;
    for (tagACHIEVEMENTDATA* row : GameData::getShareGameData()->fnGetAchievementData()) {
        if (row->kind == ACHIEVEMENT_KIND_LEVEL) {
            achievement = row;
        }
    }
    ASSERT_NE(achievement, nullptr);
    ASSERT_NE(GameData::getShareGameData()->fnCurrentLevel(), nullptr);
    const int level = GameData::getShareGameData()->fnCurrentLevel()->level;
    ASSERT_GT(level, 0);
    // Makes the count stale on purpose, so any counting by the opener can be seen.
    achievement->count = 0;
    // A null level opens nothing, so the count stays at 0.
    popups().fnGamePopupLevelUp(nullptr);
    EXPECT_EQ(achievement->count, 0);
    tagLEVELDATA row{4, "100", false};
    popups().fnGamePopupLevelUp(&row);
    // The count follows the player's own level, not the 4 in the row handed to the popup.
    EXPECT_EQ(achievement->count, level);
    achievement->count = 0;
    popups().fnGamePopupLevelUp(&row);  // on top already: does not open, counts nothing
    EXPECT_EQ(stack(), Stack{POPUP_LEVEL_UP});
    EXPECT_EQ(achievement->count, 0);
}

TEST_F(GamePopupStackTest, TheNewPetOpenerUnlocksTheAchievementsOfEveryFifthPetAndMarksTheEncyclopedia) {
    const struct {
        int pet;
        // Pet 4 is no multiple of five, 5 and 30 each have an achievement, and 35 is a multiple
        // with no achievement to unlock.
        const char* id;
    } cases[] = {{4, nullptr}, {5, "CgkIqm0000000EAIQDg"}, {30, "CgkIqm0000000EAIQEw"}, {35, nullptr}};
    for (const auto& c : cases) {
        harness().host().clearRecords();
        // Cleared for each case, so the check at the end sees what this opening set.
        fixture.root().setEncyclopediaNewOpen(false);
        tagPETDATA pet;
        pet.number = static_cast<ePET_NUMBER>(c.pet);
        popups().fnGamePopupNewPetOpen(&pet);
        const auto calls = harness().hostCalls("fnAchievementUnlock");
        if (c.id == nullptr) {
            EXPECT_TRUE(calls.empty()) << c.pet;
        } else {
            ASSERT_EQ(calls.size(), 1u) << c.pet;
            EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), c.id);
        }
        // The mark for the encyclopedia is set in all four cases, with or without an unlock.
        EXPECT_TRUE(fixture.root().getEncyclopediaNewOpen());
        // Removes the popup before the local pet it was given goes out of scope, and lets the next
        // opening start from an empty stack.
        popups().fnPopupDestroy();
    }
}

}  // namespace
