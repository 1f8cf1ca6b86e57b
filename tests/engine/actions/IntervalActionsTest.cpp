/*
 * Runs timed actions on nodes one simulated frame at a time and compares the properties they
 * change with worked values. The expectations rest on sixty frames to the second, so a one-second
 * action is half done after frames(30). Two tests keep their cases in tables that pair a start
 * state with an action factory and a reader, and a loop plays them in turn. The others build
 * sequences, spawns and easings by hand and look at the frame on which a step ends or a callback
 * fires, as well as at the values reached.
 */
#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionFixture.h"

namespace qm::test {
namespace {

using IntervalActions = ActionTest;

// Each case runs a one-second action on a prepared node and reads one value half-way and at the end.
struct PropertyCase {
    const char* name;
    // Runs before the action starts, because the relative and the "To" forms both work from the
    // value the node holds at that point.
    std::function<void(Node&)> prepare;
    // A factory rather than a finished action, so the action is created only when its case runs.
    std::function<RefPtr<Action>()> action;
    std::function<float(const Node&)> read;
    // Compared with a tolerance of 1e-3 after 30 frames, since interpolated floats may be off by
    // rounding.
    float half;
    // Compared exactly after 60 frames: an action has to land on its target, not merely close to
    // it.
    float end;
};

float x(const Node& n) {
    return n.getPositionX();
}
float y(const Node& n) {
    return n.getPositionY();
}
float rotation(const Node& n) {
    return n.getRotation();
}
float opacity(const Node& n) {
    return n.getOpacity();
}
float percentage(const Node& n) {
    // The cast to a reference throws std::bad_cast for a node that is not a Gauge, so this reader
    // belongs only in tables whose nodes are gauges.
    return dynamic_cast<const Gauge&>(n).getPercentage();
}

void at(Node& n, float px, float py) {
    n.setPosition(Vec2(px, py));
}

// Start values differ from zero where that tells relative from absolute: MoveBy by -40 from y = 20
// reads 0, then -20. Opacity lands on whole numbers, so FadeIn reads 128 half-way, not 127.5. A
// single jump of 300 peaks at half time, while two hops of 50 touch down there, leaving just the
// straight path's 50 out of 100.
TEST_F(IntervalActions, ByAndToFormsMoveFromTheStartValues) {
    // Two control points, then the end point. At half time the weights are 1/8, 3/8, 3/8 and 1/8.
    // BezierBy adds the curve to the start, so y = 10 + 37.5 + 37.5 = 85. BezierTo takes the
    // points as they are, so from x = 20 it reads 2.5 + 0 + 37.5 + 12.5 = 52.5.
    const BezierConfig arch{Vec2(0.0f, 100.0f), Vec2(100.0f, 100.0f), Vec2(100.0f, 0.0f)};
    // RotateTo turns by at most half a circle, then stores the angle that was asked for. From 350
    // to 10 it adds 20, passing 360 and ending at 10 rather than 370. From 0 to 270 it goes down
    // by 90, passing -45. A start of 360 counts as 0, so nothing moves, and -350 goes on down by
    // 10 to a full turn, passing -355 before it reads 0.
    const PropertyCase cases[] = {
        {"MoveTo", [](Node& n) { at(n, 10, 20); },
         [] { return RefPtr<Action>(MoveTo::create(1.0f, Vec2(110, 20))); }, x, 60, 110},
        {"MoveBy is relative", [](Node& n) { at(n, 10, 20); },
         [] { return RefPtr<Action>(MoveBy::create(1.0f, Vec2(0, -40))); }, y, 0, -20},
        {"ScaleTo", [](Node& n) { n.setScale(1.0f); },
         [] { return RefPtr<Action>(ScaleTo::create(1.0f, 3.0f)); },
         [](const Node& n) { return n.getScaleX(); }, 2, 3},
        {"ScaleTo per axis", [](Node& n) { n.setScale(2.0f); },
         [] { return RefPtr<Action>(ScaleTo::create(1.0f, 1.2f, 0.5f)); },
         [](const Node& n) { return n.getScaleY(); }, 1.25f, 0.5f},
        {"ScaleTo lands exactly", [](Node& n) { n.setScale(1.3f); },
         [] { return RefPtr<Action>(ScaleTo::create(1.0f, 0.1f)); },
         [](const Node& n) { return n.getScaleX(); }, 0.7f, 0.1f},
        {"RotateBy", [](Node& n) { n.setRotation(12); },
         [] { return RefPtr<Action>(RotateBy::create(1.0f, -24)); }, rotation, 0, -12},
        {"RotateTo", [](Node& n) { n.setRotation(0); },
         [] { return RefPtr<Action>(RotateTo::create(1.0f, 45)); }, rotation, 22.5f, 45},
        {"RotateTo the short way up", [](Node& n) { n.setRotation(350); },
         [] { return RefPtr<Action>(RotateTo::create(1.0f, 10)); }, rotation, 360, 10},
        {"RotateTo the short way down", [](Node& n) { n.setRotation(0); },
         [] { return RefPtr<Action>(RotateTo::create(1.0f, 270)); }, rotation, -45, 270},
        {"RotateTo from a full turn", [](Node& n) { n.setRotation(360); },
         [] { return RefPtr<Action>(RotateTo::create(1.0f, 0)); }, rotation, 0, 0},
        {"RotateTo from below zero", [](Node& n) { n.setRotation(-350); },
         [] { return RefPtr<Action>(RotateTo::create(1.0f, 0)); }, rotation, -355, 0},
        {"FadeTo", [](Node& n) { n.setOpacity(255); },
         [] { return RefPtr<Action>(FadeTo::create(1.0f, 105)); }, opacity, 180, 105},
        {"FadeIn", [](Node& n) { n.setOpacity(0); }, [] { return RefPtr<Action>(FadeIn::create(1.0f)); },
         opacity, 128, 255},
        {"FadeOut from half", [](Node& n) { n.setOpacity(128); },
         [] { return RefPtr<Action>(FadeOut::create(1.0f)); }, opacity, 64, 0},
        {"JumpTo peaks half-way", [](Node& n) { at(n, 0, 0); },
         [] { return RefPtr<Action>(JumpTo::create(1.0f, Vec2(100, 0), 300, 1)); }, y, 300, 0},
        {"JumpTo moves straight along", [](Node& n) { at(n, 0, 0); },
         [] { return RefPtr<Action>(JumpTo::create(1.0f, Vec2(100, 0), 300, 1)); }, x, 50, 100},
        {"JumpBy lands between two hops", [](Node& n) { at(n, 0, 0); },
         [] { return RefPtr<Action>(JumpBy::create(1.0f, Vec2(0, 100), 50, 2)); }, y, 50, 100},
        {"BezierBy is relative", [](Node& n) { at(n, 10, 10); },
         [arch] { return RefPtr<Action>(BezierBy::create(1.0f, arch)); }, y, 85, 10},
        {"BezierTo is absolute", [](Node& n) { at(n, 20, 0); },
         [arch] { return RefPtr<Action>(BezierTo::create(1.0f, arch)); }, x, 52.5f, 100},
        {"DelayTime changes nothing", [](Node& n) { at(n, 7, 7); },
         [] { return RefPtr<Action>(DelayTime::create(1.0f)); }, x, 7, 7},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        c.prepare(*node);
        // The temporary RefPtr is gone after this statement, so the node has to hold its own
        // reference for the action to live through the coming frames.
        node->runAction(c.action().get());
        frames(30);
        EXPECT_NEAR(c.read(*node), c.half, 1e-3f);
        frames(30);
        // The action must be removed on frame 60 itself; one frame more, from rounding in the
        // summed time, would fail here.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(c.read(*node), c.end);
    }
}

// ProgressFromTo ignores the gauge's own value: set to 70, it still reads 50 half-way from 10 to
// 90. ProgressTo starts from the current value, so 60 to 100 reads 80.
TEST_F(IntervalActions, ProgressActionsDriveAProgressTarget) {
    const PropertyCase cases[] = {
        {"ProgressFromTo", [](Node& n) { dynamic_cast<Gauge&>(n).setPercentage(70); },
         [] { return RefPtr<Action>(ProgressFromTo::create(1.0f, 10, 90)); }, percentage, 50, 90},
        {"ProgressTo", [](Node& n) { dynamic_cast<Gauge&>(n).setPercentage(60); },
         [] { return RefPtr<Action>(ProgressTo::create(1.0f, 100)); }, percentage, 80, 100},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RefPtr<Gauge> gauge = make<Gauge>();
        scene()->addChild(gauge.get());
        c.prepare(*gauge);
        gauge->runAction(c.action().get());
        frames(30);
        EXPECT_NEAR(c.read(*gauge), c.half, 1e-3f);
        frames(30);
        EXPECT_EQ(c.read(*gauge), c.end);
    }
}

TEST_F(IntervalActions, LevelUpGaugeFillsEmptiesAndRefillsOnTime) {
    // Fill to 100 % in 0.25 s; then, together, jump to 0 % and announce the level; then fill to
    // the new level's percent in 0.25 s.
    const RefPtr<Gauge> gauge = make<Gauge>();
    scene()->addChild(gauge.get());
    gauge->setPercentage(60.0f);
    // The callback captures this by reference, so it must stay in scope while the frames run.
    std::vector<float> atAnnouncement;
    // The spawn lists the jump to 0 before the callback, and that order is what lets the callback
    // read 0 instead of 100.
    gauge->runAction(Sequence::create({ProgressTo::create(0.25f, 100.0f),
                                       Spawn::create({ProgressTo::create(0.0f, 0.0f), CallFunc::create([&] {
                                                          atAnnouncement.push_back(gauge->getPercentage());
                                                      })}),
                                       ProgressTo::create(0.25f, 40.0f)}));
    // One frame short of the 15 that 0.25 s takes: 60 + 40 * 14 / 15 is about 97.3, and nothing
    // has been announced.
    frames(14);
    EXPECT_GT(gauge->getPercentage(), 95.0f);
    EXPECT_TRUE(atAnnouncement.empty());
    // Frame 15 ends the first fill, and both zero-length actions run within that same frame rather
    // than costing one of their own.
    frames(1);
    EXPECT_EQ(atAnnouncement, std::vector<float>{0.0f});
    EXPECT_NEAR(gauge->getPercentage(), 0.0f, 1e-3f);
    // The refill takes its full 15 frames, so the steps in between added no delay.
    EXPECT_EQ(framesUntilIdle(gauge.get(), 30), 15);
    EXPECT_EQ(gauge->getPercentage(), 40.0f);
}

TEST_F(IntervalActions, ProgressOnAPlainNodeDoesNothing) {
    Node* node = addNode();
    // A node without a percentage is accepted: the action changes nothing but still takes its 0.1
    // s, six frames, so a sequence around it would keep its timing.
    node->runAction(ProgressTo::create(0.1f, 50.0f));
    EXPECT_EQ(framesUntilIdle(node, 10), 6);
}

TEST_F(IntervalActions, SineEasingsRemapProgress) {
    struct Case {
        const char* name;
        // Takes a raw pointer to an action whose RefPtr is a temporary of the calling statement,
        // so the easing must keep its own reference.
        std::function<RefPtr<Action>(ActionInterval*)> wrap;
        float quarter, half, threeQuarters;
    };
    // 1 - cos(t pi / 2), sin(t pi / 2) and (1 - cos(t pi)) / 2 at t = 1/4, 1/2, 3/4.
    const Case cases[] = {
        {"in", [](ActionInterval* a) { return RefPtr<Action>(EaseSineIn::create(a)); }, 0.0761205f,
         0.2928932f, 0.6173166f},
        {"out", [](ActionInterval* a) { return RefPtr<Action>(EaseSineOut::create(a)); }, 0.3826834f,
         0.7071068f, 0.9238795f},
        {"in and out", [](ActionInterval* a) { return RefPtr<Action>(EaseSineInOut::create(a)); }, 0.1464466f,
         0.5f, 0.8535534f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        // A distance of 1000 makes small errors visible: the tolerance of 1e-2 below is one part
        // in 100,000 of the progress.
        node->runAction(c.wrap(MoveBy::create(1.0f, Vec2(1000.0f, 0.0f)).get()).get());
        for (float expected : {c.quarter, c.half, c.threeQuarters}) {
            frames(15);
            EXPECT_NEAR(node->getPositionX(), 1000.0f * expected, 1e-2f);
        }
        EXPECT_EQ(framesUntilIdle(node, 20), 15);
        EXPECT_EQ(node->getPositionX(), 1000.0f);
    }
}

TEST_F(IntervalActions, EasingOverACompositeRemapsItsWholeTimeline) {
    // A fish: with sine ease in and out over the whole, move across while fading up, holding and
    // fading out; then the next path is asked for.
    Node* fish = addNode();
    fish->setOpacity(0);
    int nextPath = 0;
    fish->runAction(Sequence::create(
        {EaseSineInOut::create(Spawn::create(
             {MoveTo::create(1.0f, Vec2(600.0f, 0.0f)),
              Sequence::create({FadeTo::create(0.2f, 40), DelayTime::create(0.6f), FadeOut::create(0.2f)})})),
         CallFunc::create([&] { ++nextPath; })}));
    // Sine in and out is at one half here, so x is 300 and the inner sequence is in its delay,
    // which covers 0.2 to 0.8 of the eased time.
    frames(30);
    EXPECT_NEAR(fish->getPositionX(), 300.0f, 1e-2f);
    EXPECT_EQ(fish->getOpacity(), 40);
    // Frame 50 is t = 5/6, eased to about 0.933. That is two thirds through the fade-out, so the
    // opacity is near 13.
    frames(20);
    EXPECT_GT(fish->getOpacity(), 0);
    EXPECT_LT(fish->getOpacity(), 40);
    // Frame 59: the callback waits for the whole eased spawn and then runs on frame 60, the frame
    // on which the spawn ends.
    frames(9);
    EXPECT_EQ(nextPath, 0);
    frames(1);
    EXPECT_EQ(nextPath, 1);
    EXPECT_EQ(fish->getOpacity(), 0);
    EXPECT_EQ(fish->getPositionX(), 600.0f);
}

TEST_F(IntervalActions, CallbackInsideAnEasedSequenceFiresAtTheEasedTime) {
    Node* node = addNode();
    std::vector<int> fired;
    node->runAction(EaseSineIn::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { fired.push_back(frame()); }),
                          DelayTime::create(0.5f)})));
    // 1 - cos(t pi / 2) reaches one half at t = 2/3: frame 40.
    frames(60);
    // Without the easing the callback would fire on frame 30. Comparing the whole vector also
    // proves that it fires just once.
    EXPECT_EQ(fired, std::vector<int>{40});
}

}  // namespace
}  // namespace qm::test
