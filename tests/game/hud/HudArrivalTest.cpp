// The arrival gauge on the tube button, the tube button itself, and a sale on the bin.
#include <gtest/gtest.h>

#include <string>

#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using qm::Vec2;
using qm::test::HudFixture;
using qm::test::kHudDt;

// Returns -1 when the table has no mission of the kind. The table is shared, so the tests compare
// against a count taken beforehand instead of expecting a fixed number.
int dailyCount(eDAILY_MISSION_KIND kind) {
    for (const tagDAILYMISSION* mission : GameData::getShareGameData()->fnGetDailyMissionData()) {
        if (mission->kind == kind) {
            return mission->count;
        }
    }
    return -1;
}

// Frames are four per second of the effective period. The faster-arrivals buff halves the period
// in whole seconds, so 9 becomes 4 and takes 16 frames, and the result is kept at 1 second or
// more.
struct ArrivalCase {
    const char* name;
    int arriving;  // the pet shown on the tube button
    int period;    // its arrival period, as the table would hold it
    bool fasterArrivals;
    int frames;  // quarter-second frames to the arrival
};

class HudArrivalPeriodTest : public ::testing::TestWithParam<ArrivalCase> {};

// Checks both sides of the boundary: one frame short nothing has arrived, and the next frame
// brings the pet, counts it for the daily mission and starts the time again from 0.
TEST_P(HudArrivalPeriodTest, APetArrivesOnTheFirstFrameThePeriodIsFull) {
    const ArrivalCase& c = GetParam();
    HudFixture f;
    tagPETDATA* row = HudFixture::pet(c.arriving);
    // The row lives in the shared table, so its own period is kept here and put back at the end
    // for the tests that follow.
    const int tablePeriod = row->arrivalPeriod;
    row->arrivalPeriod = c.period;
    f.ui().fnAnimalGageCreate(static_cast<ePET_NUMBER>(c.arriving));
    if (c.fasterArrivals) {
        // 1000 s outlasts the longest case, so the buff cannot run out during the wait.
        f.root().setAutoCreateTimeDecease(1000.0f);
    }
    const int arrivalsBefore = dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL);

    f.step(c.frames - 1);
    EXPECT_EQ(f.petsOnBoard(), 0);
    EXPECT_LT(f.ui().getPetGauge()->getPercentage(), 100.0f);
    // The countdown rounds up: with a quarter second left it still shows "1", not "0".
    EXPECT_EQ(f.ui().getCountdownLabel()->getString(), "1");
    f.step();
    EXPECT_EQ(f.petsOnBoard(), 1);
    EXPECT_EQ(f.petAt(0, 0), c.arriving);
    EXPECT_EQ(dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL), arrivalsBefore + 1);
    EXPECT_EQ(f.ui().getArrivalElapsedTime(), 0.0f);
    ASSERT_NE(f.ui().getArrivalPetRow(), nullptr);
    row->arrivalPeriod = tablePeriod;
}

INSTANTIATE_TEST_SUITE_P(Periods, HudArrivalPeriodTest,
                         ::testing::Values(ArrivalCase{"TenSeconds", 1, 10, false, 40},
                                           ArrivalCase{"HalvedToFive", 1, 10, true, 20},
                                           ArrivalCase{"NineHalvedToFour", 1, 9, true, 16},
                                           ArrivalCase{"GiftBoxFifteen", 999, 15, false, 60},
                                           // A period of 0, or one halved to 0, still takes a second.
                                           ArrivalCase{"ZeroTakesOneSecond", 1, 0, false, 4},
                                           ArrivalCase{"OneHalvedKeepsOneSecond", 1, 1, true, 4}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& param) { return param.param.name; });

