/*
 * Drives a board through BoardFixture and checks how pets come onto its cells: by a direct add,
 * out of a gift box, or by a raise of the basic pet. Start positions are save strings of entries
 * joined by #, each beginning with the cell and the pet; the cell is ten times the row plus the
 * column, so 10 is (0, 1) and 12 is (2, 1). After an add, a touch or some run time, the tests
 * compare cells, popups and the text stored under SaveData. The box draw is also checked without a
 * board, as a static function of the rewards and the roll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw/ParticleSystemQuad.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::Vec2;
using qm::test::BoardFixture;
using qm::test::withTiles;

int count(const std::vector<int>& stack, int number) {
    return static_cast<int>(std::count(stack.begin(), stack.end(), number));
}

// With (0, 0), (1, 0) and (0, 1) taken, the search runs along a row before going to the next: the
// first pet lands on (2, 0), the second on (1, 1). (2, 1) is still free after both, so the full
// flag stays false.
TEST(ArrivalTest, APetGoesToTheFirstFreeOpenCellInBoardOrder) {
    // Six open cells in two rows of three; the first, second and fourth are taken.
    BoardFixture f(withTiles(0, "0!2!5#1!2!5#10!3!5"));
    ASSERT_TRUE(f.board().fnAddPet(BoardFixture::pet(1)));
    EXPECT_EQ(f.petAt(2, 0), 1);
    EXPECT_EQ(f.effects("sound/create2"), 1);
    // The add has to store the board by itself: nothing between the two calls asks for a save.
    EXPECT_EQ(f.store().getStringForKey("SaveData"), f.board().fnMergeBoardSaveString());
    ASSERT_TRUE(f.board().fnAddPet(BoardFixture::pet(1)));
    EXPECT_EQ(f.petAt(1, 1), 1);  // (0, 1) holds pet 3
    EXPECT_FALSE(f.root().getFullSlotCheck());
    // Null is refused although (2, 1) is free, so a false result does not by itself mean a full
    // board.
    EXPECT_FALSE(f.board().fnAddPet(nullptr));
}

// Looks at direct children only, and tells particle systems from the tile's other children by
// their dynamic type.
int particlesOn(const qm::Node& node) {
    const auto& children = node.getChildren();
    return static_cast<int>(std::count_if(children.begin(), children.end(), [](const qm::Node* child) {
        return dynamic_cast<const qm::ParticleSystemQuad*>(child) != nullptr;
    }));
}

TEST(ArrivalTest, TheArrivalBurstsLeaveTheTileOnceTheyAreOver) {
    BoardFixture f(withTiles(0));
    ASSERT_TRUE(f.board().fnAddPet(BoardFixture::pet(1)));
    const qm::Node& tile = *f.cell(0, 0)->tileNode;
    EXPECT_EQ(particlesOn(tile), 2);
    // Only time passes here, so the bursts must remove themselves; otherwise each arrival would
    // leave two more nodes under the tile.
    f.harness.runFor(3.0);
    EXPECT_EQ(particlesOn(tile), 0);
}

TEST(ArrivalTest, AFullBoardRefusesThePetAndSaysSo) {
    BoardFixture f(withTiles(0, "0!2!5#1!3!5#2!4!5#10!5!5#11!6!5"));
    ASSERT_TRUE(f.board().fnAddPet(BoardFixture::pet(1)));  // the last open cell in order
    EXPECT_EQ(f.petAt(2, 1), 1);
    // The flag goes up with the add that takes the last cell, not with the first refusal.
    EXPECT_TRUE(f.root().getFullSlotCheck());
    const std::string saved = f.board().fnMergeBoardSaveString();

    EXPECT_FALSE(f.board().fnAddPet(BoardFixture::pet(1)));
    EXPECT_TRUE(f.root().getFullSlotCheck());
    EXPECT_EQ(count(f.popups(), POPUP_FIELD_FULL), 1);
    // A refused pet must change no cell, so the save text taken before the call is the reference.
    EXPECT_EQ(f.board().fnMergeBoardSaveString(), saved);
}

TEST(ArrivalTest, APetNewToThePlayerOpensTheNewPetPopupOnce) {
    BoardFixture f(withTiles(0));
    tagPETDATA* pet = BoardFixture::pet(9);
    // Pet 9 has to start undiscovered, or the first add would have no reason to open the popup.
    ASSERT_FALSE(pet->discovered);
    ASSERT_TRUE(f.board().fnAddPet(pet));
    EXPECT_TRUE(pet->discovered);
    EXPECT_EQ(count(f.popups(), POPUP_NEW_PET_OPEN), 1);
    ASSERT_TRUE(f.board().fnAddPet(pet));
    EXPECT_EQ(count(f.popups(), POPUP_NEW_PET_OPEN), 1);
}

// The bounds are cumulative and exclusive: 700, 950 and 1000 give the three pets 700, 250 and 50
// of the rolls 0 to 999. Roll 700 is not below 700, so it goes to pet 6; roll 1000 is below no
// bound and yields null.
TEST(ArrivalTest, TheBoxDrawTakesTheFirstBoundAboveTheRoll) {
    const std::vector<tagPRESENT_BOX_REWORD> rewards{{static_cast<ePET_NUMBER>(5), 700},
                                                     {static_cast<ePET_NUMBER>(6), 950},
                                                     {static_cast<ePET_NUMBER>(7), 1000}};
    struct Case {
        int roll;
        int pet;  // -1: empty box
    };
    for (const Case c :
         {Case{0, 5}, Case{699, 5}, Case{700, 6}, Case{949, 6}, Case{950, 7}, Case{999, 7}, Case{1000, -1}}) {
        const tagPRESENT_BOX_REWORD* reward = GamePlayMerge::fnBoxRewardForRoll(rewards, c.roll);
        EXPECT_EQ(reward ? static_cast<int>(reward->petNumber) : -1, c.pet) << c.roll;
    }
    EXPECT_EQ(GamePlayMerge::fnBoxRewardForRoll({}, 0), nullptr);
}

// A tapped box opens, its pet is drawn from the highest discovered pet's rewards, shown in the
// upgrade popup, upgraded by two and jumps onto its cell.
TEST(ArrivalTest, AGiftBoxOpensDrawsItsPetAndThePetJumpsOut) {
    qm::test::BoardStart start = withTiles(0, "1!999!5");
    start.seed = 7;
    BoardFixture f(start);
    // Pet 6 must count as the highest discovered one, because the drawn pet is checked against its
    // rewards below; the stored maximum and the discovered flags are set to agree.
    f.store().setIntegerForKey("MaximumPet", 6);
    for (int n = 1; n <= 6; ++n) {
        BoardFixture::pet(n)->discovered = true;
    }
    tagMERGETILEINFO* box = f.cell(1, 0);
    ASSERT_TRUE(box && box->petSkeleton);

    f.harness.tap(f.cellWorld(1, 0));
    EXPECT_EQ(f.board().getOpeningBoxCell(), box);
    EXPECT_TRUE(box->busy);
    EXPECT_TRUE(f.board().getBoxOpening());
    EXPECT_EQ(f.effects("sound/giftbox"), 1);

    f.harness.runFor(3.0);
    EXPECT_EQ(f.board().getOpeningBoxCell(), nullptr);
    const int drawn = box->fnPetNumber();
    const auto& rewards = BoardFixture::pet(6)->boxRewards;
    // Any pet in the list is accepted, so the check does not depend on which one the seed leads
    // to.
    EXPECT_TRUE(std::any_of(rewards.begin(), rewards.end(), [drawn](const tagPRESENT_BOX_REWORD& r) {
        return r.petNumber == drawn;
    })) << drawn;
    EXPECT_EQ(count(f.popups(), POPUP_ANIMAL_UPGRADE), 1);
    ASSERT_TRUE(box->petSkeleton);
    EXPECT_FALSE(box->petSkeleton->isVisible());
    EXPECT_TRUE(box->busy);  // a popup is open: the busy mark stays
    // The drawn pet is stored before the upgrade: the save holds its own number here, not that
    // number plus two.
    EXPECT_NE(f.store().getStringForKey("SaveData").find("1!" + std::to_string(drawn) + "!"),
              std::string::npos);

    // The popup closes with the upgrade: n + 2, and the pet jumps in from the board's centre.
    GamePopupMgr::getShareGamePopupMgr()->fnAllClosePopup();
    f.root().fnUpgradePet(Vec2(1, 0), 0, true);
    EXPECT_EQ(box->fnPetNumber(), drawn + 2);
    ASSERT_TRUE(box->petSkeleton);
    EXPECT_TRUE(box->petSkeleton->isVisible());
    // The pet is raised to global order 1 for the jump and must be back at 0 once it has landed.
    EXPECT_FLOAT_EQ(box->petSkeleton->getGlobalZOrder(), 1.0f);
    EXPECT_TRUE(f.board().getBoxOpening());

    f.harness.runFor(1.5);
    const qm::Size tile = box->tileNode->getContentSize();
    EXPECT_FALSE(f.board().getBoxOpening());
    EXPECT_FALSE(box->busy);
    EXPECT_FLOAT_EQ(box->petSkeleton->getGlobalZOrder(), 0.0f);
    // The resting place is the middle of the tile's width and a fifth of its height up, at the
    // cell's base scale; the jump may leave no offset or scaling behind.
    EXPECT_NEAR(box->petSkeleton->getPositionX(), tile.width / 2.0f, 1e-3f);
    EXPECT_NEAR(box->petSkeleton->getPositionY(), tile.height * 0.2f, 1e-3f);
    EXPECT_NEAR(box->petSkeleton->getScale(), box->baseScale, 1e-4f);
}

// A box whose draw finds nothing empties its cell, and the cell takes drops again at once: its busy
// mark goes with the box.
TEST(ArrivalTest, AnEmptyGiftBoxLeavesItsCellFreeForDrops) {
    BoardFixture f(withTiles(0, "0!5!5#1!999!5"));
    f.store().setIntegerForKey("MaximumPet", 6);
    for (int n = 1; n <= 6; ++n) {
        BoardFixture::pet(n)->discovered = true;
    }
    BoardFixture::pet(6)->boxRewards.clear();  // the highest discovered pet draws nothing
    tagMERGETILEINFO* box = f.cell(1, 0);
    ASSERT_TRUE(box && box->petSkeleton);

    f.harness.tap(f.cellWorld(box));
    ASSERT_TRUE(box->busy);
    f.harness.runFor(3.0);
    EXPECT_EQ(f.board().getOpeningBoxCell(), nullptr);
    EXPECT_FALSE(f.board().getBoxOpening());
    EXPECT_EQ(box->pet, nullptr);
    EXPECT_TRUE(f.popups().empty());
    EXPECT_FALSE(box->busy);
    // The box must leave the save too, or loading that text would put it back on the cell.
    EXPECT_EQ(f.store().getStringForKey("SaveData").find("1!999!"), std::string::npos);

    // A drop on the emptied cell moves the pet there, without an arrival first.
    const Vec2 from = f.cellWorld(0, 0);
    const Vec2 to = f.cellWorld(box);
    f.harness.touchBegan(from);
    f.harness.touchMoved((from + to) / 2.0f);
    f.harness.touchMoved(to);
    f.harness.touchEnded(to);
    EXPECT_EQ(f.petAt(1, 0), 5);
    EXPECT_EQ(f.petAt(0, 0), -1);
    // Empty cells have no entry, so the moved pet's entry is the whole save: its cell goes from 0
    // to 1 and the rest is unchanged.
    EXPECT_EQ(f.store().getStringForKey("SaveData"), "1!5!5");
}

// With the basic pet at 4, pets 0, 1 and 3 become 4, while 4, 7 and the box, 999, keep their
// numbers.
TEST(ArrivalTest, RaisingTheBasicPetLiftsEveryLowerPetButNotBoxes) {
    BoardFixture f(withTiles(0, "0!0!5#1!1!5#2!3!5#10!4!5#11!7!5#12!999!5"));
    // The new basic number must be set first, since fnBasicPetChange takes no argument to tell it
    // the level.
    GameUserData::getShareGameUserData()->fnPetNumberUpdate(static_cast<ePET_NUMBER>(4));
    f.board().fnBasicPetChange();
    EXPECT_EQ(f.petAt(0, 0), 4);
    EXPECT_EQ(f.petAt(1, 0), 4);
    EXPECT_EQ(f.petAt(2, 0), 4);
    EXPECT_EQ(f.petAt(0, 1), 4);
    EXPECT_EQ(f.petAt(1, 1), 7);
    EXPECT_EQ(f.petAt(2, 1), 999);
}

}  // namespace
