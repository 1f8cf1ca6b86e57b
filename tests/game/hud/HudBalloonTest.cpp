// The random balloon (its offers, flight and tap) and the buff icon with its countdown.
#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "game/popups/GamePopupMgr.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using qm::test::HudFixture;
using qm::test::hudStart;
using qm::test::kHudDt;

// One call of fnBallonOffer: the highest pet reached, the offer made last, the random draw and the
// offer expected.
struct OfferCase {
    int highestPet;
    eBALLON_TYPE last;
    int draw;
    eBALLON_TYPE offer;
};

// Below pet 4 there is no offer. For pets 4 to 6 the draw decides between two only when nothing
// was offered before, split at 50; after that the other one follows, whatever the draw. From pet 7
// three offers split at 33 and 66, and once one has been made, the remaining two split at 50.
TEST(HudBalloonOfferTest, TheOfferFollowsTheHighestPetAndNeverRepeatsFromSeven) {
    const OfferCase cases[] = {
        {3, BALLON_NONE, 0, BALLON_NONE},           {4, BALLON_NONE, 49, BALLON_COIN},
        {4, BALLON_NONE, 50, BALLON_FAST_ARRIVAL},  {6, BALLON_COIN, 0, BALLON_FAST_ARRIVAL},
        {6, BALLON_FAST_ARRIVAL, 100, BALLON_COIN}, {6, BALLON_BETTER_BOX, 100, BALLON_COIN},
        {7, BALLON_NONE, 32, BALLON_COIN},          {7, BALLON_NONE, 33, BALLON_FAST_ARRIVAL},
        {7, BALLON_NONE, 65, BALLON_FAST_ARRIVAL},  {7, BALLON_NONE, 66, BALLON_BETTER_BOX},
        {30, BALLON_COIN, 49, BALLON_FAST_ARRIVAL}, {30, BALLON_COIN, 50, BALLON_BETTER_BOX},
        {30, BALLON_FAST_ARRIVAL, 49, BALLON_COIN}, {30, BALLON_FAST_ARRIVAL, 50, BALLON_BETTER_BOX},
        {30, BALLON_BETTER_BOX, 49, BALLON_COIN},   {30, BALLON_BETTER_BOX, 50, BALLON_FAST_ARRIVAL},
    };
    for (const OfferCase& c : cases) {
        EXPECT_EQ(GameUIMerge::fnBallonOffer(c.highestPet, c.last, c.draw), c.offer)
            << c.highestPet << " " << c.last << " " << c.draw;
    }
}

