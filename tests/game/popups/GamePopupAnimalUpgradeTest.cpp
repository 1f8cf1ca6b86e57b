/*
 * Follows a gift box from the tap through the upgrade popup to the pet on its tile. The fixture
 * opens one box and remembers its tile and the pet drawn; each test then accepts, declines or
 * interrupts the offer and checks the tile, the popup stack and the board's box-opening flag. The
 * tile holds the drawn number from the start with its pet hidden, and the higher number is written
 * when the upgrade ends. The popup leaves the stack before it is freed, and the flag drops after
 * the pet's jump, so the tests wait for these separately.
 */
#include "game/popups/GamePopupAnimalUpgrade.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/board/tagMERGETILEINFO.h"
#include "game/platform/GameADSMgr.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/NodeTouch.h"

namespace {

using qm::test::BoardFixture;
using Stack = std::vector<int>;

// Upper bound on the wait for the popup: if it never opens, SetUp fails its check instead of
// looping forever.
constexpr int kFrameLimit = 600;

// A returning player taps a gift box on the board; the upgrade popup has opened for the pet drawn
// from it and finished its opening spring.
class GamePopupAnimalUpgradeTest : public ::testing::Test {
protected:
    GamePopupAnimalUpgradeTest() : board(qm::test::noTimeAway(4, "600", 10)) {}

    void SetUp() override {
        box = board.openCells().front();
        openBox();
        ASSERT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});
        // The draw is not fixed, so tests compare with the number read here. A failed ASSERT in
        // SetUp keeps the test body from running.
        drawn = box->fnPetNumber();
        ASSERT_GE(drawn, 1);
    }

    // Needs an empty popup stack, as the wait ends at once when anything is on it. Tests call it
    // again at the end to show that the board accepts another box.
    void openBox() {
        BoardFixture::place(box, PET_NUMBER_SPECIAL_BOX);
        board.harness.tap(board.cellWorld(box));
        for (int i = 0; i < kFrameLimit && board.popups().empty(); ++i) {
            board.harness.step();
        }
        board.harness.runFor(0.6);
    }
    // Still finds the popup after it has left the stack, and returns null once it is freed. The
    // tap helpers dereference the result, so they need a living popup.
    GamePopupAnimalUpgrade* popup() const {
        return dynamic_cast<GamePopupAnimalUpgrade*>(
            GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(POPUP_ANIMAL_UPGRADE));
    }
    void tapOffer() { qm::test::tapNode(board.harness, *popup()->getOKBtn()); }
    void tapClose() { qm::test::tapNode(board.harness, *popup()->getCloseBtn()); }
    // A tile without a skeleton counts as not shown.
    bool petShown() const { return box->petSkeleton && box->petSkeleton->isVisible(); }
    // The pet's jump out of the box has ended.
    void waitForJump() { board.harness.runFor(1.5); }

    BoardFixture board;
    // Belongs to the board; the same tile is reused for every box a test opens.
    tagMERGETILEINFO* box = nullptr;
    int drawn = 0;
};

// If the box drew pet 3, the popup shows the name of 3 beside that of 5, while the tile already
// holds 3 with its skeleton hidden.
TEST_F(GamePopupAnimalUpgradeTest, ShowsTheDrawnPetHiddenOnItsTileAndOffersTheOneTwoNumbersHigher) {
    EXPECT_FALSE(petShown());
    EXPECT_TRUE(board.board().getBoxOpening());
    EXPECT_EQ(popup()->getTilePosition(), box->mapPos);
    ASSERT_NE(popup()->getCurrentAnimation(), nullptr);
    ASSERT_NE(popup()->getUpgradedAnimation(), nullptr);
    EXPECT_TRUE(popup()->getCurrentAnimation()->isVisible());
    EXPECT_FALSE(popup()->getUpgradedAnimation()->isVisible());
    GameData* data = GameData::getShareGameData();
    EXPECT_EQ(popup()->getCurrentNameLabel()->getString(),
              data->fnFindLanguageByIndex(BoardFixture::pet(drawn)->nameText));
    EXPECT_EQ(popup()->getUpgradedNameLabel()->getString(),
              data->fnFindLanguageByIndex(BoardFixture::pet(drawn + 2)->nameText));
    EXPECT_TRUE(popup()->getOfferLabel()->isVisible());
    EXPECT_FALSE(popup()->getResultLabel()->isVisible());
}

