#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"

namespace mw {

class Action;
class Node;

/// Runs every node's actions on the frame clock (the director steps it once a
/// frame, before the scheduler). Actions are retained until done or removed.
/// Targets are not retained: a node drops its actions when it is destroyed.
/// Actions may be added or removed, and nodes removed from the stage, inside
/// an action's step.
class ActionManager {
public:
    ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    /// Starts action on target; paused targets' actions wait for `resumeTarget`.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and drops one action.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// One frame: steps every action of every running target by dt seconds.
    void update(float dt);

private:
    struct Element {
        Node* target;
        bool paused;
        std::vector<RefPtr<Action>> actions;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void eraseAction(Element& element, std::size_t index);

    std::vector<Element> elements_;
    std::vector<RefPtr<Node>> scratchTargets_;
    std::vector<RefPtr<Action>> scratchActions_;
};

} // namespace mw
