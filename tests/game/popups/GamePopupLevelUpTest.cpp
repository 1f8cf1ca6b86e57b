/*
 * Opens the level-up popup with hand-made level rows and checks its content, its layout and when
 * it may close. The level's slot flag decides whether the board holds a tile beside the star. The
 * layout test turns nodes into boxes and compares their edges, and the last test moves the
 * tutorial step to see the OK button refuse.
 */
#include "game/popups/GamePopupLevelUp.h"

#include <gtest/gtest.h>

#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::languageText;
using qm::test::PopupTest;
using qm::test::showsText;

class GamePopupLevelUpTest : public PopupTest {
protected:
    GamePopupLevelUp* open(tagLEVELDATA& level) {
        popups().fnGamePopupLevelUp(&level);
        return popup<GamePopupLevelUp>(POPUP_LEVEL_UP);
    }
    // The level board: the body's child that holds the star.
    static qm::Node* levelBoard(GamePopupBase* popup) {
        // Finds the board by the text of the star, so it works for level 7, which the tests in
        // this class use; for another level it returns null.
        for (qm::Node* child : popup->getBody()->getChildren()) {
            if (showsText(child, "7")) {
                return child;
            }
        }
        return nullptr;
    }
};

TEST_F(GamePopupLevelUpTest, ShowsTheLevelOnTheStarAndTheTileOnlyForALevelThatOpensOne) {
    const struct {
        bool addslot;
        std::size_t boardChildren;
        float starX;
    } cases[] = {{true, 2, 114}, {false, 1, -1}};
    for (const auto& c : cases) {
        tagLEVELDATA level{7, "500", c.addslot};
        GamePopupLevelUp* levelUp = open(level);
        ASSERT_NE(levelUp, nullptr);
        EXPECT_EQ(levelUp->getTitleLabel()->getString(), languageText(451));
        EXPECT_TRUE(showsText(levelUp->getBody(), languageText(452)));
        EXPECT_FALSE(levelUp->getCloseBtn()->isVisible());
        qm::Node* board = levelBoard(levelUp);
        ASSERT_NE(board, nullptr) << c.addslot;
        ASSERT_EQ(board->getChildrenCount(), c.boardChildren) << c.addslot;
        const float starX = c.starX < 0 ? board->getContentSize().width / 2 : c.starX;
        bool starFound = false;
        for (const qm::Node* child : board->getChildren()) {
            if (showsText(child, "7")) {
                EXPECT_FLOAT_EQ(child->getPosition().x, starX) << c.addslot;
                starFound = true;
            } else {
                // A child without the level text is the tile, which stands at 308, to the right of
                // the star at 114.
                EXPECT_FLOAT_EQ(child->getPosition().x, 308) << c.addslot;
            }
        }
        EXPECT_TRUE(starFound);
        settle();
        tap(levelUp->getOKBtn());
        EXPECT_TRUE(stack().empty()) << c.addslot;
        // The shrink has to end here, or the next case's opening would be refused.
        settle();
    }
    // One sound for each of the two cases.
    EXPECT_EQ(fixture.effects("sound/new"), 2);
}

// The node's box in its parent's coordinates.
qm::Rect boxOf(const qm::Node* node) {
    // The position marks the anchor, so the scaled size times the anchor is taken off to reach the
    // lower left corner. With width 100, scale 0.5, anchor 0.5 and x 80, the box starts at 80 - 25
    // = 55 and is 50 wide. Rotation is not considered.
    const qm::Size size = node->getContentSize();
    const float width = size.width * node->getScaleX();
    const float height = size.height * node->getScaleY();
    const qm::Vec2 anchor = node->getAnchorPoint();
    const qm::Vec2 position = node->getPosition();
    return qm::Rect(position.x - anchor.x * width, position.y - anchor.y * height, width, height);
}

TEST_F(GamePopupLevelUpTest, TheBoardFitsBetweenTheRibbonAndTheTextAndTheTextFitsTheBody) {
    tagLEVELDATA level{7, "500", true};
    // No settle is needed: the boxes are in the body's own coordinates, which its opening scale
    // does not change.
    GamePopupLevelUp* levelUp = open(level);
    ASSERT_NE(levelUp, nullptr);
    const qm::Node* board = levelBoard(levelUp);
    ASSERT_NE(board, nullptr);
    const qm::Node* text = nullptr;
    for (const qm::Node* child : levelUp->getBody()->getChildren()) {
        if (const auto* label = dynamic_cast<const qm::Label*>(child);
            label != nullptr && label->getString() == languageText(452)) {
            text = label;
        }
    }
    ASSERT_NE(text, nullptr);
    const float width = levelUp->getBody()->getContentSize().width;
    const qm::Rect boardBox = boxOf(board);
    const qm::Rect textBox = boxOf(text);
    // Y grows upwards, so the board's top edge must not pass the ribbon's lower edge, and its
    // bottom edge must not drop below the text's top.
    EXPECT_LE(boardBox.maxY(), boxOf(levelUp->getRibbon()).minY());
    EXPECT_GE(boardBox.minY(), textBox.maxY());
    for (const qm::Rect& box : {boardBox, textBox}) {
        EXPECT_GE(box.minX(), 0.0f);
        EXPECT_LE(box.maxX(), width);
    }
    // The tile beside the star stays on the board.
    for (const qm::Node* child : board->getChildren()) {
        // These boxes are in the board's coordinates, so they are held against its content size,
        // starting from 0.
        const qm::Rect box = boxOf(child);
        EXPECT_GE(box.minX(), 0.0f);
        EXPECT_LE(box.maxX(), board->getContentSize().width);
        EXPECT_GE(box.minY(), 0.0f);
        EXPECT_LE(box.maxY(), board->getContentSize().height);
    }
}

TEST_F(GamePopupLevelUpTest, TheOkButtonClosesOnlyAfterTheTutorial) {
    tagLEVELDATA level{7, "500", false};
    GamePopupLevelUp* levelUp = open(level);
    settle();
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_9);
    tap(levelUp->getOKBtn());
    // At step 9 the press changes nothing and the popup stays on the stack.
    EXPECT_EQ(stack(), std::vector<int>{POPUP_LEVEL_UP});
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
    // The second close goes through the back key, once the tutorial is finished.
    harness().backKey();
    EXPECT_TRUE(stack().empty());
}

}  // namespace
