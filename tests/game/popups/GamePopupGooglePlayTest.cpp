/*
 * Opens the Play Games popup once signed out and once signed in, and checks row texts, colours and
 * what a tap on each row sends to the host. The sign-in flag in the user data drives both the look
 * and the behaviour, so it is set before the popup is opened. Host records are cleared after the
 * opening, so the counts come from the taps alone.
 */
#include "game/popups/GamePopupGooglePlay.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/player/GameUserData.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::languageText;
using qm::test::PopupTest;

class GamePopupGooglePlayTest : public PopupTest {
protected:
    GamePopupGooglePlay* open(bool signedIn) {
        GameUserData::getShareGameUserData()->setGoogleLogin(signedIn);
        popups().fnGamePopupGooglePlay();
        settle();
        harness().host().clearRecords();
        return popup<GamePopupGooglePlay>(POPUP_GOOGLE_PLAY);
    }
    static qm::Widget* row(GamePopupGooglePlay* play, int index) {
        // An index outside the list throws instead of reading past its end.
        return play->getList()->getItems().at(static_cast<std::size_t>(index));
    }
};

TEST_F(GamePopupGooglePlayTest, RowsShowTheSignInStateAndReachTheHostOnlyWhenSignedIn) {
    const struct {
        bool signedIn;
        int loginText;
        qm::Color3B iconColour;
        qm::Color4B serviceColour;
        std::size_t serviceCalls;
    } cases[] = {{false, 541, {56, 177, 101}, {217, 220, 221, 255}, 0},
                 {true, 542, {196, 57, 56}, {51, 51, 51, 255}, 1}};
    for (const auto& c : cases) {
        GamePopupGooglePlay* play = open(c.signedIn);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->getTitleLabel()->getString(), languageText(540));
        EXPECT_EQ(play->getRowLabel(0)->getString(), languageText(c.loginText));
        EXPECT_EQ(play->getRowLabel(1)->getString(), languageText(543));
        EXPECT_EQ(play->getRowLabel(2)->getString(), languageText(544));
        EXPECT_EQ(play->getLoginIcon()->getColor(), c.iconColour);
        for (int service : {1, 2}) {
            EXPECT_EQ(play->getRowLabel(service)->getTextColor(), c.serviceColour) << c.signedIn;
        }

        tap(row(play, 1));
        tap(row(play, 2));
        // Signed out, the taps on rows 1 and 2 send nothing; signed in, each sends one call.
        EXPECT_EQ(harness().hostCalls("fnAchievementShow").size(), c.serviceCalls) << c.signedIn;
        EXPECT_EQ(harness().hostCalls("fnLeaderboardShow").size(), c.serviceCalls) << c.signedIn;
        EXPECT_TRUE(qm::Log::contains(c.signedIn ? "### Achievement Btn Clear Login In ###"
                                                 : "### Achievement Btn Clear Login false ###"));
        // Row 2 logs its press even when signed out, so the tap did arrive and was turned down
        // later.
        EXPECT_TRUE(qm::Log::contains("### GamePopupGooglePlay::CBBtn = 2 ###"));

        tap(row(play, 0));
        const auto login = harness().hostCalls("fnGoogleLogInOutJNI");
        ASSERT_EQ(login.size(), 1u);
        // The argument is the state asked for, not the present one: true when signed out, false
        // when signed in.
        EXPECT_EQ(std::get<bool>(login[0].args.at(0)), !c.signedIn);

        tap(play->getCloseBtn());
        EXPECT_TRUE(stack().empty());
        settle();
    }
}

}  // namespace
