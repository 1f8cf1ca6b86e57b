#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/board/GamePlayMerge.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::Vec2;
using qm::test::boardOptions;
using qm::test::GameHarness;
using qm::test::withTiles;

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override { harness.bootToTitle(); }
    GamePlayMerge& board() { return *harness.board(); }

    GameHarness harness{boardOptions(withTiles(0))};
};

TEST_F(TitleTest, TheTitleLeavesByItselfAfter3_9375Seconds) {
    ASSERT_TRUE(board().fnTitleExist());
    // 236 frames are 3.933 s, 237 frames 3.95 s.
    harness.step(236);
    EXPECT_FALSE(board().getTitleLeaving());
    // The tiles are built when the title starts to leave, so an empty list shows that nothing has
    // begun yet.
    EXPECT_TRUE(board().getTileInfoList().empty());
    harness.step();
    EXPECT_TRUE(board().getTitleLeaving());
    EXPECT_FALSE(board().getTileInfoList().empty());
    // These 27 frames outlast the fade, after which the board and the root must agree that the
    // title is gone.
    harness.runFor(0.45);
    EXPECT_FALSE(board().fnTitleExist());
    EXPECT_FALSE(harness.root().fnTitleCheck());
}

TEST_F(TitleTest, TheStartButtonLeavesAtOnceAndTheTimedCallThenDoesNothing) {
    harness.runFor(1.5);
    ASSERT_NE(board().getTitleRecord(), nullptr);
    qm::Node* start = board().getTitleRecord()->startButton.get();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    // The button's position is relative to its parent, so the parent has to do the conversion to
    // world space.
    harness.tap(start->getParent()->convertToWorldSpace(start->getPosition()));
    EXPECT_TRUE(board().getTitleLeaving());
    const std::size_t cells = board().getTileInfoList().size();
    // Counted while the title is still fading and its nodes are still children, which is why the
    // later count must be lower.
    const std::size_t children = board().getChildrenCount();
    // 1.5 s and 3 s together pass the 3.9375 s of the timed call, so it has had its chance to run
    // a second time.
    harness.runFor(3.0);
    EXPECT_FALSE(board().fnTitleExist());
    EXPECT_EQ(board().getTileInfoList().size(), cells);
    // The title's nodes are gone; the map and background were not built twice.
    EXPECT_LT(board().getChildrenCount(), children);
    EXPECT_EQ(board().getFishList().size(), static_cast<std::size_t>(GamePlayMerge::kFishCount));
}

TEST_F(TitleTest, OnlyTheBackgroundAndFootprintsShowBeforeThePopIn) {
    const GamePlayMerge::TitleRecord* title = board().getTitleRecord();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->background && title->startButton && title->logo && title->tile);
    harness.runFor(0.9);
    EXPECT_TRUE(title->background->isVisible());
    for (const auto& foot : title->footprints) {
        ASSERT_TRUE(foot);
        EXPECT_TRUE(foot->isVisible());
        EXPECT_FLOAT_EQ(foot->getGlobalZOrder(), 10.0f);
    }
    for (qm::Node* node : {title->circleLight.get(), title->backLight.get(), title->logo.get(),
                           title->tile.get(), title->startButton.get()}) {
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->isVisible());
    }
    // The pop-in falls between 0.9 s and 1.0 s after the boot.
    harness.runFor(0.1);
    for (qm::Node* node : {title->circleLight.get(), title->logo.get(), title->startButton.get()}) {
        EXPECT_TRUE(node->isVisible());
    }
}

// Every fish path starts and ends outside the board's area, so no fish appears or vanishes on screen.
TEST_F(TitleTest, FishPathsBeginAndEndOffScreen) {
    harness.step(240);
    harness.runFor(0.5);
    ASSERT_EQ(board().getFishList().size(), 16u);
    const qm::Size area = board().getContentSize();
    const auto offScreen = [area](qm::Node* fish, Vec2 p) {
        const float h = fish->getContentSize().width / 2.0f - 0.5f;
        return p.x <= -h || p.x >= area.width + h || p.y <= -h || p.y >= area.height + h;
    };
    std::map<qm::Node*, Vec2> last;
    int pathEnds = 0;
    for (qm::Node* fish : board().getFishList()) {
        board().fnFishMove(fish);
        EXPECT_TRUE(offScreen(fish, fish->getPosition()));
        EXPECT_EQ(fish->getOpacity(), 0);
        last[fish] = fish->getPosition();
    }
    // A new path puts the fish exactly half its width outside one edge.
    const auto onStartLine = [area](qm::Node* fish, Vec2 p) {
        const float h = fish->getContentSize().width / 2.0f;
        const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        return near(p.x, -h) || near(p.x, area.width + h) || near(p.y, -h) || near(p.y, area.height + h);
    };
    // Run the fish for 15 s, longer than the longest delay and path together, posed as each drawn
    // frame poses them.
    for (int frame = 0; frame < 900; ++frame) {
        harness.step();
        qm::Director::getInstance().getScheduler().poseForDrawing();
        for (qm::Node* fish : board().getFishList()) {
            const Vec2 now = fish->getPosition();
            if (now != last[fish] && onStartLine(fish, now) && fish->getOpacity() == 0) {
                EXPECT_TRUE(offScreen(fish, last[fish])) << last[fish].x << "," << last[fish].y;
                EXPECT_TRUE(offScreen(fish, now));
                ++pathEnds;
            }
            last[fish] = now;
        }
    }
    EXPECT_GE(pathEnds, 16);
}

// Headless nothing is drawn, so the fish do not move and draw nothing from the game's random
// stream; a drawn frame poses them where they are at that moment, from the decoration's stream only.
TEST_F(TitleTest, FishMoveOnlyWhenDrawnAndNeverDrawFromTheGameStream) {
    harness.step(240);
    std::map<qm::Node*, Vec2> start;
    for (qm::Node* fish : board().getFishList()) {
        start[fish] = fish->getPosition();
    }
    harness.runFor(30.0);
    for (qm::Node* fish : board().getFishList()) {
        EXPECT_EQ(fish->getPosition(), start[fish]);
    }
    const std::mt19937 game = qm::Random::engine();
    const std::mt19937 decoration = qm::Random::decoration();
    qm::Director::getInstance().getScheduler().poseForDrawing();
    int moved = 0;
    for (qm::Node* fish : board().getFishList()) {
        moved += fish->getPosition() != start[fish] ? 1 : 0;
    }
    EXPECT_EQ(moved, GamePlayMerge::kFishCount);  // 30 s is more than any wait and swim together
    EXPECT_FALSE(qm::Random::decoration() == decoration);
    EXPECT_TRUE(qm::Random::engine() == game);
}

}  // namespace