TEST_F(GamePopupAnimalUpgradeTest,
       TheOfferIsGrantedFiveFramesAfterThePressAndThePopupClosesItselfAfterTheUpgrade) {
    tapOffer();
    EXPECT_TRUE(popup()->isAnimating());
    // The frame counts pin the grant: after four frames the offer still stands, and the fifth
    // swaps it for the result text.
    board.harness.step(4);
    EXPECT_TRUE(popup()->getOKBtn()->isVisible());
    board.harness.step(1);
    EXPECT_FALSE(popup()->getOKBtn()->isVisible());
    EXPECT_FALSE(popup()->getOfferLabel()->isVisible());
    EXPECT_TRUE(popup()->getResultLabel()->isVisible());
    EXPECT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});

    board.harness.runFor(1.0);
    EXPECT_FALSE(popup()->getCurrentAnimation()->isVisible());
    EXPECT_TRUE(popup()->getUpgradedAnimation()->isVisible());
    // The popup already shows the higher pet, but the tile keeps the drawn one until the upgrade
    // ends, somewhere between 1.0 and 1.55 seconds after the grant.
    EXPECT_EQ(box->fnPetNumber(), drawn);
    EXPECT_FALSE(petShown());

    board.harness.runFor(0.55);
    EXPECT_TRUE(board.popups().empty());
    EXPECT_EQ(box->fnPetNumber(), drawn + 2);
    EXPECT_TRUE(petShown());
    // The stack was empty already; the popup itself needs this extra time to be freed.
    board.harness.runFor(0.3);
    EXPECT_EQ(popup(), nullptr);
    waitForJump();
    EXPECT_FALSE(board.board().getBoxOpening());
}

enum class DeclineBy { CloseButton, BackKey };

class UpgradeDeclineTest : public GamePopupAnimalUpgradeTest,
                           public ::testing::WithParamInterface<DeclineBy> {};

// Both ways out must do the same. The pet appears as soon as the popup leaves the stack, while the
// box-opening flag stays the business of the jump that follows.
TEST_P(UpgradeDeclineTest, RevealsTheDrawnPetUnchangedAndLetsTheNextBoxOpenThePopupAgain) {
    if (GetParam() == DeclineBy::CloseButton) {
        tapClose();
    } else {
        board.harness.backKey();
    }
    EXPECT_TRUE(board.popups().empty());
    EXPECT_EQ(box->fnPetNumber(), drawn);
    EXPECT_TRUE(petShown());
    waitForJump();
    EXPECT_FALSE(board.board().getBoxOpening());
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(box->fnPetNumber(), drawn);

    openBox();
    EXPECT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});
}

INSTANTIATE_TEST_SUITE_P(GamePopupAnimalUpgradeTest, UpgradeDeclineTest,
                         ::testing::Values(DeclineBy::CloseButton, DeclineBy::BackKey),
                         [](const ::testing::TestParamInfo<DeclineBy>& param) {
                             // GoogleTest accepts just letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return param.param == DeclineBy::CloseButton ? "CloseButton" : "BackKey";
                         });

TEST_F(GamePopupAnimalUpgradeTest, CloseAndBackKeyDoNothingFromTheOfferPressUntilTheUpgradeHasEnded) {
    tapOffer();
    tapClose();
    board.harness.backKey();
    EXPECT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});
    EXPECT_FALSE(petShown());
    // The ad manager keeps the popup's id while the request is pending and returns to POPUP_NONE
    // with the grant.
    EXPECT_EQ(GameADSMgr::getShareGameADSMgr()->getPopupNumber(), POPUP_ANIMAL_UPGRADE);
    // A second press of the offer does not ask again.
    tapOffer();

    board.harness.step(5);
    EXPECT_EQ(GameADSMgr::getShareGameADSMgr()->getPopupNumber(), POPUP_NONE);
    // The request is over, but the upgrade is still playing, so the back key has to stay without
    // effect in this phase too.
    board.harness.backKey();
    EXPECT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});
    board.harness.runFor(1.55);
    EXPECT_TRUE(board.popups().empty());
    EXPECT_EQ(box->fnPetNumber(), drawn + 2);
    board.harness.runFor(0.3);
    EXPECT_EQ(popup(), nullptr);
    waitForJump();

    openBox();
    EXPECT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});
}

