/*
 * Checks that actions stop cleanly when their target is removed or all its actions are stopped,
 * even when one of those actions is the cause. The table-driven tests build the same event inside
 * different composites, because each enclosing action has to notice the stop by itself and run
 * nothing more. Time moves only through frames(), which drives the director's main loop, so a
 * frame number stands for a time at 60 frames a second. Each test then runs extra frames, in which
 * an action that had survived would show itself.
 */
#include <functional>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionFixture.h"

namespace qm::test {
namespace {

using ActionCleanup = ActionTest;

TEST_F(ActionCleanup, RemoveSelfRemovesTheTargetOnItsFrame) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>(int& afterCalls)> build;
        // Frame on which the parent must first be empty, counted from 1: a removal after 0.5 s is
        // due on frame 30.
        int removedFrame;
    };
    const Case cases[] = {
        {"alone", [](int&) { return RefPtr<Action>(RemoveSelf::create()); }, 1},
        {"closing a sequence",
         [](int& after) {
             return RefPtr<Action>(
                 Sequence::create({MoveBy::create(0.5f, Vec2(0.0f, 150.0f)), RemoveSelf::create(),
                                   CallFunc::create([&after] { ++after; })}));
         },
         30},
        {"inside a spawn inside a sequence",
         [](int& after) {
             // The two waits of 0.1 s add up to frame 12, while the 0.3 s fade beside them still
             // has 0.1 s to run. The removal must end that fade and the outer sequence too.
             return RefPtr<Action>(Sequence::create(
                 {DelayTime::create(0.1f),
                  Spawn::create({FadeOut::create(0.3f),
                                 Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()})}),
                  CallFunc::create([&after] { ++after; })}));
         },
         12},
        {"repeated for ever",
         [](int& after) {
             return RefPtr<Action>(RepeatForever::create(Sequence::create(
                 {DelayTime::create(0.25f), RemoveSelf::create(), CallFunc::create([&after] { ++after; })})));
         },
         15},
        {"eased",
         [](int& after) {
             // The removal sits halfway through an inner sequence of 0.25 s. The easing reaches
             // that half after a third of the time, 0.0833 s, which is frame 5 and not 7 or 8.
             return RefPtr<Action>(Sequence::create(
                 {EaseSineOut::create(Sequence::create(
                      {DelayTime::create(0.125f), RemoveSelf::create(), DelayTime::create(0.125f)})),
                  CallFunc::create([&after] { ++after; })}));
         },
         5},  // sin(t * pi / 2) reaches one half at t = 1/3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int afterCalls = 0;
        Node* parent = addNode();
        // Only borrowed: once the parent lets go, the node may be destroyed, so the checks after
        // the loop use `parent` and `grandchild` instead.
        Node* child = nullptr;
        {
            const RefPtr<Node> owned = Node::create();  // the parent holds the only other reference
            child = owned.get();
            parent->addChild(child);
        }
        // The child's own child is stopped by the cleanup too.
        const RefPtr<Node> grandchild = Node::create();
        child->addChild(grandchild.get());
        // Ten seconds is far longer than the 90 frames a case can run, so only the cleanup can end
        // this action.
        grandchild->runAction(MoveBy::create(10.0f, Vec2(10.0f, 0.0f)));

        child->runAction(c.build(afterCalls).get());
        int removedAt = 0;
        // Stops at the first empty frame; if none of the 60 is, removedAt stays 0 and matches no
        // case.
        for (int i = 1; i <= 60 && removedAt == 0; ++i) {
            frames(1);
            if (parent->getChildrenCount() == 0) {
                removedAt = i;
            }
        }
        EXPECT_EQ(removedAt, c.removedFrame);
        // Long enough for the 15-frame round of the endless case to come round again if it were
        // still running.
        frames(30);
        EXPECT_EQ(afterCalls, 0);  // the action stopped with its target
        EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(grandchild->getParent(), nullptr);
    }
}

