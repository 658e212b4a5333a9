// The scene graph's element: a node has a place (position, anchor, size, scale, rotation), a look
// (visibility, opacity, colour) and children drawn in z-order, and can run timers and actions.
//
// Units: design points (y up, origin bottom-left), degrees, seconds, colours 0–255.
//
// Ownership: a parent keeps its children; `getParent()` lends. A node removed from its parent, or
// whose parent is destroyed, has no parent and lives on while someone else keeps it.
//
// Children are ordered by z-order, then by arrival (the order they were added or last re-ordered
// in): z < 0 are drawn before the node itself, the others after it, later ones over earlier ones.
//
// Lifecycle: a node is running while it is part of the running scene (or after `onEnter()` was
// called on it directly). Entering starts (resumes) its timers and actions, exiting pauses them;
// timers and actions given to a node that is not running wait until it enters. Adding a child to
// a running parent runs the child's `onEnter()` and then its `onEnterTransitionDidFinish()` at
// once; removing it runs `onExitTransitionDidStart()` and `onExit()`, then `cleanup()` when asked.
// Subclasses that override a lifecycle step call the base.
//
// Drawing does not change the tree: while a node's children are being drawn (from its `visit`,
// its own `draw` included) adding, removing or re-ordering its children is refused with one log
// line, and nothing changes. A draw that wants such a change defers it to an action or a
// scheduled call-back, which run in the frame's update. The lifecycle steps (enter, exit,
// transitions) may change the tree freely.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;

class Node : public Ref {
public:
    // The tag of a node that was given none; never equal to a real tag (0 is a real tag).
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();

    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Second construction step of `create()`; answers false when the node cannot be used.
    virtual bool init();

    // ---- Children -------------------------------------------------------------------------

    // Refused (false, one log line, nothing changes) for a null child, a child that already has a
    // parent, the node itself or one of its ancestors, and while the node's children are drawn.
    bool addChild(const RefPtr<Node>& child);
    bool addChild(const RefPtr<Node>& child, int zOrder);
    bool addChild(const RefPtr<Node>& child, int zOrder, int tag);

    // The first child (in child order) with this tag; null when none, and always for kInvalidTag.
    Node* getChildByTag(int tag) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    // Gives the child a new z-order; it then comes after the other children of that z-order.
    // Refused (logged) while the node's children are drawn.
    void reorderChild(Node* child, int zOrder);

    // Answers false when `child` is not a child of this node, or (logged) while the node's children
    // are drawn. With `cleanup` the child's (and its descendants') actions and timers are stopped.
    bool removeChild(Node* child, bool cleanup = true);
    // Removes the first child with the tag.
    bool removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    // Re-orders the node among its siblings when it has a parent.
    void setZOrder(int zOrder);
    int getZOrder() const { return m_zOrder; }
    // Rank among siblings of the same z-order (larger = later).
    std::uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // Any object the game attaches to the node; kept while attached.
    void setUserObject(const RefPtr<Ref>& object) { m_userObject = object; }
    Ref* getUserObject() const { return m_userObject.get(); }

    // ---- Place ----------------------------------------------------------------------------

    // Where the anchor point sits in the parent (or, when the anchor is ignored for position,
    // where the lower-left corner sits).
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Fractions of the content size: (0, 0) lower-left, (0.5, 0.5) centre. Scale and rotation turn
    // about it. (0, 0) for plain nodes.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_contentSize; }

    // Layers and scenes: placed by their lower-left corner whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The x scale (the two agree unless set apart).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, positive turns clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // The node's rectangle (0, 0, content size) in its parent's space, after anchor, scale and
    // rotation (the axis-aligned box around it when rotated).
    virtual Rect getBoundingBox() const;

    // Node space → parent space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // Node space → world space (the space of the scene at the root of the tree, in design points).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // A world point into this node's space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // A point of this node's space into world space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // A point of this node's space into window pixels (origin top-left, y down).
    Vec2 convertToWindowSpace(Vec2 nodePoint) const;

    // ---- Look -----------------------------------------------------------------------------

    // A hidden node hides its whole subtree.
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // The node's own opacity (255 = opaque), as set.
    virtual void setOpacity(std::uint8_t opacity) { m_realOpacity = opacity; }
    virtual std::uint8_t getOpacity() const { return m_realOpacity; }
    // What is drawn: the own opacity times the parent's displayed opacity when the parent
    // cascades its opacity, else the own opacity.
    std::uint8_t getDisplayedOpacity() const
    {
        return (m_parent && m_parent->m_cascadeOpacity) ? getCascadedOpacity() : getOpacity();
    }
    // Off by default: a cascading node's children are drawn with its opacity applied.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }

