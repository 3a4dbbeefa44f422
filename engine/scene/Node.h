#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace mw {

class Action;
class RenderContext;
class Touch;

/// The base of everything on the stage: a transform, a colour and opacity,
/// ordered children, actions and scheduled callbacks.
///
/// Units: positions and sizes in design points, measured in the parent's space
/// with the origin at the bottom left and y up; rotation in degrees, clockwise
/// positive; anchor point as a fraction (0–1) of the content size.
///
/// Ownership: a parent retains its children; `getParent` is a plain back
/// pointer. Actions and schedules belong to the director's action manager and
/// scheduler; they run only while the node is on the stage (`isRunning`) and
/// are dropped by `cleanup` and by the destructor.
class Node : public Ref {
public:
    /// A new empty node, autoreleased.
    static Node* create();

    /// Sets the node up; subclasses call the base first. False discards the node.
    virtual bool init();

    // ---- children --------------------------------------------------------------

    /// Adds child (retained) with local z-order z and tag. A child that already
    /// has a parent is refused. When this node is running the child enters the stage.
    void addChild(Node* child, int z = 0, int tag = -1);
    /// Removes child; with cleanup its actions and schedules (and its children's)
    /// are dropped as well. Unknown children are ignored.
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with tag.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// The first child with tag, or null.
    Node* getChildByTag(int tag) const;
    /// Children in drawing order once drawn at least once; in insertion order
    /// until then. Do not keep the reference across calls that add or remove.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    /// Non-owning; null for a root.
    Node* getParent() const { return parent_; }
    /// Changes a child's z-order (the same as child->setLocalZOrder(z)).
    void reorderChild(Node* child, int z);

    // ---- geometry --------------------------------------------------------------

    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    /// The anchor point in points: anchor × content size.
    Vec2 getAnchorPointInPoints() const;
    void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    /// Degrees, clockwise positive.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    /// The x scale (both are the same unless set apart).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// When true the node's origin, not its anchor point, sits at its position
    /// (rotation and scale still turn about the anchor). Layers and scenes do this.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    /// The affine transform from this node's space to its parent's. Virtual so
    /// that a node whose place is owned elsewhere (a sprite following a physics
    /// body) can compute it on every draw.
    virtual AffineTransform getNodeToParentTransform() const;
    /// From this node's space to the root's (the scene's), in design points.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    /// World point (design points) into this node's space.
    Vec2 convertToNodeSpace(const Vec2& world) const;
    /// Point in this node's space to world (design points).
    Vec2 convertToWorldSpace(const Vec2& local) const;
    /// A touch's location into this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    /// The content rectangle (0, 0, content size) in the parent's space.
    Rect getBoundingBox() const;

    // ---- appearance ------------------------------------------------------------

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// 0 (transparent) to 255. Multiplies into the node's own colour and, while
    /// cascading is on, into its children's.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    /// The opacity as last drawn: own opacity × inherited opacity.
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    /// On by default: children are drawn with this node's displayed opacity
    /// multiplied in (so fading a menu fades its items).
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// Tint multiplied into the node's own drawing (white = untinted).
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    /// Drawing order among siblings: lower first; negative z is drawn before
    /// the parent; equal z in the order added.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// Opaque caller data; not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- actions ---------------------------------------------------------------

    /// Runs action on this node (the action manager retains it) and returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    /// A running action with tag, or null.
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduling ------------------------------------------------------------

    /// Calls `update(dt)` every frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// Calls callback every intervalSeconds (every frame for 0) with the seconds
    /// elapsed since its last call, while the node is running. key names the
    /// callback for `unschedule`; scheduling a key again replaces it.
    void schedule(std::function<void(float)> callback, float intervalSeconds, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Drops every scheduled callback and the per-frame update.
    void unscheduleAllCallbacks();
    /// The per-frame update; dt in seconds.
    virtual void update(float dt);

    // ---- stage life ------------------------------------------------------------

    /// The node comes on the stage: actions and schedules resume, children enter.
    virtual void onEnter();
    /// A transition that brought the node on the stage has finished (right after
    /// `onEnter` when there is no transition).
    virtual void onEnterTransitionDidFinish();
    /// A transition that takes the node off the stage starts.
    virtual void onExitTransitionDidStart();
    /// The node leaves the stage: actions and schedules pause, children exit.
    virtual void onExit();
    /// Stops actions and schedules of this node and all its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing ---------------------------------------------------------------

    /// Draws this node alone. toFrame maps this node's points to the
    /// renderer's output pixels (origin top left, y down); the default draws nothing.
    virtual void draw(RenderContext& context, const AffineTransform& toFrame);
    /// Draws this node and its children in z-order: negative z first, then this
    /// node, then the rest. parentToFrame maps the parent's points to output
    /// pixels; inheritedOpacity is the parent's cascaded opacity (255 for a root).
    virtual void visit(RenderContext& context, const AffineTransform& parentToFrame,
                       std::uint8_t inheritedOpacity = 255);

protected:
    Node();
    ~Node() override;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    /// Sorts children by (z, order of arrival) if a change asked for it.
    void sortChildren();

private:
    void detachChild(Node* child, bool cleanup);

    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float rotation_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool cascadeOpacity_ = true;
    bool childrenSorted_ = true;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    Color3B color_;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;
};

} // namespace mw