enum class TakenOff { BeforeTheGrant, DuringTheUpgrade };

class UpgradeOffTheStackTest : public GamePopupAnimalUpgradeTest,
                               public ::testing::WithParamInterface<TakenOff> {};

// Nothing in the game takes the popup off the stack once its offer is pressed but closing every
// popup at once; either way the tile gets its pet exactly once and the popup is freed.
TEST_P(UpgradeOffTheStackTest, TheTileGetsItsUpgradeOnceAndThePopupIsReleased) {
    tapOffer();
    if (GetParam() == TakenOff::BeforeTheGrant) {
        // The popup is off the stack when the grant arrives five frames later, so the upgrade has
        // to finish without it being there.
        GamePopupMgr::getShareGamePopupMgr()->fnAllClosePopup();
        board.harness.step(5);
    } else {
        board.harness.step(5);
        // Late in the upgrade, close to its own end, where closing from outside and closing by
        // itself could both deliver the pet.
        board.harness.runFor(1.4);
        GamePopupMgr::getShareGamePopupMgr()->fnAllClosePopup();
    }
    EXPECT_TRUE(board.popups().empty());
    // Longer than the 1.55 seconds an upgrade may take, so one that began off the stack has ended
    // too. For a drawn 3 the tile must then hold 5: neither 3, a lost upgrade, nor 7, one applied
    // twice.
    board.harness.runFor(1.6);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(box->fnPetNumber(), drawn + 2);
    EXPECT_TRUE(petShown());
    waitForJump();
    EXPECT_FALSE(board.board().getBoxOpening());
    openBox();
    EXPECT_EQ(board.popups(), Stack{POPUP_ANIMAL_UPGRADE});
}

INSTANTIATE_TEST_SUITE_P(GamePopupAnimalUpgradeTest, UpgradeOffTheStackTest,
                         ::testing::Values(TakenOff::BeforeTheGrant, TakenOff::DuringTheUpgrade));

class UpgradeTopPetTest : public GamePopupAnimalUpgradeTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradeTopPetTest, WithoutAPetTwoNumbersHigherTheOfferEndsAsADecline) {
    const int top = GetParam();
    // The box drew one of the highest pets, which a table may have.
    BoardFixture::place(box, top);
    // Hidden again as it is after a real draw; otherwise the check for a shown pet at the end
    // would pass without the popup doing anything.
    box->petSkeleton->setVisible(false);
    popup()->fnInit(BoardFixture::pet(top), box->mapPos);
    // Counted after the first fnInit for this pet, since a popup without an upgraded pet has other
    // children than the one opened for the drawn pet. The second fnInit must replace its nodes,
    // not add to them.
    const std::size_t children = popup()->getBody()->getChildrenCount();
    popup()->fnInit(BoardFixture::pet(top), box->mapPos);
    EXPECT_EQ(popup()->getBody()->getChildrenCount(), children);
    EXPECT_EQ(popup()->getUpgradedAnimation(), nullptr);
    EXPECT_EQ(popup()->getUpgradedNameLabel(), nullptr);
    ASSERT_NE(popup()->getCurrentAnimation(), nullptr);

    // The offer can still be pressed and takes its usual time; the tile then keeps its number and
    // shows its pet, as after a decline.
    tapOffer();
    board.harness.step(5);
    board.harness.runFor(1.55);
    EXPECT_TRUE(board.popups().empty());
    EXPECT_EQ(box->fnPetNumber(), top);
    EXPECT_TRUE(petShown());
    waitForJump();
    EXPECT_FALSE(board.board().getBoxOpening());
    EXPECT_EQ(popup(), nullptr);
}

// Two numbers higher would be 31 and 32, for which there is no pet.
INSTANTIATE_TEST_SUITE_P(GamePopupAnimalUpgradeTest, UpgradeTopPetTest, ::testing::Values(29, 30));

}  // namespace
