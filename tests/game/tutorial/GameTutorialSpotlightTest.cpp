/*
 * Checks that the tutorial's dim covers exactly the visible part of the world. For each screen
 * shape the shared director's view is set first, then a spotlight is built from the visible size,
 * and the bounding box of its drawn triangles is compared with the visible origin and size.
 */
#include "game/tutorial/GameTutorialSpotlight.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/draw/DrawNode.h"
#include "engine/scene/Director.h"

namespace {

qm::Director& director() {
    return qm::Director::getInstance();
}

void view(qm::Size frame) {
    director().setFrameSize(frame);
    director().setDesignResolutionSize(qm::Size(720, 1280), qm::ResolutionPolicy::NO_BORDER);
}

class GameTutorialSpotlightTest : public ::testing::Test {
protected:
    // The director is shared, so the uncropped frame is put back for tests that run later.
    void TearDown() override { view(qm::Size(720, 1280)); }
};

// The smallest rectangle holding every vertex the node draws.
qm::Rect drawnBounds(const qm::DrawNode& node) {
    const auto& triangles = node.getTriangles();
    if (triangles.empty()) {
        return {};
    }
    // Starts from a real vertex: starting from (0, 0) would stretch the box to the world's origin.
    qm::Vec2 low = triangles.front().position;
    qm::Vec2 high = low;
    for (const qm::Vertex& vertex : triangles) {
        low = qm::Vec2(std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y));
        high = qm::Vec2(std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y));
    }
    return qm::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// On a screen of another shape than the design frame the world is cropped on two sides: the dim
// covers what is shown, from the visible origin, not the design frame's corner.
TEST_F(GameTutorialSpotlightTest, DimsExactlyTheVisibleAreaOnScreensOfEveryShape) {
    // 1080 x 2400 scales by 1.875 and shows 576 x 1280 from (72, 0); 1536 x 2048 scales by about
    // 2.133 and shows 720 x 960 from (0, 160), so cropping is covered in both directions.
    const qm::Size frames[] = {{720, 1280}, {1170, 2289}, {1080, 2400}, {1536, 2048}};
    for (const qm::Size frame : frames) {
        view(frame);
        const qm::Vec2 origin = director().getVisibleOrigin();
        const qm::Size visible = director().getVisibleSize();
        // The hole lies inside all four visible areas, so it cannot change the outer bounds
        // measured below.
        auto spotlight = GameTutorialSpotlight::create(qm::Rect(300, 500, 120, 120), visible);
        ASSERT_TRUE(spotlight);
        ASSERT_EQ(spotlight->getClipping()->getChildrenCount(), 1u);
        const auto* dim = dynamic_cast<const qm::DrawNode*>(spotlight->getClipping()->getChildren().front());
        ASSERT_NE(dim, nullptr);
        const qm::Rect drawn = drawnBounds(*dim);
        EXPECT_FLOAT_EQ(drawn.minX(), origin.x) << frame.width << "x" << frame.height;
        EXPECT_FLOAT_EQ(drawn.minY(), origin.y) << frame.width << "x" << frame.height;
        EXPECT_FLOAT_EQ(drawn.maxX(), origin.x + visible.width) << frame.width << "x" << frame.height;
        EXPECT_FLOAT_EQ(drawn.maxY(), origin.y + visible.height) << frame.width << "x" << frame.height;
    }
}

}  // namespace
