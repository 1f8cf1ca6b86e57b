// The add-field and board-full popups.
#include <gtest/gtest.h>

#include "game/player/GameUserData.h"
#include "game/popups/GamePopupAddField.h"
#include "game/popups/GamePopupFieldFull.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::languageText;
using qm::test::PopupTest;
using qm::test::showsText;

class GamePopupFieldTest : public PopupTest {
protected:
    static int openTiles() { return GameUserData::getShareGameUserData()->getOpenTileNumber(); }
};

TEST_F(GamePopupFieldTest, TheAddFieldOfferOpensExactlyOneTileFiveFramesAfterThePress) {
    popups().fnGamePopupAddField();
    auto* addField = popup<GamePopupAddField>(POPUP_ADD_FIELD);
    ASSERT_NE(addField, nullptr);
    EXPECT_EQ(addField->getTitleLabel()->getString(), languageText(446));
    EXPECT_TRUE(showsText(addField->getBody(), languageText(447)));
    settle();
    // Counts are compared with their values before the press, so the test does not depend on how
    // many tiles the start gives.
    const int before = openTiles();
    const std::size_t cells = fixture.openCells().size();
    tap(addField->getOKBtn());
    // Four frames and then one pin the grant to the fifth frame: an earlier grant fails the first
    // check, a later one the second.
    harness().step(4);
    EXPECT_EQ(openTiles(), before);
    harness().step(1);
    EXPECT_EQ(openTiles(), before + 1);
    EXPECT_EQ(fixture.openCells().size(), cells + 1);
    EXPECT_TRUE(stack().empty());
    // Ten more frames would show a grant that repeats.
    harness().step(10);
    EXPECT_EQ(openTiles(), before + 1);
}

TEST_F(GamePopupFieldTest, ClosingTheAddFieldOfferOpensNothing) {
    popups().fnGamePopupAddField();
    settle();
    const int before = openTiles();
    tap(popups().fnFindPopup(POPUP_ADD_FIELD)->getCloseBtn());
    // A second is far longer than the five frames a grant takes, so a late one would show up here.
    harness().runFor(1.0);
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(openTiles(), before);
}

TEST_F(GamePopupFieldTest, TheBoardFullNoticeClosesWithItsOkButtonOnly) {
    popups().fnGamePopupFieldFull();
    // The second call finds the popup on top and adds no entry, so the stack holds the number
    // once.
    popups().fnGamePopupFieldFull();
    EXPECT_EQ(stack(), std::vector<int>{POPUP_FIELD_FULL});
    auto* full = popup<GamePopupFieldFull>(POPUP_FIELD_FULL);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getTitleLabel()->getString(), languageText(456));
    EXPECT_TRUE(showsText(full->getBody(), languageText(457)));
    // With the close button hidden, OK is the button the notice offers.
    EXPECT_FALSE(full->getCloseBtn()->isVisible());
    settle();
    tap(full->getOKBtn());
    EXPECT_TRUE(stack().empty());
}

}  // namespace