TEST(HudArrivalTest, TheCountdownShowsTheSecondsLeftAndTheNextPetIsDrawn) {
    HudFixture f;
    const int arrivalsBefore = dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL);
    f.step();
    // After one frame 9.75 s of 10 are left, rounded up to "10". The gauge stands at 0.25 / 10 =
    // 2.5 percent and shows 2, the fraction dropped.
    EXPECT_EQ(f.ui().getCountdownLabel()->getString(), "10");
    EXPECT_FLOAT_EQ(f.ui().getPetGauge()->getPercentage(), 2.0f);
    EXPECT_TRUE(f.ui().getCountdownBubble()->isVisible());
    EXPECT_TRUE(f.ui().getPetPicture()->isVisible());
    EXPECT_FALSE(f.ui().getPetSkeleton()->isVisible());
    f.step(38);  // 9.75 s
    EXPECT_EQ(f.ui().getCountdownLabel()->getString(), "1");
    f.step();
    EXPECT_EQ(dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL), arrivalsBefore + 1);
    const int next = f.ui().getArrivalPetRow()->number;
    // The next pet is drawn at random, so the basic pet and the gift box are both right.
    EXPECT_TRUE(next == 1 || next == 999) << next;
}

// Counts the special gift boxes among the next arrivals, pets merging on their own meanwhile.
int giftBoxesAmong(int arrivals, bool betterBoxes) {
    HudFixture f(qm::test::hudStart(24, 10));
    if (betterBoxes) {
        f.root().setGiftBoxPersentageUpgrade(100000.0f);
    }
    const int before = dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL);
    // The frame limit ends the loop if arrivals stall; the check after it then reports the missing
    // ones instead of the test hanging. At 10 s each, 20 arrivals need about 800 frames.
    for (int frame = 0; frame < 4000 && dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL) < before + arrivals;
         ++frame) {
        f.step();
    }
    EXPECT_EQ(dailyCount(DAILY_MISSION_KIND_PET_ARRIVAL), before + arrivals);
    int boxes = 0;
    // Counts the boxes lying on the board at the end, not the arrivals themselves.
    for (const tagMERGETILEINFO* cell : f.openCells()) {
        boxes += cell->fnPetNumber() == 999 ? 1 : 0;
    }
    return boxes;
}

// The draws are random, so the bounds are loose, but they do not overlap: at most 6 boxes of 20
// without the buff and at least 8 with it.
TEST(HudArrivalTest, TheBetterGiftBoxBuffBringsMostlyGiftBoxes) {
    EXPECT_LE(giftBoxesAmong(20, false), 6);
    EXPECT_GE(giftBoxesAmong(20, true), 8);
}

TEST(HudArrivalTest, AFullBoardStopsTheGaugeFullAndAFreedTileContinuesFromTheOldTime) {
    HudFixture f;
    f.step(20);  // 5 s of the 10
    f.fillBoardWithoutPairs();
    ASSERT_TRUE(f.root().getFullSlotCheck());
    // 20 s, four times what the gauge still needed. The elapsed time must stay at 5 s although the
    // gauge is shown full, so the picture cannot be used to work out the time.
    f.step(80);
    EXPECT_FLOAT_EQ(f.ui().getArrivalElapsedTime(), 5.0f);
    EXPECT_FLOAT_EQ(f.ui().getPetGauge()->getPercentage(), 100.0f);
    EXPECT_FALSE(f.ui().getCountdownBubble()->isVisible());
    EXPECT_FALSE(f.ui().getPetPicture()->isVisible());
    EXPECT_TRUE(f.ui().getPetSkeleton()->isVisible());
    EXPECT_TRUE(f.popups().empty());

    // The tube button opens the field-full popup and leaves the time alone.
    f.tapNode(f.ui().getTubeButton());
    EXPECT_EQ(f.popups(), std::vector<int>{POPUP_FIELD_FULL});
    EXPECT_FLOAT_EQ(f.ui().getArrivalElapsedTime(), 5.0f);
    // The press is heard even though it does not shorten the wait.
    EXPECT_EQ(f.effects("sound/create2"), 1);
    // Closes the popup before the drag that follows on the board.
    f.harness.backKey();

    // A pet sold on the bin frees a tile: the gauge goes on from 5 s.
    f.dragTo(f.cell(0, 0), qm::test::worldCentre(f.ui().getBin()));
    ASSERT_EQ(f.petAt(0, 0), -1);
    EXPECT_FALSE(f.root().getFullSlotCheck());
    // 5 s plus 19 frames is 9.75 s, one frame short. The 20th fills the 10 s, and the pet lands on
    // the tile just freed.
    f.step(19);
    EXPECT_EQ(f.petAt(0, 0), -1);
    f.step();
    EXPECT_EQ(f.petAt(0, 0), 1);
}

