/*
 * Opens the welcome popup with a given amount of earnings, then checks the texts it shows and that
 * closing it adds nothing further to the cash.
 */
#include "game/popups/GamePopupWelcome.h"

#include <gtest/gtest.h>

#include "game/player/GameUserData.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::languageText;
using qm::test::PopupTest;
using qm::test::showsText;

class GamePopupWelcomeTest : public PopupTest {
protected:
    GamePopupWelcome* open(const std::string& earnings) {
        popups().fnGamePopupWelcome(earnings);
        return popup<GamePopupWelcome>(POPUP_WELCOME);
    }
};

TEST_F(GamePopupWelcomeTest, ShowsTheEarningsAsCoinsBetweenItsTexts) {
    GamePopupWelcome* welcome = open("1234567");
    ASSERT_NE(welcome, nullptr);
    // Exact comparison is fine here, because 1.5 has an exact float value.
    EXPECT_EQ(welcome->getPopupOpenDelayTime(), 1.5f);
    EXPECT_EQ(welcome->getTitleLabel()->getString(), languageText(436));
    for (int text : {437, 438}) {
        EXPECT_TRUE(showsText(welcome->getBody(), languageText(text))) << text;
    }
    EXPECT_TRUE(
        showsText(welcome->getBody(), GameUserData::getShareGameUserData()->fnGetCashString("1234567")));
    EXPECT_NE(welcome->getOKBtn(), nullptr);
}

TEST_F(GamePopupWelcomeTest, ClosingKeepsOnlyWhatWasCredited) {
    GamePopupWelcome* welcome = open("1200");
    // Waits as long as the popup's open delay of 1.5 seconds before its close button is tapped.
    settle(1.5);
    tap(welcome->getCloseBtn());
    EXPECT_TRUE(stack().empty());
    harness().runFor(1.0);
    // The cash reads 600, so the 1200 handed to the opener was not added on closing.
    EXPECT_EQ(fixture.cash(), "600");
    EXPECT_EQ(popups().fnFindPopup(POPUP_WELCOME), nullptr);
}

}  // namespace
