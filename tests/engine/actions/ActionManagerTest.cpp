/*
 * Drives the action manager one update at a time and checks which actions step, in what order, and
 * when they are stopped and let go. Each test runs counting actions on nodes, calls update() by
 * hand, then compares the journal, the stop counts or the references left with what it expects.
 * The harder cases change the set of actions from inside a step: one adds actions, one stops and
 * reruns another, one removes its own node.
 */
#include "engine/actions/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/SceneTestSupport.h"

namespace qm::test {
namespace {

class ActionManagerTest : public SceneTest {
protected:
    ActionManager& manager() { return director().getActionManager(); }

    // An action that writes `label` into the journal on each step, done after `length` steps.
    RefPtr<CountingAction> logging(const std::string& label, int length = 100) {
        // The label is copied into the callback, which runs after this call has returned. The
        // default length of 100 is more than the updates of any test here, so such an action does
        // not finish by itself.
        return make<CountingAction>(length, [this, label] { journal.push_back(label); });
    }

    // Labels in the order the steps happened, across targets; a test clears it to look at one
    // update alone.
    std::vector<std::string> journal;
};

// a2 is added after b1 yet steps before it: the order goes by target first, and by action within a
// target second.
TEST_F(ActionManagerTest, StepsTargetsInFirstUseOrderAndRetiresFinishedActions) {
    RefPtr<Node> first = Node::create();
    RefPtr<Node> second = Node::create();
    RefPtr<CountingAction> a1 = logging("a1", 2);
    RefPtr<CountingAction> b1 = logging("b1");
    RefPtr<CountingAction> a2 = logging("a2");
    first->runAction(a1.get());
    second->runAction(b1.get());
    first->runAction(a2.get());

    manager().update(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "a2", "b1"}));
    manager().update(kFrame);
    // a1 has a length of 2, so this second update finishes it, and only a2 still counts on the
    // node.
    EXPECT_EQ(a1->stops(), 1);
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    journal.clear();
    manager().update(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"a2", "b1"}));
    EXPECT_EQ(a1->steps(), 2);
    EXPECT_EQ(a1->stops(), 1);
    EXPECT_EQ(a1->getTarget(), nullptr);
}

// The starter adds to the target being stepped and to one whose turn is still to come. Neither new
// action may step in that update, even though the turn of `late` follows.
TEST_F(ActionManagerTest, ActionsAddedDuringAnUpdateFirstStepNextFrame) {
    RefPtr<Node> early = Node::create();
    RefPtr<Node> late = Node::create();
    RefPtr<CountingAction> onEarly = logging("early");
    RefPtr<CountingAction> onLate = logging("late");
    RefPtr<CountingAction> starter = make<CountingAction>(1, [&] {
        early->runAction(onEarly.get());
        late->runAction(onLate.get());
    });
    early->runAction(starter.get());
    RefPtr<CountingAction> lateFirst = logging("late first");
    late->runAction(lateFirst.get());

    manager().update(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"late first"}));
    journal.clear();
    manager().update(kFrame);
    // The starter was done after its one step, so `early` has only the action it added.
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "late first", "late"}));
}

// An action kept for reuse may be taken out and run again within one update: it is stopped once,
// when it was taken out, and runs on from the next frame.
TEST_F(ActionManagerTest, AnActionTakenOutAndRunAgainInTheSameUpdateKeepsRunning) {
    RefPtr<Node> node = Node::create();
    RefPtr<CountingAction> reused = logging("reused");
    Node* raw = node.get();
    RefPtr<CountingAction> restarter = make<CountingAction>(1, [raw, &reused] {
        raw->stopAllActions();
        raw->runAction(reused.get());
    });
    node->runAction(reused.get());
    node->runAction(restarter.get());

    manager().update(kFrame);
    EXPECT_EQ(reused->stops(), 1);
    EXPECT_EQ(reused->getTarget(), raw);
    // stopAllActions() took out the restarter too, in the middle of its own step, so the one
    // action left is the reused one.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    journal.clear();
    manager().update(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"reused"}));
    EXPECT_EQ(reused->stops(), 1);
}

TEST_F(ActionManagerTest, AnActionMayRemoveItsOwnNodeWithCleanup) {
    RefPtr<Node> doomed = attached();
    RefPtr<Node> bystander = attached();
    Node* raw = doomed.get();
    // The node is captured as a raw pointer, since a RefPtr would keep it alive through its own
    // action. The length of 100 means that the stop counted below comes from the removal and not
    // from finishing.
    RefPtr<CountingAction> killer =
        make<CountingAction>(100, [raw] { raw->removeFromParentAndCleanup(true); });
    RefPtr<CountingAction> after = logging("after");
    RefPtr<CountingAction> other = logging("other");
    raw->runAction(killer.get());
    raw->runAction(after.get());
    bystander->runAction(other.get());
    doomed.reset();  // the scene and the manager hold it now

    manager().update(kFrame);
    // The removed node's later action did not step; the other node's did; the node is gone.
    EXPECT_EQ(journal, (std::vector<std::string>{"other"}));
    EXPECT_EQ(killer->stops(), 1);
    EXPECT_EQ(after->stops(), 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // One reference is the local one, so the manager has dropped its own by the end of the update.
    EXPECT_EQ(after->referenceCount(), 1);
}

TEST_F(ActionManagerTest, TheManagerKeepsADetachedTargetAliveWhileItHasActions) {
    bool destroyed = false;
    struct Watched : Node {
        explicit Watched(bool& flag) : flag_(flag) {}
        ~Watched() override { flag_ = true; }
        bool& flag_;
    };
    RefPtr<CountingAction> action = make<CountingAction>(2);
    {
        RefPtr<Node> node = make<Watched>(destroyed);
        node->runAction(action.get());
    }
    // The block has ended, so the manager holds the only reference to the node. The action has two
    // steps: the node outlives the first and goes within the update that finishes the second.
    manager().update(kFrame);
    EXPECT_FALSE(destroyed);
    manager().update(kFrame);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(action->steps(), 2);
}

// Both nodes carry an action with tag 7, so a lookup, pause or stop that reached past its own
// target would show on the other one.
TEST_F(ActionManagerTest, TagsPauseAndRemovalWorkPerTarget) {
    RefPtr<Node> node = Node::create();
    RefPtr<Node> other = Node::create();
    RefPtr<CountingAction> tagged = logging("tagged");
    tagged->setTag(7);
    RefPtr<CountingAction> plain = logging("plain");
    node->runAction(tagged.get());
    node->runAction(plain.get());
    RefPtr<CountingAction> elsewhere = logging("elsewhere");
    elsewhere->setTag(7);
    other->runAction(elsewhere.get());

    EXPECT_EQ(node->getActionByTag(7), tagged.get());
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    manager().pauseTarget(node.get());
    manager().update(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"elsewhere"}));
    manager().resumeTarget(node.get());

    node->stopActionByTag(7);
    EXPECT_EQ(tagged->stops(), 1);
    EXPECT_EQ(other->getActionByTag(7), elsewhere.get());
    // stopAction ignores an action that runs on another node.
    node->stopAction(elsewhere.get());
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    journal.clear();
    manager().update(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"plain", "elsewhere"}));
    node->stopAction(plain.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(plain->referenceCount(), 1);
}

}  // namespace
}  // namespace qm::test
