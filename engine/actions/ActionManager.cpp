#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

namespace mw {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target)
{
    for (Element& element : elements_) {
        if (element.target == target) {
            return &element;
        }
    }
    return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const
{
    return const_cast<ActionManager*>(this)->find(target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    MW_ASSERT(action != nullptr && target != nullptr, "addAction needs an action and a target");
    if (action == nullptr || target == nullptr) {
        return;
    }
    MW_ASSERT(action->getTarget() == nullptr, "the action is already running");
    if (action->getTarget() != nullptr) {
        return;
    }
    Element* element = find(target);
    if (element == nullptr) {
        elements_.push_back(Element{target, paused, {}});
        element = &elements_.back();
    }
    element->paused = paused;
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::eraseAction(Element& element, std::size_t index)
{
    // Take it out of the list first: stop() may call back into the manager.
    const RefPtr<Action> action = std::move(element.actions[index]);
    const Node* target = element.target;
    element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (element.actions.empty()) {
        std::erase_if(elements_, [target](const Element& e) { return e.target == target; });
    }
    action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr) {
        return;
    }
    if (Element* element = find(action->getTarget())) {
        for (std::size_t i = 0; i < element->actions.size(); ++i) {
            if (element->actions[i].get() == action) {
                eraseAction(*element, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (Element* element = find(target)) {
        for (std::size_t i = 0; i < element->actions.size(); ++i) {
            if (element->actions[i]->getTag() == tag) {
                eraseAction(*element, i);
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    const auto it = std::find_if(elements_.begin(), elements_.end(), [target](const Element& e) { return e.target == target; });
    if (it == elements_.end()) {
        return;
    }
    const std::vector<RefPtr<Action>> actions = std::move(it->actions);
    elements_.erase(it);
    for (const RefPtr<Action>& action : actions) {
        action->stop();
    }
}

void ActionManager::removeAllActions()
{
    const std::vector<Element> elements = std::move(elements_);
    elements_.clear();
    for (const Element& element : elements) {
        for (const RefPtr<Action>& action : element.actions) {
            action->stop();
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (const Element* element = find(target)) {
        for (const RefPtr<Action>& action : element->actions) {
            if (action->getTag() == tag) {
                return action.get();
            }
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = find(target);
    return element != nullptr ? element->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) {
        element->paused = false;
    }
}

void ActionManager::update(float dt)
{
    // Work on retained copies: a step may add or remove actions and nodes.
    scratchTargets_.clear();
    for (const Element& element : elements_) {
        if (!element.paused) {
            scratchTargets_.emplace_back(element.target);
        }
    }
    for (const RefPtr<Node>& target : scratchTargets_) {
        const Element* element = find(target.get());
        if (element == nullptr || element->paused) {
            continue;
        }
        scratchActions_.assign(element->actions.begin(), element->actions.end());
        for (const RefPtr<Action>& action : scratchActions_) {
            // Removed meanwhile, or the node left the stage in an earlier step.
            if (action->getTarget() != target.get()) {
                continue;
            }
            if (const Element* current = find(target.get()); current == nullptr || current->paused) {
                break;
            }
            action->step(dt);
            if (action->getTarget() == target.get() && action->isDone()) {
                removeAction(action.get());
            }
        }
    }
    scratchActions_.clear();
    scratchTargets_.clear();
}

} // namespace mw
