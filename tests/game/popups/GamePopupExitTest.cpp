/*
 * Opens the exit popup, checks its texts and presses its buttons one after the other. The answer
 * is read from two places: the popup stack, which must be empty after any of the presses, and the
 * recorded KillApp calls, which only Yes may add.
 */
#include "game/popups/GamePopupExit.h"

#include <gtest/gtest.h>

#include "tests/support/PopupFixture.h"

namespace {

using qm::test::languageText;
using qm::test::PopupTest;
using qm::test::showsText;

class GamePopupExitTest : public PopupTest {
protected:
    GamePopupExit* open() {
        popups().fnGamePopupExit();
        settle();
        return popup<GamePopupExit>(POPUP_EXIT);
    }
};

TEST_F(GamePopupExitTest, AsksWithNoAndYes) {
    GamePopupExit* exit = open();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getTitleLabel()->getString(), languageText(676));
    EXPECT_TRUE(showsText(exit->getBody(), languageText(677)));
    EXPECT_EQ(exit->getNoBtn()->getTitleText(), languageText(678));
    EXPECT_EQ(exit->getYesBtn()->getTitleText(), languageText(679));
}

TEST_F(GamePopupExitTest, NoAndCloseOnlyCloseAndYesEndsTheApplication) {
    const struct {
        // A pointer to the getter lets one loop press three different buttons.
        qm::Button* (GamePopupBase::*button)() const;
        std::size_t kills;
    } cases[] = {
        {&GamePopupBase::getNoBtn, 0}, {&GamePopupBase::getCloseBtn, 0}, {&GamePopupBase::getYesBtn, 1}};
    for (const auto& c : cases) {
        // Without clearing, calls from an earlier case would count towards the next one.
        harness().host().clearRecords();
        GamePopupExit* exit = open();
        ASSERT_NE(exit, nullptr);
        tap((exit->*c.button)());
        EXPECT_TRUE(stack().empty());
        EXPECT_EQ(harness().hostCalls("KillApp").size(), c.kills);
        settle();
    }
}

}  // namespace
