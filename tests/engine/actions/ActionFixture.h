#pragma once

#include <gtest/gtest.h>

#include "engine/actions/ActionTargets.h"
#include "engine/app/EngineReset.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace qm::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A node with a percentage, standing in for the progress-bar drawable.
class Gauge : public Node, public ProgressTarget {
public:
    void setPercentage(float percentage) override { percentage_ = percentage; }
    float getPercentage() const override { return percentage_; }

private:
    float percentage_ = 0.0f;
};

// A running scene and a frame counter; frame() is the number of the frame being or last run.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_.get());
    }
    void TearDown() override { resetEngine(); }

    Node* addNode() {
        const RefPtr<Node> node = Node::create();
        scene_->addChild(node.get());
        return node.get();
    }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            Director::getInstance().mainLoop(dt);
        }
    }

    // Runs frames until `node` has no running action; returns how many it took (0 when `limit`
    // frames were not enough).
    int framesUntilIdle(const Node* node, int limit, float dt = kFrame) {
        for (int i = 1; i <= limit; ++i) {
            frames(1, dt);
            if (node->getNumberOfRunningActions() == 0) {
                return i;
            }
        }
        return 0;
    }

    int frame() const { return frame_; }
    Scene* scene() const { return scene_.get(); }

private:
    RefPtr<Scene> scene_;
    int frame_ = 0;
};

}  // namespace qm::test