// Each press adds a whole second to the elapsed time. Nine presses give 9 s, three frames make it
// 9.75 s, and the fourth brings the pet. While held, the picture grows by a tenth, from 0.8 to
// 0.88.
TEST(HudArrivalTest, TheTubeButtonShortensTheWaitBySecondAPress) {
    HudFixture f;
    const Vec2 tube = qm::test::worldCentre(f.ui().getTubeButton());
    for (int press = 0; press < 9; ++press) {
        f.harness.touchBegan(tube);
        EXPECT_FLOAT_EQ(f.ui().getPetPicture()->getScale(), 0.88f);
        f.harness.touchEnded(tube);
        EXPECT_FLOAT_EQ(f.ui().getPetPicture()->getScale(), 0.8f);
    }
    EXPECT_FLOAT_EQ(f.ui().getArrivalElapsedTime(), 9.0f);
    f.step(3);
    EXPECT_EQ(f.petsOnBoard(), 0);
    f.step();
    EXPECT_EQ(f.petsOnBoard(), 1);
    EXPECT_EQ(f.effects("sound/create2"), 9 + 1);  // nine presses and the arrival
}

TEST(HudSaleTest, APetDraggedOntoTheBinIsSoldAndOneBesideItGoesBack) {
    qm::test::BoardStart start = qm::test::hudStart(3, 10);
    // Records are parted by "#" and fields by "!". The middle field is the pet: 4 on the first
    // tile, which is sold, and 3 on the second, which must come back.
    start.saveData = "0!4!5#1!3!5";
    HudFixture f(start);
    // Otherwise a new pet could land on the tile the sale empties and spoil the check for -1.
    f.holdArrivals();
    const float scale = f.ui().getBin()->getScale();
    const Vec2 bin = qm::test::worldCentre(f.ui().getBin());

    f.harness.touchBegan(f.cellWorld(0, 0));
    f.harness.touchMoved(bin);
    // The bin takes its size in the frame update: it grows in the frame after the pet is moved
    // over it and shrinks in the frame after the release. Hence a step before each scale check.
    f.step();
    EXPECT_FLOAT_EQ(f.ui().getBin()->getScale(), scale * 1.25f);
    f.harness.touchEnded(bin);
    EXPECT_EQ(f.petAt(0, 0), -1);
    // The player starts with 1000. The table holds sale values as text, so the value is converted
    // before adding.
    EXPECT_EQ(HudFixture::cash(), std::to_string(1000 + std::stoi(HudFixture::pet(4)->saleValue)));
    EXPECT_EQ(f.effects("sound/bin"), 1);
    f.step();
    EXPECT_FLOAT_EQ(f.ui().getBin()->getScale(), scale);

    // Just left of the bin's picture the pet is put back.
    const qm::Rect box = f.ui().getBin()->getBoundingBox();
    // The bounding box is in the coordinates of the bin's parent, so the parent converts the
    // point. It lies 4 units outside the left edge, at half height.
    const Vec2 beside =
        f.ui().getBin()->getParent()->convertToWorldSpace(Vec2(box.minX() - 4.0f, box.midY()));
    f.dragTo(f.cell(1, 0), beside);
    EXPECT_EQ(f.petAt(1, 0), 3);
    // Still the one sound from the first sale; putting a pet back must not play it.
    EXPECT_EQ(f.effects("sound/bin"), 1);
}

}  // namespace