// Part seconds are cut off, so 59.9 shows 00:59, and values below 0 show 00:00. Minutes don't roll
// over into hours: 3725 s is 62 * 60 + 5, shown as 62:05.
TEST(HudBalloonOfferTest, TheCountdownShowsMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {
        {60.0f, "01:00"}, {59.9f, "00:59"}, {1.5f, "00:01"},    {0.99f, "00:00"},
        {0.0f, "00:00"},  {-3.0f, "00:00"}, {3725.0f, "62:05"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(GameUIMerge::fnBuffTimeText(seconds), text) << seconds;
    }
}

class HudBalloonTest : public ::testing::Test {
protected:
    // The default of 5 lies in the range of pets 4 to 6, where only coins and the faster gift box
    // are offered. Derived fixtures pass another highest pet.
    explicit HudBalloonTest(int maximumPet = 5) : f(hudStart(3, maximumPet)) { f.holdArrivals(); }

    // Makes the balloon due on the next frame, as the root's countdown reaching 0 does.
    void dueNextFrame() { f.root().setRandomBuffBallonViewTime(kHudDt); }
    qm::Button* ballon() const { return f.ui().getBallon(); }
    // Reads the offer from the icon that is visible, as a player would see it, and gives
    // BALLON_NONE when none is.
    eBALLON_TYPE shownOffer() const {
        for (eBALLON_TYPE type : {BALLON_COIN, BALLON_FAST_ARRIVAL, BALLON_BETTER_BOX}) {
            if (f.ui().getBallonIcon(type)->isVisible()) {
                return type;
            }
        }
        return BALLON_NONE;
    }
    // Steps until the balloon has gone; the seconds it flew.
    float flyOut() {
        int frames = 0;
        // The limit of 1000 frames, 250 s, ends the loop for a balloon that never leaves, so the
        // test fails instead of hanging.
        while (ballon()->isVisible() && frames < 1000) {
            f.step();
            ++frames;
        }
        return static_cast<float>(frames) * kHudDt;
    }

    HudFixture f;
};

TEST_F(HudBalloonTest, ADueBalloonCrossesTheScreenIn32SecondsAndTheNextIsDue60SecondsLater) {
    f.step(4);
    EXPECT_FALSE(ballon()->isVisible());
    dueNextFrame();
    f.step();
    ASSERT_TRUE(ballon()->isVisible());
    EXPECT_EQ(f.ui().getFlightStep(), 1);
    const eBALLON_TYPE first = shownOffer();
    // The draw is random, so the test accepts either offer open to pet 5 and remembers it for the
    // second flight.
    EXPECT_NE(first, BALLON_NONE);
    EXPECT_NE(first, BALLON_BETTER_BOX);  // highest pet 5
    EXPECT_FLOAT_EQ(ballon()->getRotation(), 12.0f);
    EXPECT_FALSE(f.ui().getBallonBadge()->isVisible());

    f.step(8);  // 2 s: the first leg ends at (575, 1177)
    const qm::Vec2 leg = qm::test::GameHarness::designToWorld(qm::Vec2(575, 1177));
    EXPECT_NEAR(ballon()->getPositionX(), leg.x, 40.0f);
    EXPECT_NEAR(ballon()->getPositionY(), leg.y, 40.0f);
    // The 2 s already stepped are added to the rest of the flight. flyOut counts whole frames of
    // 0.25 s, so the tolerance of 0.3 allows for one frame.
    const float flight = 2.0f + flyOut();
    EXPECT_NEAR(flight, 32.0f, 0.3f);
    // The new countdown may already have run for a frame when it is read.
    EXPECT_NEAR(f.root().getRandomBuffBallonViewTime(), 60.0f, kHudDt);

    // Pets 4 to 6 alternate coins and the faster gift box.
    dueNextFrame();
    f.step();
    ASSERT_TRUE(ballon()->isVisible());
    EXPECT_EQ(shownOffer(), first == BALLON_COIN ? BALLON_FAST_ARRIVAL : BALLON_COIN);
}

// The balloon's actions are made once and run again: every flight takes the same path and sway.
TEST_F(HudBalloonTest, EveryFlightTakesTheSamePathAndSway) {
    std::vector<std::vector<float>> flights;
    for (int flight = 0; flight < 3; ++flight) {
        dueNextFrame();
        f.step();
        ASSERT_TRUE(ballon()->isVisible());
        std::vector<float> track;
        for (int frame = 0; frame < 40; ++frame) {  // 10 s: the first leg and two curved ones
            f.step();
            track.push_back(ballon()->getPositionX());
            track.push_back(ballon()->getPositionY());
            track.push_back(ballon()->getRotation());
        }
        // Each track holds 40 frames of x, y and rotation. They are compared exactly, which works
        // because every flight starts from the same pose and takes equal steps; a flight that
        // began where the last one ended would differ.
        flights.push_back(track);
        // The balloon must be gone before the next round makes it due again.
        flyOut();
    }
    ASSERT_EQ(flights.size(), 3u);
    // Three values are stored per frame, so index 12 is x four frames, or 1 s, after index 0.
    // Without this check a balloon standing still would pass the comparisons below.
    EXPECT_NE(flights[0][0], flights[0][12]) << "the balloon moves";
    EXPECT_EQ(flights[1], flights[0]);
    EXPECT_EQ(flights[2], flights[0]);
}

TEST_F(HudBalloonTest, ATapOnTheFlyingBalloonOpensItsOfferAndLeavesNoneDue) {
    dueNextFrame();
    // One frame to appear, eight for the first leg of 2 s and ten more, 2.5 s into the second leg.
    f.step(1 + 8 + 10);  // on the second leg, over the board
    ASSERT_TRUE(ballon()->isVisible());
    const eBALLON_TYPE offer = shownOffer();
    f.tapNode(ballon());
    EXPECT_FALSE(ballon()->isVisible());
    // -1 means that no balloon is due, unlike 0, which means one is due and waiting.
    EXPECT_EQ(f.root().getRandomBuffBallonViewTime(), -1.0f);
    EXPECT_EQ(f.popups(), std::vector<int>{POPUP_RANDOM_BUFF});
    EXPECT_EQ(f.effects("sound/touch3"), 1);
    EXPECT_EQ(f.ui().getLastBallonType(), offer);
    // For another 50 s no balloon may appear.
    f.step(200);
    EXPECT_FALSE(ballon()->isVisible());
}

TEST_F(HudBalloonTest, NoBalloonWhileABuffRunsAndOneRightAfterItEnds) {
    // One second of buff is four frames, so it still runs during the three steps below.
    f.root().setAutoCreateTimeDecease(1.0f);
    dueNextFrame();
    f.step(3);  // due, but the buff runs
    EXPECT_FALSE(ballon()->isVisible());
    // The countdown stays at 0 while the buff runs, so the balloon remains due and needs no new
    // wait.
    EXPECT_EQ(f.root().getRandomBuffBallonViewTime(), 0.0f);
    // The buff ends within these two frames and the waiting balloon appears.
    f.step(2);
    EXPECT_TRUE(ballon()->isVisible());
}

// The same fixture with highest pet 3, just below the first pet that gets offers.
class HudBalloonLowPetTest : public HudBalloonTest {
protected:
    HudBalloonLowPetTest() : HudBalloonTest(3) {}
};

TEST_F(HudBalloonLowPetTest, NoBalloonBelowTheFourthPet) {
    dueNextFrame();
    f.step(10);
    EXPECT_FALSE(ballon()->isVisible());
}

TEST_F(HudBalloonTest, TheBuffIconCountsDownAndFollowsTheBuffStillRunning) {
    // Gives the picture that will fly to the icon and the place it starts from; the icon itself is
    // made on the next step.
    GameUIMgr::getShareGameUIMgr()->fnRandomBuffStartEffect("random_time.png", qm::Vec2(360, 640));
    // The extra quarter second is used up by the first frame, so the label shows a full 01:00.
    // Both buffs run, and the icon shows the faster gift box first.
    f.root().setAutoCreateTimeDecease(60.25f);
    f.root().setGiftBoxPersentageUpgrade(90.25f);
    // Counted before the step, so that the icon and the flying picture show up as two more
    // children.
    const std::size_t children = f.ui().getChildrenCount();
    f.step();
    qm::Button* icon = f.ui().getBuffIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(f.ui().getBuffIconKind(), BUFF_FAST_ARRIVAL);
    EXPECT_EQ(f.ui().getBuffTimerLabel()->getString(), "01:00");
    EXPECT_TRUE(f.ui().getBuffTimerLabel()->isVisible());
    // The icon and the picture flying to it.
    EXPECT_EQ(f.ui().getChildrenCount(), children + 2);
    EXPECT_GT(icon->getNumberOfRunningActions(), 0u);
    // Above the encyclopedia button, the countdown between the two.
    const qm::Rect book = f.ui().getEncyclopediaButton()->getBoundingBox();
    EXPECT_FLOAT_EQ(icon->getBoundingBox().minX(), book.minX());
    EXPECT_GT(icon->getBoundingBox().minY(), book.maxY());
    EXPECT_FLOAT_EQ(f.ui().getBuffTimerLabel()->getPositionY(), book.maxY() + 5.0f);
    f.step(4);
    EXPECT_EQ(f.ui().getChildrenCount(), children + 1);  // the picture has landed
    EXPECT_EQ(f.ui().getBuffTimerLabel()->getString(), "00:59");

    f.tapNode(icon);
    EXPECT_EQ(f.popups(), std::vector<int>{POPUP_ACTIVE_RANDOM_BUFF});
    f.harness.backKey();

    // 1 + 4 + 240 frames are 61.25 s: the 60.25 s buff is over, and the other has 90.25 - 61.25 =
    // 29 s left.
    f.step(60 * 4);  // the faster-gift-box buff is over; the better-gift-box buff runs on
    ASSERT_NE(f.ui().getBuffIcon(), nullptr);
    EXPECT_EQ(f.ui().getBuffIconKind(), BUFF_BETTER_BOX);
    EXPECT_EQ(f.ui().getBuffTimerLabel()->getString(), "00:29");
    // 31 s outlast the remaining 29, and with no buff running the icon is removed and its label
    // hidden.
    f.step(31 * 4);
    EXPECT_EQ(f.ui().getBuffIcon(), nullptr);
    EXPECT_FALSE(f.ui().getBuffTimerLabel()->isVisible());
}

TEST_F(HudBalloonTest, WithoutAStoredPictureNothingFliesAndTheIconStaysStill) {
    // The buff is set without fnRandomBuffStartEffect, as no picture was given, so the icon is the
    // only new child and has no action to run.
    f.root().setGiftBoxPersentageUpgrade(10.0f);
    const std::size_t children = f.ui().getChildrenCount();
    f.step();
    ASSERT_NE(f.ui().getBuffIcon(), nullptr);
    EXPECT_EQ(f.ui().getChildrenCount(), children + 1);
    EXPECT_EQ(f.ui().getBuffIcon()->getNumberOfRunningActions(), 0u);
}

}  // namespace