// The test keeps its own reference to the child, so the node outlives its removal and its state
// can be read afterwards.
TEST_F(ActionCleanup, RemovalWithCleanupStopsTheNodesActions) {
    Node* parent = addNode();
    const RefPtr<Node> child = Node::create();
    parent->addChild(child.get());
    int calls = 0;
    child->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })}));
    child->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    // Ten frames are 0.17 s: the rotation is under way and the call at 0.5 s is still to come.
    frames(10);
    parent->removeChild(child.get(), true);
    const float rotation = child->getRotation();
    // Another second would pass the time of the call and turn the node further if either action
    // were still stepped.
    frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(child->getRotation(), rotation);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCleanup, CallbackThatStopsTheTargetEndsEveryEnclosingAction) {
    // One long frame would run everything after the callback if the stop were not noticed.
    struct Case {
        const char* name;
        std::function<RefPtr<Action>(FiniteTimeAction* stopper, FiniteTimeAction* after)> build;
    };
    const Case cases[] = {
        {"sequence",
         [](FiniteTimeAction* stopper, FiniteTimeAction* after) {
             return RefPtr<Action>(Sequence::create({DelayTime::create(0.1f), stopper, after}));
         }},
        {"repeat of the callback",
         [](FiniteTimeAction* stopper, FiniteTimeAction* after) {
             // The repeated part takes no time, so its three rounds fall in one step; the stop in
             // the first must prevent the other two.
             return RefPtr<Action>(
                 Sequence::create({DelayTime::create(0.1f), Repeat::create(stopper, 3), after}));
         }},
        {"repeat",
         [](FiniteTimeAction* stopper, FiniteTimeAction* after) {
             // Three rounds need 0.3 s and so fit in the long frame; a second round would raise
             // `stops` to 2.
             return RefPtr<Action>(
                 Repeat::create(Sequence::create({DelayTime::create(0.1f), stopper, after}), 3));
         }},
        {"repeat for ever",
         [](FiniteTimeAction* stopper, FiniteTimeAction* after) {
             return RefPtr<Action>(
                 RepeatForever::create(Sequence::create({DelayTime::create(0.1f), stopper, after})));
         }},
        {"spawn",
         [](FiniteTimeAction* stopper, FiniteTimeAction* after) {
             // The callback fires first in the spawn, while the wait beside it is still running;
             // neither the rest of the spawn nor `after` may go on.
             return RefPtr<Action>(
                 Sequence::create({Spawn::create({stopper, DelayTime::create(0.1f)}), after}));
         }},
        {"easing",
         [](FiniteTimeAction* stopper, FiniteTimeAction* after) {
             return RefPtr<Action>(Sequence::create(
                 {EaseSineIn::create(Sequence::create({DelayTime::create(0.1f), stopper})), after}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        int stops = 0;
        int after = 0;
        const RefPtr<CallFunc> stopper = CallFunc::create([node, &stops] {
            ++stops;
            node->stopAllActions();
        });
        // Takes no time, so it would apply at once if reached. The position reveals this move and
        // `after` reveals the call behind it.
        const RefPtr<MoveBy> moveAfter = MoveBy::create(0.0f, Vec2(50.0f, 0.0f));
        node->runAction(
            c.build(stopper, Sequence::create({moveAfter, CallFunc::create([&] { ++after; })})).get());
        // One second is ten times the 0.1 s delay, leaving 0.9 s that a composite could wrongly
        // spend on later parts.
        frames(1, 1.0f);
        frames(3);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(node->getPositionX(), 0.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionCleanup, CallbackThatReplacesTheTargetsActionsInsideASpawn) {
    // The balloon's last leg: a callback stops everything on the balloon and hides it.
    Node* balloon = addNode();
    int after = 0;
    // A second, independent action on the same node: the callback in the spawn below has to end
    // this one as well as its own.
    balloon->runAction(RepeatForever::create(Sequence::create(
        {RotateBy::create(1.5f, -24.0f), DelayTime::create(0.05f), RotateBy::create(1.5f, 24.0f)})));
    balloon->runAction(Spawn::create({MoveBy::create(1.0f, Vec2(100.0f, 0.0f)),
                                      Sequence::create({DelayTime::create(0.5f), CallFunc::create([balloon] {
                                                            balloon->stopAllActions();
                                                            balloon->setVisible(false);
                                                        }),
                                                        CallFunc::create([&] { ++after; })})}));
    // Frame 30 is 0.5 s, when the callback fires with the move only half done.
    frames(30);
    const Vec2 position = balloon->getPosition();
    const float rotation = balloon->getRotation();
    EXPECT_FALSE(balloon->isVisible());
    // Enough for the move to reach its end at 1 s and for the swing to turn further, had either
    // survived.
    frames(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(balloon->getPosition(), position);
    EXPECT_EQ(balloon->getRotation(), rotation);
    EXPECT_EQ(balloon->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace qm::test