    // The node's own colour (white = untinted); it multiplies what the node draws.
    virtual void setColor(const Color3B& color) { m_realColor = color; }
    virtual const Color3B& getColor() const { return m_realColor; }
    // The own colour times the parent's displayed colour when the parent cascades colour.
    Color3B getDisplayedColor() const
    {
        return (m_parent && m_parent->m_cascadeColor) ? getCascadedColor() : getColor();
    }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // A dimming layer whose own draw ends the backdrop of what is drawn after it (a list or a box
    // over the screen): once it has drawn, the renderer is told that everything before is a
    // backdrop it may show again from a picture while the same is submitted (Renderer.h).
    void setClosesBackdrop(bool closes) { m_closesBackdrop = closes; }
    bool isClosingBackdrop() const { return m_closesBackdrop; }

    // ---- Lifecycle ------------------------------------------------------------------------

    // Starts the node and then its children: running, timers and actions resumed.
    virtual void onEnter();
    // The scene the node belongs to has finished its entrance (at once when there is none).
    virtual void onEnterTransitionDidFinish();
    // The node's scene begins to leave.
    virtual void onExitTransitionDidStart();
    // Stops the node and its children: not running, timers and actions paused.
    virtual void onExit();
    // Stops the actions and timers of the node and of all its descendants.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // ---- Time -----------------------------------------------------------------------------

    // Called every frame, with the frame time in seconds, once `scheduleUpdate()` was called.
    virtual void update(float dt);
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // Lower priorities run first (see Scheduler.h).
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;

    // A timer under `key` (see Scheduler.h for the rules): first firing after `delay` when it is
    // above 0, else after `interval`; `repeat` more firings after the first. Scheduling a key that
    // is already scheduled replaces it.
    bool schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    // One firing after `delay` seconds.
    bool scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    bool unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // The same for a member operation of the node's own class: `schedule(&Game::updateSave, 10)`.
    // The key is derived from the member, so scheduling the same member again replaces it.
    template <typename T>
    bool schedule(void (T::*method)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0)
    {
        T* self = static_cast<T*>(this);
        return schedule([self, method](float dt) { (self->*method)(dt); }, keyForMethod(method), interval,
                        repeat, delay);
    }
    template <typename T> bool scheduleOnce(void (T::*method)(float), float delay)
    {
        return schedule(method, 0, 0, delay);
    }
    template <typename T> bool unschedule(void (T::*method)(float))
    {
        return unschedule(keyForMethod(method));
    }
    template <typename T> bool isScheduled(void (T::*method)(float)) const
    {
        return isScheduled(keyForMethod(method));
    }
    // The key under which a member operation is scheduled.
    template <typename T> static std::string keyForMethod(void (T::*method)(float))
    {
        unsigned char bytes[sizeof(method)];
        std::memcpy(bytes, &method, sizeof(method));
        return methodKeyFromBytes(bytes, sizeof(bytes));
    }

    // Every timer and the update of the node (not of its children); actions are untouched.
    void unscheduleAllSelectors();
    // Pauses / resumes this node's timers, update and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- Actions --------------------------------------------------------------------------

    // Starts the action on this node (it waits while the node is not running). Answers the action,
    // or null when refused (null action).
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // The first running action with the tag, null when none.
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // ---- Drawing --------------------------------------------------------------------------

    // Draws the subtree: nothing when hidden; else children with z < 0, the node itself, then the
    // other children. `parentToWorld` maps the parent's space to world space.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Submits the node's own picture; `nodeToWorld` maps its space to world space. Nothing here.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

private:
    std::uint8_t getCascadedOpacity() const;
    Color3B getCascadedColor() const;
    static std::string methodKeyFromBytes(const unsigned char* bytes, std::size_t count);
    void insertChild(const RefPtr<Node>& child);
    std::vector<RefPtr<Node>>::iterator findChild(const Node* child);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { m_transformDirty = true; }
    // True, with one log line naming `change`, while this node's children are being drawn.
    bool refusedWhileDrawing(const char* change) const;

    Node* m_parent = nullptr;
    std::vector<RefPtr<Node>> m_children;
    int m_tag = kInvalidTag;
    int m_zOrder = 0;
    std::uint64_t m_orderOfArrival = 0;
    RefPtr<Ref> m_userObject;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    float m_rotationCosine = 1;
    float m_rotationSine = 0;
    bool m_ignoreAnchorPointForPosition = false;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
    mutable bool m_translationDirty = true;

    bool m_visible = true;
    std::uint8_t m_realOpacity = 255;
    Color3B m_realColor = Color3B::white();
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_closesBackdrop = false;

    bool m_running = false;
    // Depth of the draw walks over this node's children under way (a render texture may draw a
    // node from inside another node's draw).
    int m_drawingChildren = 0;
};

} // namespace engine
