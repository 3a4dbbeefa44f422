/*
 * Keeps a tree of nodes with their geometry, stage life, actions, timers and drawing. A parent
 * holds references to its children, while a child has only a plain pointer back. Setters mark the
 * local transform or the child order as stale, and the next reader or visit rebuilds it. Entering
 * and leaving the stage passes down the tree and resumes or pauses the actions and timers filed
 * under each node. Drawing passes transform and opacity from parent to child.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/Touch.h"

namespace mw {

namespace {

// Children added later are drawn later among equal z.
std::uint64_t g_nextArrival = 1;

ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }
Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

} // namespace

Node::Node() = default;

Node::~Node()
{
    // A child may outlive this node through references held elsewhere, so its plain parent pointer
    // must be cleared.
    for (const RefPtr<Node>& child : children_) {
        child->parent_ = nullptr;
    }
    // Scheduled callbacks capture a plain this pointer, so they have to be gone before the node
    // is.
    actionManager()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// ---- children ------------------------------------------------------------------

void Node::addChild(Node* child, int z, int tag)
{
    MW_ASSERT(child != nullptr, "addChild of null");
    MW_ASSERT(child != this, "a node cannot be its own child");
    if (child == nullptr || child == this) {
        return;
    }
    MW_ASSERT(child->parent_ == nullptr, "child already has a parent");
    if (child->parent_ != nullptr) {
        return;
    }
    child->localZOrder_ = z;
    // A tag of -1 means none was given, and the child keeps the tag it already has.
    if (tag != -1) {
        child->tag_ = tag;
    }
    // The number is renewed on each add, so a child removed and added again is drawn above
    // siblings of equal z.
    child->orderOfArrival_ = g_nextArrival++;
    child->parent_ = this;
    children_.emplace_back(child);
    childrenSorted_ = false;
    // The child is linked before it enters, so its callbacks can already reach the parent and its
    // siblings.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup)
{
    // Keep the child alive through its exit callbacks.
    RefPtr<Node> keep(child);
    // The parent link stays in place through the exit callbacks and cleanup, and is cut only at
    // the end.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and timers, paused by onExit, and they resume
    // when it enters the stage again.
    if (cleanup) {
        child->cleanup();
    }
    // The exit callbacks may already have removed it.
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup)
{
    // Works on a copy because each removal erases from children_. A child that a callback has
    // already detached fails the parent test in removeChild and is skipped.
    const std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        removeChild(child.get(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // If the parent held the last reference, this node is destroyed during the call, so neither
    // this method nor its caller may touch it afterwards.
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const
{
    // With duplicate tags the first in the list wins, and list order can change when the children
    // are sorted.
    for (const RefPtr<Node>& child : children_) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int z)
{
    if (child != nullptr && child->parent_ == this) {
        child->setLocalZOrder(z);
    }
}

void Node::setLocalZOrder(int z)
{
    if (localZOrder_ == z) {
        return;
    }
    localZOrder_ = z;
    if (parent_ != nullptr) {
        // Only the flag is set, so many z changes in one frame cost one sort. The arrival number
        // stays, so a child keeps its age among siblings of equal z.
        parent_->childrenSorted_ = false;
    }
}

void Node::sortChildren()
{
    if (childrenSorted_) {
        return;
    }
    // Insertion sort: the list is nearly always sorted already, and this neither allocates nor reorders equals.
    for (std::size_t i = 1; i < children_.size(); ++i) {
        // Lifting the child out leaves a gap that moves left as larger entries shift right. With z
        // values 0, 2, 1 the last is lifted, 2 moves into its place and 1 lands between.
        RefPtr<Node> moving = std::move(children_[i]);
        std::size_t j = i;
        while (j > 0 && (children_[j - 1]->localZOrder_ > moving->localZOrder_ ||
                         (children_[j - 1]->localZOrder_ == moving->localZOrder_ &&
                          children_[j - 1]->orderOfArrival_ > moving->orderOfArrival_))) {
            children_[j] = std::move(children_[j - 1]);
            --j;
        }
        children_[j] = std::move(moving);
    }
    childrenSorted_ = true;
}

// ---- geometry ------------------------------------------------------------------

void Node::setPosition(const Vec2& position)
{
    position_ = position;
    // Only this node's own transform goes stale. World transforms are built on request from the
    // parent chain, so descendants need no notice.
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const
{
    // For example, anchor (0.5, 0.5) on a 200 × 100 node gives (100, 50).
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size)
{
    contentSize_ = size;
    // The anchor is stored as a fraction of the size, so a new size moves the anchor in points and
    // with it the transform.
    transformDirty_ = true;
}

void Node::setRotation(float degrees)
{
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setScale(float scale)
{
    scaleX_ = scale;
    scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float scale)
{
    scaleX_ = scale;
    transformDirty_ = true;
}

void Node::setScaleY(float scale)
{
    scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    ignoreAnchorPointForPosition_ = ignore;
    transformDirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const
{
    // The cached matrix is good only while every setter that feeds it marks it stale; a new
    // geometric property must do the same.
    if (!transformDirty_) {
        return transform_;
    }
    const Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x;
    float y = position_.y;
    // Shifting the target by the anchor puts the unturned, unscaled node's origin at its position,
    // while rotation and scale still pivot on the anchor point.
    if (ignoreAnchorPointForPosition_) {
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees on screen are counter-clockwise negative radians.
    const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Scale applies first, then rotation. At 90 degrees and scale 1, c is 0 and s is -1, so the
    // local point (1, 0) goes to (0, -1): pointing right becomes pointing down.
    AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, 0.0f, 0.0f};
    // The anchor point lands on (x, y).
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // The order matters: the node's own transform comes first, then each ancestor's, from the
    // nearest to the root.
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        t = t.then(p->getNodeToParentTransform());
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    // A null touch gives (0, 0), which cannot be told apart from a real touch at the node's
    // origin.
    return touch != nullptr ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    MW_ASSERT(action != nullptr, "runAction of null");
    if (action != nullptr) {
        // Off the stage the action is added paused, and the resumeTarget call in onEnter sets it
        // going.
        actionManager()->addAction(action, this, !running_);
    }
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action)
{
    // An action that runs on another node is left alone.
    if (action != nullptr && action->getTarget() == this) {
        actionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const
{
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ----------------------------------------------------------------

void Node::scheduleUpdate()
{
    scheduler()->scheduleUpdate(
        this, 0,
        [this](float dt) {
            // update may remove this node from its parent, so a reference is held until it
            // returns.
            RefPtr<Node> keep(this);
            update(dt);
        },
        !running_);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float intervalSeconds, const std::string& key)
{
    scheduler()->schedule(
        [this, callback = std::move(callback)](float dt) {
            RefPtr<Node> keep(this);
            callback(dt);
        },
        this, intervalSeconds, key, !running_);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

void Node::update(float) {}

// ---- stage life ----------------------------------------------------------------

void Node::onEnter()
{
    // Set before the children enter, so a child added from one of their callbacks is entered at
    // once by addChild. The loop skips children already running, which prevents a second onEnter.
    running_ = true;
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    // Callbacks may add or remove children, so the loop walks a copy and checks that each one
    // still belongs here.
    const std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish()
{
    // Children added during these callbacks are not in the copy; addChild has already sent them
    // this notice.
    const std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart()
{
    const std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit()
{
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    // Cleared before the children are told, so a child added from an exit callback is not entered.
    running_ = false;
    const std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

void Node::cleanup()
{
    // Stops actions and timers for the whole subtree but leaves the tree itself linked.
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        child->cleanup();
    }
}

// ---- drawing -------------------------------------------------------------------

void Node::draw(RenderContext&, const AffineTransform&) {}

void Node::visit(RenderContext& context, const AffineTransform& parentToFrame, std::uint8_t inheritedOpacity)
{
    // Multiplies two values in 0–255 and rounds: 255 with 255 stays 255, and 128 with 128 gives
    // 16511 / 255 = 64. It comes before the visibility test, so a hidden node's own value is
    // refreshed too.
    displayedOpacity_ = static_cast<std::uint8_t>((opacity_ * inheritedOpacity + 127) / 255);
    if (!visible_) {
        return;
    }
    const AffineTransform toFrame = getNodeToParentTransform().then(parentToFrame);
    // With cascading off the children start again from 255, which drops the opacity inherited from
    // further up as well as this node's own.
    const std::uint8_t childOpacity = cascadeOpacity_ ? displayedOpacity_ : 255;
    sortChildren();
    // Both loops share i and rely on the sort above. With z values -1, 0 and 3, the first child is
    // drawn beneath this node's own content and the other two over it.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(context, toFrame, childOpacity);
    }
    draw(context, toFrame);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(context, toFrame, childOpacity);
    }
}

} // namespace mw
