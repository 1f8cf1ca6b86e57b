#pragma once

#include <cstddef>
#include <memory>

namespace qm {

class Action;
class Node;

// Runs the actions of every node. The Director updates it once a frame before other scheduled
// callbacks. An update steps the targets in the order they first got actions (a target that loses
// all its actions and gets new ones goes to the end), each target's actions in the order added; an
// action added during an update first steps in the next one. Finished actions are stopped and
// dropped; removed ones are stopped too (so a running composite sees it was stopped). The manager
// retains each action while it runs and each target while it has actions, and it is safe against
// any change made from inside a step, including the removal of the stepping action's own node.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target.
    void addAction(Action* action, Node* target, bool paused = false);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();

    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm
