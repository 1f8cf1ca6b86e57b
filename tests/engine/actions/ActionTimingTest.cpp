/*
 * Pins down on which frame an action starts, advances and ends, and what value it leaves behind.
 * The tests put actions on nodes, drive them with frames() or framesUntilIdle(), and compare frame
 * numbers recorded by callbacks with durations at 60 frames a second. Two rules recur: an action
 * takes its first step in the frame after it was run, and a composite hands time left over by one
 * part to the next, so long chains do not fall behind. Values at the end are often compared
 * exactly, because an action has to land on its target.
 */
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionFixture.h"

namespace qm::test {
namespace {

using ActionTiming = ActionTest;

TEST_F(ActionTiming, IntervalIsDoneOnTheFrameItsDurationIsReached) {
    struct Case {
        float duration;
        int doneFrame;
    };
    // 3.9375 s is 236.25 frames: still running after 236, done on 237. 0.3375 s is 20.25 frames.
    const Case cases[] = {{0.25f, 15}, {3.9375f, 237}, {0.1f, 6}, {0.3375f, 21}, {1.5f, 90}, {0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Node* node = addNode();
        node->runAction(MoveBy::create(c.duration, Vec2(600.0f, 0.0f)));
        // Skips the zero duration, which has no frame before its last and would divide by zero
        // below.
        if (c.doneFrame > 1) {
            frames(c.doneFrame - 1);
            ASSERT_EQ(node->getNumberOfRunningActions(), 1u);
            // The straight-line position one frame early: for 0.25 s that is 600 x 14/60 / 0.25 =
            // 560.
            const float expected = 600.0f * static_cast<float>(c.doneFrame - 1) / 60.0f / c.duration;
            EXPECT_NEAR(node->getPositionX(), expected, 1e-2f);
            EXPECT_LT(node->getPositionX(), 600.0f);
        }
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Exact even where the last frame overshoots, as with 20.25 frames finished on the 21st:
        // progress is capped at the end.
        EXPECT_EQ(node->getPositionX(), 600.0f);
    }
}

// The move covers 1000 units a second, so each dt reads directly as a distance: 0.05 s is 50
// units. In the third case the times add up to 0.45 s, yet the node stops at 300.
TEST_F(ActionTiming, UnevenFramesAdvanceByTheirOwnDt) {
    struct Case {
        std::vector<float> dts;
        std::vector<float> xs;  // position after each frame
    };
    const Case cases[] = {
        // 3 × 0.1f falls a hair short of 0.3f in float arithmetic; it still ends on frame 3.
        {{0.1f, 0.1f, 0.1f}, {100.0f, 200.0f, 300.0f}},
        {{0.1f, 0.05f, 0.1f, 0.05f}, {100.0f, 150.0f, 250.0f, 300.0f}},
        {{0.2f, 0.25f}, {200.0f, 300.0f}},
        {{0.0f, 0.15f, 0.15f}, {0.0f, 150.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        node->runAction(MoveBy::create(0.3f, Vec2(300.0f, 0.0f)));
        for (std::size_t i = 0; i < c.dts.size(); ++i) {
            SCOPED_TRACE(i);
            // Checked before every frame, so an action that ended a frame early is caught here,
            // even if its position were right.
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
            frames(1, c.dts[i]);
            EXPECT_NEAR(node->getPositionX(), c.xs[i], 1e-3f);
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPositionX(), 300.0f);
    }
}

TEST_F(ActionTiming, ActionRunFromAScheduledCallbackFirstAdvancesOnTheNextFrame) {
    Node* node = addNode();
    node->schedule(
        [this, node](float) {
            // frames() raises the counter before it runs the loop, so this is the number of the
            // frame in progress.
            if (frame() == 3) {
                node->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
            }
        },
        "starter");
    frames(3);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    frames(1, 0.05f);  // the whole of frame 4's dt
    // 60 units a second for 0.05 s is 3; had frame 3 counted as well, the node would be at 4.
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-4f);
}

// The counterpart of the test above: an action run outside the loop waits for no extra frame and
// gets the full dt of the next one.
TEST_F(ActionTiming, ActionRunBetweenFramesAdvancesByTheNextFramesDt) {
    Node* node = addNode();
    frames(2);
    node->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    EXPECT_EQ(node->getPositionX(), 0.0f);
    frames(1, 0.05f);
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-4f);
}

TEST_F(ActionTiming, SequenceHandsLeftoverTimeToTheNextPart) {
    Node* node = addNode();
    node->runAction(Sequence::create(
        {MoveBy::create(0.25f, Vec2(100.0f, 0.0f)), MoveBy::create(0.25f, Vec2(0.0f, 100.0f))}));
    frames(1, 0.2f);
    // 0.2 of 0.25 s is 80 of 100 units.
    EXPECT_NEAR(node->getPositionX(), 80.0f, 1e-3f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
    frames(1, 0.2f);  // 0.05 s finishes the first part, 0.15 s goes to the second
    EXPECT_EQ(node->getPositionX(), 100.0f);
    // 0.15 of 0.25 s is 60 units; without the hand-over the second part would still be at 0.
    EXPECT_NEAR(node->getPositionY(), 60.0f, 1e-3f);
    frames(1, 0.2f);
    EXPECT_EQ(node->getPositionY(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ChainedPartsDoNotDrift) {
    // A bounce of five 0.1 s parts: each boundary falls on a whole frame and each part ends on
    // its exact value there; the whole ends on frame 30, not a frame per part later.
    Node* node = addNode();
    const float targets[] = {1.3f, 0.8f, 1.1f, 0.95f, 1.0f};
    // Holds the references while the sequence is put together from the parts.
    std::vector<RefPtr<ScaleTo>> parts;
    for (float target : targets) {
        parts.push_back(ScaleTo::create(0.1f, target));
    }
    node->runAction(Sequence::create({parts[0], parts[1], parts[2], parts[3], parts[4]}));
    for (float target : targets) {
        SCOPED_TRACE(target);
        // Six frames are the 0.1 s of one part, so every check falls right on a boundary.
        frames(6);
        EXPECT_NEAR(node->getScale(), target, 1e-5f);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getScale(), 1.0f);
}

TEST_F(ActionTiming, CallFuncFiresOnTheFrameThePrecedingPartsEnd) {
    struct Case {
        const char* name;
        std::vector<float> delays;  // parts before the call
        // Counted from the run: delays of 0.2 + 0.1 + 0.1 + 0.1 s make 0.5 s, or frame 30.
        // Rounding in the sums must not push the call one frame later.
        int fireFrame;
    };
    const Case cases[] = {
        {"at the start", {}, 1},
        {"after nothing", {0.0f}, 1},
        {"after 0.25 s", {0.25f}, 15},
        {"after the popup spring", {0.2f, 0.1f, 0.1f, 0.1f}, 30},
        {"after the popup shrink", {0.15f, 0.1f}, 15},
        {"after the title wait", {3.9375f}, 237},
        {"after 0.1 s six times", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        // Owns the delays, while `parts` holds plain pointers to them in the form that
        // Sequence::create takes.
        std::vector<RefPtr<DelayTime>> delays;
        std::vector<FiniteTimeAction*> parts;
        for (float delay : c.delays) {
            delays.push_back(DelayTime::create(delay));
            parts.push_back(delays.back().get());
        }
        // A list rather than a single number, so that a call fired twice is noticed.
        std::vector<int> fired;
        const RefPtr<CallFunc> call = CallFunc::create([&] { fired.push_back(frame()); });
        parts.push_back(call.get());
        // The frame counter runs on from case to case, so the firing frame is measured from here.
        const int start = frame();
        node->runAction(Sequence::create(parts));
        EXPECT_TRUE(fired.empty());  // not when run, only when stepped
        // The limit of 300 leaves room for the longest case, 237 frames; the call must also fall
        // on the frame that ends the whole sequence.
        EXPECT_EQ(framesUntilIdle(node, 300), c.fireFrame);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0] - start, c.fireFrame);
    }
}

TEST_F(ActionTiming, NestedSpawnAndSequenceEndTogether) {
    // A pet's jump out of a box: (scale 0.3 s then 0.5 s, together with a 0.8 s jump), four
    // squashes of 0.1 s, then the end callback at 1.2 s.
    Node* node = addNode();
    int firedAt = 0;
    node->runAction(Sequence::create({
        Spawn::create({Sequence::create({ScaleTo::create(0.3f, 1.15f), ScaleTo::create(0.5f, 0.5f)}),
                       JumpTo::create(0.8f, Vec2(200.0f, 0.0f), 300.0f, 1)}),
        ScaleTo::create(0.1f, 1.05f, 0.7f),
        ScaleTo::create(0.1f, 1.0f, 1.1f),
        ScaleTo::create(0.1f, 1.0f, 0.95f),
        ScaleTo::create(0.1f, 1.0f),
        CallFunc::create([&] { firedAt = frame(); }),
    }));
    // 48 frames are 0.8 s, where both branches of the spawn end: 0.3 + 0.5 s of scaling beside one
    // jump.
    frames(48);
    EXPECT_EQ(node->getPosition(), Vec2(200.0f, 0.0f));
    EXPECT_NEAR(node->getScale(), 0.5f, 1e-5f);
    // The four squashes take 0.4 s, or 24 frames, and the callback adds none: 48 + 24 = 72.
    EXPECT_EQ(framesUntilIdle(node, 100), 24);
    EXPECT_EQ(firedAt, 72);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ActionTiming, ACompositeThatIsDoneHasRunAllItsParts) {
    // Long composites whose float duration rounds below the sum of their parts, finished by one
    // frame of exactly that duration.
    struct Case {
        const char* name;
        std::function<RefPtr<FiniteTimeAction>(FiniteTimeAction* call)> build;
        int calls;
    };
    const Case cases[] = {
        {"sequence",
         [](FiniteTimeAction* call) {
             return RefPtr<FiniteTimeAction>(
                 Sequence::create({DelayTime::create(31.0f), DelayTime::create(1.1f), call}));
         },
         1},
        {"repeat",
         [](FiniteTimeAction* call) {
             return RefPtr<FiniteTimeAction>(
                 Repeat::create(Sequence::create({DelayTime::create(0.09f), call}), 1000));
         },
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        int calls = 0;
        const RefPtr<FiniteTimeAction> action = c.build(CallFunc::create([&] { ++calls; }));
        node->runAction(action.get());
        // Using the action's own duration as the dt leaves no spare time to hide a rounding gap,
        // so a last call that was missed would show in the count. For the repeat, this one frame
        // runs all 1000 rounds.
        frames(1, action->getDuration());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(ActionTiming, InstantPartsApplyInOrderInTheStepThatReachesThem) {
    // The coin pop-up: show, rise for 0.7 s, hide, drop back at once.
    Node* node = addNode();
    node->setPosition(Vec2(5.0f, 5.0f));
    node->setVisible(false);
    // Hide comes before the drop, and both take no time, so they apply in the step that ends the
    // rise and the node is never seen falling back.
    node->runAction(Sequence::create({Show::create(), MoveBy::create(0.7f, Vec2(0.0f, 150.0f)),
                                      Hide::create(), MoveBy::create(0.0f, Vec2(0.0f, -150.0f))}));
    EXPECT_FALSE(node->isVisible());
    frames(1);
    EXPECT_TRUE(node->isVisible());
    // 41 frames in all: 150 x (41/60) / 0.7 is about 146, just short of the top.
    frames(40);
    EXPECT_TRUE(node->isVisible());
    EXPECT_GT(node->getPositionY(), 140.0f);
    frames(1);  // frame 42 = 0.7 s
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5.0f, 5.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, PartsTakeTheirStartValuesWhenTheSequenceReachesThem) {
    // The first part starts with the sequence, as it would when run alone; later ones when reached.
    Node* node = addNode();
    node->runAction(
        Sequence::create({MoveBy::create(0.1f, Vec2(10.0f, 0.0f)), MoveBy::create(0.1f, Vec2(10.0f, 0.0f)),
                          Place::create(Vec2(-1.0f, -1.0f))}));
    // Too late to matter: the first move took its start of 0 when the sequence was run. After
    // three frames, half its length, it puts the node at 5 and not 105.
    node->setPosition(Vec2(100.0f, 0.0f));
    frames(3);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);
    // Also overwritten, as the first move is still running and ends at 10. The second starts from
    // there and is halfway, at 15, after frame 9.
    node->setPosition(Vec2(200.0f, 0.0f));
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3f);
    // Frame 12 completes the second move and applies the Place in the same step.
    frames(3);
    EXPECT_EQ(node->getPosition(), Vec2(-1.0f, -1.0f));
}

TEST_F(ActionTiming, RepeatRunsItsRoundsBackToBackWithLeftoverTime) {
    Node* node = addNode();
    std::vector<int> rounds;
    node->runAction(Repeat::create(Sequence::create({MoveBy::create(0.25f, Vec2(10.0f, 0.0f)),
                                                     CallFunc::create([&] { rounds.push_back(frame()); })}),
                                   3));
    // At 0.1 s a frame the rounds end at 0.25, 0.5 and 0.75 s: frames 3, 5 and 8.
    EXPECT_EQ(framesUntilIdle(node, 20, 0.1f), 8);
    // If each round began afresh on a frame of its own, the ends would be 3, 6 and 9.
    EXPECT_EQ(rounds, (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

// Rounds that take no time need no frame each: a finite repeat works through all of them in one
// step and is done.
TEST_F(ActionTiming, RepeatOfAnInstantRunsEveryRoundInTheFirstStep) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    EXPECT_EQ(framesUntilIdle(node, 5), 1);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTiming, RepeatForeverCarriesLeftoverTimeAndNeverEnds) {
    Node* node = addNode();
    std::vector<int> rounds;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { rounds.push_back(frame()); })})));
    frames(10, 0.1f);
    // The fourth round ends at exactly 1 s, on frame 10, although ten steps of 0.1f are subject to
    // rounding.
    EXPECT_EQ(rounds, (std::vector<int>{3, 5, 8, 10}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, RepeatForeverRestartsByActionsFromWhereTheyEnded) {
    Node* spinner = addNode();
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    // A light turning 360° every 10 s: a turn, then a reset to 0 that takes no time.
    Node* light = addNode();
    light->runAction(RepeatForever::create(
        Sequence::create({RotateBy::create(10.0f, 360.0f), RotateTo::create(0.0f, 0.0f)})));
    frames(150);
    // 2.5 s at 90 degrees a second. The third turn is half done, and each turn began where the one
    // before it ended.
    EXPECT_NEAR(spinner->getRotation(), 225.0f, 1e-2f);
    EXPECT_NEAR(light->getRotation(), 90.0f, 1e-2f);
    frames(450);  // 10 s
    // Without the instant reset the light would stand at 360 here, and at 450 in the last check.
    EXPECT_NEAR(light->getRotation(), 0.0f, 1e-2f);
    frames(150);
    EXPECT_NEAR(light->getRotation(), 90.0f, 1e-2f);
}

// An endless repeat of something that takes no time would never leave its step if it ran round
// after round, so it is held to one round a step, unlike the finite Repeat.
TEST_F(ActionTiming, RepeatForeverOfAnInstantRunsOncePerStep) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTiming, SpawnLastsAsLongAsItsLongestPart) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Spawn::create({MoveBy::create(0.5f, Vec2(30.0f, 0.0f)), FadeTo::create(0.25f, 0),
                                   CallFunc::create([&] { ++calls; })}));
    frames(1);
    EXPECT_EQ(calls, 1);
    // Frame 14 is one short of the 0.25 s fade, so some opacity must remain.
    frames(13);
    EXPECT_GT(node->getOpacity(), 0);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // 15 + 15 frames are the 0.5 s of the move; the shorter parts finished earlier without ending
    // the spawn.
    EXPECT_EQ(framesUntilIdle(node, 30), 15);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    // The instant part must not fire again while the spawn waits for the move.
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTiming, ChainedActionRunFromACallbackStartsOnTheNextFrame) {
    // A flight of legs, each one run by a callback at the end of the one before.
    Node* node = addNode();
    std::vector<int> legEnds;
    // Captures itself by reference so that the callback can run the next leg; it has to stay in
    // scope until the last leg is over.
    std::function<void()> runLeg = [&] {
        node->runAction(Sequence::create({MoveBy::create(0.25f, Vec2(10.0f, 0.0f)), CallFunc::create([&] {
                                              legEnds.push_back(frame());
                                              // Tested after the push, so the third leg is the
                                              // last one.
                                              if (legEnds.size() < 3) {
                                                  runLeg();
                                              }
                                          })}));
    };
    runLeg();
    frames(60);
    // A leg run during frame 15 takes its first step in frame 16 and ends 15 steps later, on frame
    // 30, so no frame is lost between legs.
    EXPECT_EQ(legEnds, (std::vector<int>{15, 30, 45}));
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(ActionTiming, CompositesRunCopiesOfTheirParts) {
    const RefPtr<MoveBy> move = MoveBy::create(0.25f, Vec2(20.0f, 0.0f));
    Node* first = addNode();
    Node* second = addNode();
    first->runAction(Sequence::create({move, Hide::create()}));
    // The first node is partway through the move when the second starts it, so any state shared
    // between the two would upset one of the end positions.
    frames(5);
    second->runAction(Repeat::create(move, 2));
    // Enough for the 10 frames the first node has left and for the second node's two rounds of 15.
    frames(40);
    EXPECT_EQ(first->getPositionX(), 20.0f);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(second->getPositionX(), 40.0f);
    EXPECT_EQ(move->getTarget(), nullptr);  // the part handed in never ran
}

TEST_F(ActionTiming, NullPartsAreSkippedAndNullWrappersNotMade) {
    Node* node = addNode();
    node->runAction(Sequence::create({nullptr, MoveBy::create(0.1f, Vec2(1.0f, 0.0f)), nullptr}));
    // The nulls add no time: 0.1 s is still 6 frames.
    EXPECT_EQ(framesUntilIdle(node, 10), 6);
    // A spawn with only null parts is still created, as an action of no length, whereas the
    // wrappers below return null because they have nothing to run.
    EXPECT_EQ(Spawn::create({nullptr})->getDuration(), 0.0f);
    EXPECT_FALSE(Repeat::create(nullptr, 2));
    EXPECT_FALSE(RepeatForever::create(nullptr));
    EXPECT_FALSE(EaseSineOut::create(nullptr));
}

}  // namespace
}  // namespace qm::test
