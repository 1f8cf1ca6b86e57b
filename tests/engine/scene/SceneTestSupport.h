#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Action.h"
#include "engine/app/EngineReset.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace qm::test {

constexpr float kFrame = 1.0f / 60.0f;

// A director on the 720 x 1280 design, with a running scene, reset after each test.
class SceneTest : public ::testing::Test {
protected:
    // A reset engine has the 720 x 1280 design frame and no running scene.
    void SetUp() override {
        resetEngine();
        scene = Scene::create();
        director().runWithScene(scene.get());
    }
    void TearDown() override {
        resetEngine();
        scene.reset();
    }

    static Director& director() { return Director::getInstance(); }
    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            director().mainLoop(dt);
        }
    }
    // A plain node added to the scene.
    RefPtr<Node> attached(int z = 0) {
        RefPtr<Node> node = Node::create();
        scene->addChild(node.get(), z);
        return node;
    }

    RefPtr<Scene> scene;
};

// An action that counts its steps and is done after `length` of them; onStep runs inside each step.
class CountingAction : public Action {
public:
    explicit CountingAction(int length, std::function<void()> onStep = {})
        : length_(length), onStep_(std::move(onStep)) {}

    void step(float /*dt*/) override {
        ++steps_;
        if (onStep_) {
            onStep_();
        }
    }
    bool isDone() const override { return steps_ >= length_; }
    void stop() override {
        ++stops_;
        Action::stop();
    }
    RefPtr<Action> clone() const override { return make<CountingAction>(length_, onStep_); }

    int steps() const { return steps_; }
    int stops() const { return stops_; }

private:
    int length_;
    std::function<void()> onStep_;
    int steps_ = 0;
    int stops_ = 0;
};

}  // namespace qm::test
