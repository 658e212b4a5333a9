// A window onto a larger content that the player drags: the content lives in a container node
// whose position is the content offset, and what lies outside the view is clipped away.
//
// Offsets (y up): offset (0, 0) puts the content's lower-left corner at the view's lower-left
// corner, so a content taller than the view shows its bottom; its top shows at the minimum
// offset, (view − content) on each axis (negative when the content is larger). The maximum is
// (0, 0). When the content is smaller than the view the offsets that put it in bounds are the top
// (y = view − content height) and the left (x = 0).
//
// Touches: one finger at a time, claimed only when it lands inside the view while the view and
// all its ancestors are visible and not scaled to nothing (other handlers see the rest). A finger that moves
// more than kTapSlop points from where it landed drags the content (in the allowed direction) and is not a
// tap; one that lifts earlier is a tap (see TableView). After a drag the content glides on and
// slows down; beyond its bounds a bounceable view lets it go half as far as the finger and then
// springs back, a view that does not bounce stops at the bounds. Gliding, springing back and
// animated offsets are stepped by the scheduler while the view is running. With the direction
// None nothing scrolls but taps are still reported; with touches disabled (Layer) nothing is
// claimed at all.
//
// The mouse wheel of a desktop host scrolls the view under the pointer (scrollUnder): the most
// recently entered running view that is shown, takes touches and holds the point.
//
// The view's own content size is the view size; `getContentSize`/`setContentSize` answer and set
// the size of the scrolled content (the container's). Placed by its lower-left corner.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

namespace engine {

enum class ScrollViewDirection { None, Horizontal, Vertical, Both };

class ScrollView;

// Told of every change of the offset (drags, gliding, animations, set calls) and of the zoom.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Layer {
public:
    // How far (points) a finger may move and still tap.
    static constexpr float kTapSlop = 7;
    // Seconds of an animated offset change and of springing back.
    static constexpr float kBounceDuration = 0.15f;

    // A view of `viewSize` points over `container` (a new empty node when null).
    static RefPtr<ScrollView> create(const Size& viewSize, const RefPtr<Node>& container = nullptr);

    ScrollView();
    ~ScrollView() override;
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, const RefPtr<Node>& container = nullptr);

    virtual void setViewSize(const Size& size);
    Size getViewSize() const { return m_viewSize; }
    // The scrolled content's size (the container's).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    Node* getContainer() const { return m_container.get(); }

    // Not animated: at once, exactly (clamped into bounds only when the view does not bounce).
    // Animated: over kBounceDuration seconds.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // The nearest offset within bounds (see above for content smaller than the view).
    Vec2 clampOffset(Vec2 offset) const;

    void setDirection(ScrollViewDirection direction) { m_direction = direction; }
    ScrollViewDirection getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    // The container's scale (1 by default); the delegate hears scrollViewDidZoom.
    void setZoomScale(float scale);
    float getZoomScale() const;

    // Not owned. Null by default.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    // A finger is down on the view / has moved far enough to drag.
    bool isDragging() const { return static_cast<bool>(m_touch); }
    bool isTouchMoved() const { return m_touchMoved; }
    // Gliding after a drag, springing back or running an animated offset.
    bool isScrolling() const { return m_stepping; }

    // Moves the content of the view under `worldPoint` (design points) by `points` along its
    // scrolling direction (vertical first), kept within bounds: positive shows what lies further
    // down (or right). False when no view is there or it cannot move.
    static bool scrollUnder(Vec2 worldPoint, float points);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    // Runs after every change of the offset or zoom; tells the delegate.
    virtual void onScrolled();
    // A finger lifted without dragging.
    virtual void onTapped(Touch* touch) { (void)touch; }

    // Whether the view and all its ancestors are visible.
    bool isShownOnScreen() const;

private:
    void moveContainer(Vec2 offset);
    void startStepping();
    void stopStepping();
    void step(float dt);
    // Springs back into bounds (animated) when out of them.
    void relocateContainer();
    bool isOutOfBounds(Vec2 offset) const;

    RefPtr<Node> m_container;
    Size m_viewSize;
    ScrollViewDirection m_direction = ScrollViewDirection::Both;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    ScrollViewDelegate* m_delegate = nullptr;

    RefPtr<Touch> m_touch;
    bool m_touchMoved = false;
    // The last drag step, in points per event: the speed the content glides on with.
    Vec2 m_scrollDistance;

    bool m_stepping = false;
    bool m_animating = false;
    Vec2 m_animationFrom;
    Vec2 m_animationTo;
    float m_animationDuration = 0;
    float m_animationElapsed = 0;
    Vec2 m_velocity;
};

} // namespace engine
