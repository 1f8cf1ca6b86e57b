/*
 * Drives the tutorial's message popup through a booted game and checks when it shows, when a touch
 * moves the tutorial on and when the popup object is released. The tests put the tutorial manager
 * at a step, fetch the popup through the popup manager, send touches, and then read the step
 * number, the popup stack and the stored setting. Both managers are shared objects, so SetUp boots
 * the harness before a test body reaches for them.
 */
#include "game/popups/GamePopupTutorial.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"

namespace {

using qm::test::GameHarness;
using Stack = std::vector<int>;

// A fresh player whose tutorial has just begun; tests move it to the step they need.
class GamePopupTutorialTest : public ::testing::Test {
protected:
    void SetUp() override { harness.bootToPlay(); }

    static GameTutorialMgr& tutorial() { return *GameTutorialMgr::getShareGameTutorialMgr(); }
    static GamePopupMgr& popups() { return *GamePopupMgr::getShareGamePopupMgr(); }
    // Gives null when no tutorial popup is registered, so a test also uses it to see that the
    // message is gone.
    static GamePopupTutorial* message() {
        return dynamic_cast<GamePopupTutorial*>(popups().fnFindPopup(POPUP_TUTORIAL));
    }
    // Enters a step as the step before it would.
    static void enter(eTUTORIAL_NUM step) {
        // The number is first put one below the target, so fnTutorialSetting sees a plain advance:
        // entering TUTORIAL_STEP_7 sets the value before it and then asks for step 7.
        tutorial().setTutorialNum(static_cast<eTUTORIAL_NUM>(step - 1));
        tutorial().fnTutorialSetting(step);
    }

    GameHarness harness;
};

TEST_F(GamePopupTutorialTest, EachMessageStepSaysItsTextAndATouchAnywhereMovesOn) {
    struct Case {
        eTUTORIAL_NUM step;
        int text;
        qm::Vec2 touch;
        eTUTORIAL_NUM next;
    };
    // The corner at the origin, the middle of the picture and the far corner of the screen.
    const qm::Vec2 top = GameHarness::designToWorld(qm::Vec2(720, 1280));
    // The point (-1, -1) is a marker, not a position: the picture's centre is known only once its
    // popup exists.
    for (const Case& c : {Case{TUTORIAL_STEP_5, 669, qm::Vec2(0, 0), TUTORIAL_STEP_6},
                          Case{TUTORIAL_STEP_7, 670, qm::Vec2(-1, -1), TUTORIAL_STEP_8},
                          Case{TUTORIAL_STEP_15, 674, top, TUTORIAL_FINISH}}) {
        SCOPED_TRACE(c.step);
        enter(c.step);
        ASSERT_EQ(popups().getPopupStack(), Stack{POPUP_TUTORIAL});
        GamePopupTutorial* popup = message();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getPet(), nullptr);
        const GameTutorialSpeech& speech = popup->getSpeech();
        ASSERT_NE(speech.text, nullptr);
        EXPECT_EQ(speech.text->getString(), GameData::getShareGameData()->fnFindLanguageByIndex(c.text));
        EXPECT_LE(speech.text->getBoundingBox().size.width, speech.bubble->getContentSize().width);
        EXPECT_FALSE(speech.bubble->isVisible());
        // The bubble starts hidden and must be fully opaque within 0.7 seconds, before the tap
        // closes the popup.
        harness.runFor(0.7);
        EXPECT_TRUE(speech.bubble->isVisible());
        EXPECT_EQ(speech.bubble->getOpacity(), 255);

        harness.tap(c.touch == qm::Vec2(-1, -1) ? qm::test::worldCentre(popup->getShore()) : c.touch);
        EXPECT_EQ(tutorial().getTutorialNum(), c.next);
        EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), static_cast<int>(c.next));
        EXPECT_TRUE(popups().getPopupStack().empty());
        // The cases share one booted game, so what this step started gets time to run before the
        // next case enters its own.
        harness.runFor(2.0);
    }
}

TEST_F(GamePopupTutorialTest, TheClosedMessageIsFreedOnlyOnTheManagersNextTick) {
    enter(TUTORIAL_STEP_7);
    // The test's own reference keeps the popup alive after the manager lets go, so its count can
    // still be read.
    const qm::RefPtr<GamePopupTutorial> held{message()};
    ASSERT_TRUE(held);
    const int ownRefs = 1;
    held->CBNextTutorialBtn(nullptr, qm::TouchEventType::ENDED);
    EXPECT_EQ(tutorial().getTutorialNum(), TUTORIAL_STEP_8);
    EXPECT_EQ(message(), nullptr);
    // The lookup no longer finds the popup, yet something besides the test still holds it until
    // the next step.
    EXPECT_GT(held->referenceCount(), ownRefs);
    harness.step();
    EXPECT_EQ(held->referenceCount(), ownRefs);
}

TEST_F(GamePopupTutorialTest, OnlyAnEndedTouchAtAMessageStepMovesOn) {
    enter(TUTORIAL_STEP_5);
    for (qm::TouchEventType type :
         {qm::TouchEventType::BEGAN, qm::TouchEventType::MOVED, qm::TouchEventType::CANCELED}) {
        message()->CBNextTutorialBtn(nullptr, type);
    }
    EXPECT_EQ(tutorial().getTutorialNum(), TUTORIAL_STEP_5);
    EXPECT_EQ(popups().getPopupStack(), Stack{POPUP_TUTORIAL});

    // At a step without a message the popup keeps what it shows and a touch changes nothing.
    qm::Node* shore = message()->getShore();
    // Changes the number without fnTutorialSetting, so the message of step 5 stays open under a
    // step that has none.
    tutorial().setTutorialNum(TUTORIAL_STEP_9);
    popups().fnGamePopupTutorial();
    EXPECT_EQ(message()->getShore(), shore);
    harness.tap(qm::Vec2(10, 10));
    EXPECT_EQ(tutorial().getTutorialNum(), TUTORIAL_STEP_9);
    EXPECT_EQ(popups().getPopupStack(), Stack{POPUP_TUTORIAL});
}

}  // namespace
