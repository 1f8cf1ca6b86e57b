/*
 * Drives the option popup by tapping its rows and close button, then checks what each tap changed:
 * a stored user setting, the on and off marks, the recorded audio calls, the host calls or the
 * popup stack. The fixture opens a fresh popup before each test and lets it settle. Row numbers
 * double as list positions, so the same index finds the row to tap and its marks.
 */
#include "game/popups/GamePopupOption.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "game/player/GameUserData.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::languageText;
using qm::test::PopupTest;
using qm::test::showsText;

class GamePopupOptionTest : public PopupTest {
protected:
    // GoogleTest skips the test body after a fatal failure here, so the tests use option without
    // checking it for null.
    void SetUp() override {
        popups().fnGamePopupOption();
        option = popup<GamePopupOption>(POPUP_OPTION);
        ASSERT_NE(option, nullptr);
        settle();
    }
    // The at() call throws on an index past the list instead of reading beyond it.
    qm::Widget* row(int index) const {
        return option->getList()->getItems().at(static_cast<std::size_t>(index));
    }

    GamePopupOption* option = nullptr;
};

TEST_F(GamePopupOptionTest, ListsItsFiveRowsAndTheVersion) {
    EXPECT_EQ(option->getTitleLabel()->getString(), languageText(411));
    ASSERT_EQ(option->getList()->getItems().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Titles follow the row order: row 0 shows text 412 and row 4 shows text 416.
        EXPECT_TRUE(showsText(row(i), languageText(412 + i))) << i;
        EXPECT_EQ(option->getList()->getItems()[static_cast<std::size_t>(i)]->getTag(), i);
    }
    EXPECT_TRUE(showsText(option->getBody(), "ver." + qm::Application::shared().getVersion()));
}

TEST_F(GamePopupOptionTest, EachSwitchFlipsItsSettingAndItsMarks) {
    GameUserData* user = GameUserData::getShareGameUserData();
    const struct {
        int row;
        bool (GameUserData::*setting)() const;
    } switches[] = {{GamePopupOption::ROW_MUSIC, &GameUserData::getBGM},
                    {GamePopupOption::ROW_SOUND, &GameUserData::getSound},
                    {GamePopupOption::ROW_NOTICE, &GameUserData::getNotice}};
    for (const auto& s : switches) {
        const bool before = (user->*s.setting)();
        EXPECT_EQ(option->getOnMark(s.row)->isVisible(), before) << s.row;
        EXPECT_NE(option->getOffMark(s.row)->isVisible(), before) << s.row;
        // Two taps flip the setting and then restore it, so the check holds whichever value it
        // starts with. The off mark must be the opposite of the on mark at each stage.
        for (bool expected : {!before, before}) {
            tap(row(s.row));
            EXPECT_EQ((user->*s.setting)(), expected) << s.row;
            EXPECT_EQ(option->getOnMark(s.row)->isVisible(), expected) << s.row;
            EXPECT_NE(option->getOffMark(s.row)->isVisible(), expected) << s.row;
        }
    }
    EXPECT_EQ(stack(), std::vector<int>{POPUP_OPTION});
}

TEST_F(GamePopupOptionTest, TheMusicSwitchStartsAndStopsTheMusicAtOnce) {
    const bool startsOn = GameUserData::getShareGameUserData()->getBGM();
    // The expected order depends on the starting value: with music on, the first tap stops it and
    // the second plays it.
    const qm::AudioOp first = startsOn ? qm::AudioOp::StopBackgroundMusic : qm::AudioOp::PlayBackgroundMusic;
    const qm::AudioOp second = startsOn ? qm::AudioOp::PlayBackgroundMusic : qm::AudioOp::StopBackgroundMusic;
    for (qm::AudioOp expected : {first, second}) {
        // Forgets earlier audio calls, so the count of one belongs to this tap alone.
        harness().audio().clearCalls();
        tap(row(GamePopupOption::ROW_MUSIC));
        EXPECT_EQ(harness().audio().callsOf(expected).size(), 1u);
    }
}

TEST_F(GamePopupOptionTest, ThePlayGamesRowGivesWayToThePlayGamesPopup) {
    tap(row(GamePopupOption::ROW_GOOGLE_PLAY));
    EXPECT_EQ(stack(), std::vector<int>{POPUP_GOOGLE_PLAY});
    // The option popup has already left the stack here, but the object can still be asked whether
    // it is closing.
    EXPECT_TRUE(option->getCloseAction());
}

TEST_F(GamePopupOptionTest, TheSupportRowOpensTheMail) {
    tap(row(GamePopupOption::ROW_SUPPORT));
    EXPECT_EQ(harness().hostCalls("getAdIdJNI").size(), 1u);
    EXPECT_EQ(stack(), std::vector<int>{POPUP_OPTION});
}

TEST_F(GamePopupOptionTest, TheCloseButtonCloses) {
    tap(option->getCloseBtn());
    EXPECT_TRUE(stack().empty());
}

}  // namespace
