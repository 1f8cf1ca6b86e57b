/*
 * Feeds made-up SDL events to the desktop runner and checks what reaches the game: touches, the
 * back key, background and foreground calls, and the end of the run. The fixture registers a touch
 * listener and a key listener that write what they receive into two vectors, which the tests
 * compare with the events sent. Most events go straight into the runner's handler, so their effect
 * can be checked at once; the close event goes through SDL's queue instead, because there the run
 * loop itself has to pick it up.
 */
#include "engine/app/sdl/DesktopRunner.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "tests/desktop/GLWindowFixture.h"

namespace qm::test {
namespace {

// The phase is set by the callback that ran, so a record shows which callback was called and in
// what order.
struct SeenTouch {
    TouchPhase phase;
    Vec2 location;
};

class DesktopRunnerTest : public GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so without
        // this test the lines below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto listener = std::make_shared<EventListenerTouchOneByOne>();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            touches_.push_back({TouchPhase::BEGAN, t->getLocation()});
            // Claims the touch; the listener needs this to receive the moves, the end or the
            // cancel that follow.
            return true;
        };
        listener->onTouchMoved = [this](Touch* t, Event*) {
            touches_.push_back({TouchPhase::MOVED, t->getLocation()});
        };
        listener->onTouchEnded = [this](Touch* t, Event*) {
            touches_.push_back({TouchPhase::ENDED, t->getLocation()});
        };
        listener->onTouchCancelled = [this](Touch* t, Event*) {
            touches_.push_back({TouchPhase::CANCELLED, t->getLocation()});
        };
        Director::getInstance().getEventDispatcher().addListenerWithFixedPriority(listener, 1);

        // The key listener takes its priority from the scene graph, so its node has to be part of
        // the scene.
        keyNode_ = Node::create();
        application_.scene->addChild(keyNode_.get());
        auto keys = std::make_shared<EventListenerKeyboard>();
        keys->onKeyReleased = [this](KeyCode code, Event*) { released_.push_back(code); };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(keys, keyNode_.get());
    }

    void send(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        runner_->handleEvent(event);
    }
    // SDL_Event is a union in which motion and button events keep their coordinates in different
    // places, so the member filled in must match the type. The button is ignored for motion.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        send(e);
    }
    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        send(e);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        send(e);
    }

    std::vector<SeenTouch> touches_;
    std::vector<KeyCode> released_;
    RefPtr<Node> keyNode_;
};

TEST_F(DesktopRunnerTest, TheLeftMouseButtonIsOneTouchInWorldPoints) {
    mouse(SDL_MOUSEMOTION, 5, 5);  // no touch while the button is up
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 30, 40);
    mouse(SDL_MOUSEBUTTONUP, 50, 60);
    mouse(SDL_MOUSEBUTTONDOWN, 70, 80, SDL_BUTTON_RIGHT);
    ASSERT_EQ(touches_.size(), 3u);
    // Window y grows downwards and world y upwards, so 20 below the top edge becomes kHeight - 20.
    // Five events give three touches: the motion before the press and the right button leave no
    // record.
    const SeenTouch expected[] = {{TouchPhase::BEGAN, {10, kHeight - 20.0f}},
                                  {TouchPhase::MOVED, {30, kHeight - 40.0f}},
                                  {TouchPhase::ENDED, {50, kHeight - 60.0f}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(touches_[i].phase, expected[i].phase) << i;
        EXPECT_EQ(touches_[i].location, expected[i].location) << i;
    }
    EXPECT_EQ(runner_->windowToWorld(0, 0), Director::getInstance().convertToGL({0, 0}));
}

TEST_F(DesktopRunnerTest, EscapeAndBackspaceAreTheBackKey) {
    // The letter is the counter-example: three keys are pressed and released, but only two
    // releases may be recorded.
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_a}) {
        key(SDL_KEYDOWN, code);
        key(SDL_KEYUP, code);
    }
    EXPECT_EQ(released_, (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_BACK}));
}

TEST_F(DesktopRunnerTest, MinimisingSendsTheApplicationToTheBackground) {
    bool drew = false;
    ASSERT_TRUE(runner_->step(drew));
    EXPECT_TRUE(drew);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    window(SDL_WINDOWEVENT_MINIMIZED);
    // Minimising and hiding arrive as a pair, as do restoring and showing below; each pair must
    // count as one change, not two.
    window(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_EQ(application_.backgrounds, 1);
    EXPECT_TRUE(runner_->isInBackground());
    ASSERT_EQ(touches_.size(), 2u);
    EXPECT_EQ(touches_.back().phase, TouchPhase::CANCELLED) << "a held touch is cancelled";

    const std::uint64_t frames = runner_->getFramesDrawn();
    // In the background a step still returns true, so the run goes on, but it draws nothing and
    // the frame count stands still.
    ASSERT_TRUE(runner_->step(drew));
    EXPECT_FALSE(drew);
    EXPECT_EQ(runner_->getFramesDrawn(), frames);

    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(application_.foregrounds, 1);
    ASSERT_TRUE(runner_->step(drew));
    EXPECT_TRUE(drew);
    // Three steps were made but only two drew, so game time is two frames long: the background
    // adds nothing.
    EXPECT_DOUBLE_EQ(runner_->getVirtualTime(), 2.0 / DesktopRunner::kFramesPerSecond);
}

TEST_F(DesktopRunnerTest, ClosingTheWindowEndsTheRun) {
    int frames = 0;
    const std::uint64_t ran = runner_->run([&](DesktopRunner& r) {
        // The event is queued during the third frame's callback, which itself returns true, so it
        // is the close event and not the callback that ends the run at three frames.
        if (++frames == 3) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(r.getWindow());
            SDL_PushEvent(&e);
        }
        return true;
    });
    EXPECT_EQ(ran, 3u);
    bool drew = true;
    EXPECT_FALSE(runner_->step(drew));
}

TEST_F(DesktopRunnerTest, TheFrameSizeFollowsTheDrawable) {
    EXPECT_EQ(Director::getInstance().getFrameSize(), Size(kWidth, kHeight));
    ASSERT_NE(GLView::current(), nullptr);
    EXPECT_EQ(GLView::current()->getFrameSize(), Size(kWidth, kHeight));
}

}  // namespace
}  // namespace qm::test
