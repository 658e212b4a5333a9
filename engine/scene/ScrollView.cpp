/*
 * Shows part of a larger container node and moves it by drag, wheel, glide or animation. A claimed
 * touch shifts the container directly; on lift, its last step becomes the glide velocity, and
 * step() carries that on until it is slow, then relocateContainer() springs back if needed.
 * Gliding and animated offsets share one scheduled callback, with m_animating choosing between
 * them and stopStepping() ending both. After setup, offset changes go through moveContainer(),
 * which reports them by onScrolled(). Running views also sit in a list of plain pointers that
 * scrollUnder() searches, so each must leave it on exit and on destruction.
 */
#include "engine/scene/ScrollView.h"

#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// startStepping() and stopStepping() must use the same key, or the callback would go on after a
// stop.
const char* const kStepKey = "ScrollView.step";
// Gliding: the speed kept per 1/60 s, inside and beyond the bounds, and the speed (points per
// 1/60 s) below which it stops.
constexpr float kDeceleration = 0.95f;
constexpr float kDecelerationOutOfBounds = 0.6f;
// Also the smallest last drag step that starts a glide in onTouchEnded().
constexpr float kStopSpeed = 0.5f;
// Dragging beyond the bounds moves the content this much of the finger's movement.
constexpr float kOverscrollResistance = 0.5f;

float clampAxis(float value, float minimum, float maximum, bool preferMinimum)
{
    // Happens when the content is smaller than the view. std::clamp is undefined for a minimum
    // above the maximum, so this case has to be settled first.
    if (minimum > maximum) {
        return preferMinimum ? minimum : maximum;
    }
    return std::clamp(value, minimum, maximum);
}

} // namespace

RefPtr<ScrollView> ScrollView::create(const Size& viewSize, const RefPtr<Node>& container)
{
    RefPtr<ScrollView> view = makeRef<ScrollView>();
    if (!view->initWithViewSize(viewSize, container)) {
        return nullptr;
    }
    return view;
}

ScrollView::ScrollView() = default;

namespace {

// The running views, in the order they entered: the wheel asks the latest first.
std::vector<ScrollView*>& runningViews()
{
    static std::vector<ScrollView*> views;
    return views;
}

void forgetView(ScrollView* view)
{
    std::vector<ScrollView*>& views = runningViews();
    // Does nothing when the view is not listed, so onExit() and the destructor can both call it.
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

} // namespace

ScrollView::~ScrollView()
{
    forgetView(this);
}

void ScrollView::onEnter()
{
    Layer::onEnter();
    // Removing first keeps one entry per view and moves a view that enters again to the end, where
    // the wheel looks first.
    forgetView(this);
    runningViews().push_back(this);
}

bool ScrollView::scrollUnder(Vec2 worldPoint, float points)
{
    const std::vector<ScrollView*>& views = runningViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        ScrollView* view = *it;
        // A view that fails these tests is passed over and the search goes on to earlier ones. The
        // transform must have an inverse because the point is converted into node space next.
        if (!view->isRunning() || !view->isShownOnScreen() || !view->isTouchEnabled() ||
            !view->getNodeToWorldTransform().isInvertible()) {
            continue;
        }
        Vec2 local = view->convertToNodeSpace(worldPoint);
        if (!Rect(0, 0, view->m_viewSize.width, view->m_viewSize.height).containsPoint(local)) {
            continue;
        }
        // From here on the view that holds the point decides alone: a false result does not pass
        // the wheel on to a view behind it.
        if (view->m_direction == ScrollViewDirection::None || view->isDragging()) {
            return false;
        }
        const bool vertical = view->m_direction != ScrollViewDirection::Horizontal;
        Vec2 offset = view->getContentOffset();
        // Rows further down sit at higher offsets; columns further right at lower ones.
        Vec2 moved = vertical ? Vec2(offset.x, offset.y + points) : Vec2(offset.x - points, offset.y);
        // With a 200-point view over 500 points of unscaled content, y runs from -300 (top) to 0
        // (bottom). At the top, 30 points lead to -270, while -30 clamps back to -300 and counts
        // as no movement.
        Vec2 clamped = view->clampOffset(moved);
        if (clamped.x == offset.x && clamped.y == offset.y) {
            return false;
        }
        view->stopStepping();
        view->setContentOffset(clamped, false);
        return true;
    }
    return false;
}

bool ScrollView::init()
{
    return initWithViewSize(Size(200, 200));
}

bool ScrollView::initWithViewSize(const Size& viewSize, const RefPtr<Node>& container)
{
    if (!Layer::init()) {
        return false;
    }
    m_container = container ? container : Node::create();
    // A container that already has a parent is refused, and create() then returns null.
    if (!m_container || m_container->getParent()) {
        return false;
    }
    // Makes the position mean the content's lower-left corner, which the offset arithmetic relies
    // on.
    m_container->setIgnoreAnchorPointForPosition(true);
    m_container->setPosition(Vec2(0, 0));
    addChild(m_container);
    setViewSize(viewSize);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size)
{
    m_viewSize = Size(std::max(size.width, 0.0f), std::max(size.height, 0.0f));
    // Calls the Node version by name, because this class's own override would resize the container
    // instead.
    Node::setContentSize(m_viewSize);
}

void ScrollView::setContentSize(const Size& size)
{
    if (!m_container) {
        // Layer::init sizes the layer before the container exists.
        Node::setContentSize(size);
        return;
    }
    // The offset is left alone, so it can lie outside the new bounds until something clamps or
    // relocates it.
    m_container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const
{
    if (!m_container) {
        return Node::getContentSize();
    }
    return m_container->getContentSize();
}

float ScrollView::getZoomScale() const
{
    return m_container ? m_container->getScale() : 1.0f;
}

void ScrollView::setZoomScale(float scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!m_container || !(scale > 0) || scale == m_container->getScale()) {
        return;
    }
    m_container->setScale(scale);
    if (m_delegate) {
        m_delegate->scrollViewDidZoom(this);
    }
    // The offset keeps its value, but the bounds depend on the zoom, so listeners hear of a scroll
    // as well, after the zoom.
    onScrolled();
}

Vec2 ScrollView::getContentOffset() const
{
    return m_container ? m_container->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const
{
    const Size& content = getContentSize();
    const float zoom = getZoomScale();
    // A 200-point view over 500 points of content gives -300 at zoom 1 and -800 at zoom 2. A
    // positive result means the content is smaller than the view.
    return Vec2(m_viewSize.width - content.width * zoom, m_viewSize.height - content.height * zoom);
}

Vec2 ScrollView::maxContainerOffset() const
{
    return Vec2(0, 0);
}

Vec2 ScrollView::clampOffset(Vec2 offset) const
{
    // For content 120 high in a view 200 high the minimum is 80, above the maximum of 0. The y
    // axis then picks 80, so the content fills 80 to 200, while a narrow content gets x = 0.
    const Vec2 minimum = minContainerOffset();
    const Vec2 maximum = maxContainerOffset();
    // A short content sits at the top; a narrow one at the left.
    return Vec2(clampAxis(offset.x, minimum.x, maximum.x, false),
                clampAxis(offset.y, minimum.y, maximum.y, true));
}

bool ScrollView::isOutOfBounds(Vec2 offset) const
{
    Vec2 clamped = clampOffset(offset);
    // The tolerance keeps float rounding at a bound from counting as out of bounds and starting a
    // needless spring back.
    return std::fabs(clamped.x - offset.x) > 1e-3f || std::fabs(clamped.y - offset.y) > 1e-3f;
}

void ScrollView::moveContainer(Vec2 offset)
{
    // An unchanged offset is not reported.
    if (!m_container || offset == m_container->getPosition()) {
        return;
    }
    m_container->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled()
{
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffset(Vec2 offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A glide or animation still running would overwrite the new offset on its next step.
    stopStepping();
    moveContainer(m_bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds)
{
    // Zero, negative and NaN durations jump at once. The call passes false for animated, so the
    // two setters cannot call each other without end.
    if (!(seconds > 0)) {
        setContentOffset(offset, false);
        return;
    }
    m_velocity = Vec2();
    m_animating = true;
    // Starting from the present offset lets a new target replace a running animation without a
    // jump; the callback already scheduled simply plays the new one.
    m_animationFrom = getContentOffset();
    m_animationTo = m_bounceable ? offset : clampOffset(offset);
    m_animationDuration = seconds;
    m_animationElapsed = 0;
    startStepping();
}

void ScrollView::startStepping()
{
    if (m_stepping) {
        return;
    }
    m_stepping = true;
    schedule([this](float dt) { step(dt); }, kStepKey, 0);
}

void ScrollView::stopStepping()
{
    m_stepping = false;
    m_animating = false;
    m_velocity = Vec2();
    unschedule(kStepKey);
}

void ScrollView::step(float dt)
{
    // Delegate callbacks below may drop the last outside reference, and members are still used
    // after them.
    RefPtr<ScrollView> keep(this);
    if (m_animating) {
        m_animationElapsed += dt;
        float t = m_animationDuration > 0 ? std::min(m_animationElapsed / m_animationDuration, 1.0f) : 1.0f;
        // Eases out: fast at first, settling gently.
        float eased = 1 - (1 - t) * (1 - t);
        // At the end the target is used as it is, free of rounding. Halfway through, t = 0.5 gives
        // eased = 0.75, so three quarters of the way is done.
        Vec2 target = t >= 1 ? m_animationTo : m_animationFrom + (m_animationTo - m_animationFrom) * eased;
        if (t >= 1) {
            // Stops before the move is reported, so an animation that the delegate starts in its
            // callback is not cancelled here.
            stopStepping();
        }
        moveContainer(target);
        return;
    }
    // Gliding on after a drag.
    const float frames = dt * 60.0f;
    // The velocity is in points per 1/60 s: at 10, a step of 1/30 s covers 20 points.
    Vec2 offset = getContentOffset() + m_velocity * frames;
    if (!m_bounceable) {
        Vec2 clamped = clampOffset(offset);
        // Only the axis that hit its bound loses its speed; the other one glides on.
        if (clamped.x != offset.x) {
            m_velocity.x = 0;
        }
        if (clamped.y != offset.y) {
            m_velocity.y = 0;
        }
        offset = clamped;
    }
    // The power makes the slowdown independent of the frame rate: one step of two frames keeps
    // 0.95 * 0.95 = 0.9025, the same as two steps of one. In bounds, a speed of 10 falls below the
    // stop speed after 59 frames.
    const float damping = std::pow(isOutOfBounds(offset) ? kDecelerationOutOfBounds : kDeceleration, frames);
    m_velocity = m_velocity * damping;
    const bool stopped = m_velocity.length() < kStopSpeed;
    if (stopped) {
        stopStepping();
    }
    moveContainer(offset);
    // Comes after the move because it judges the new offset.
    if (stopped) {
        relocateContainer();
    }
}

void ScrollView::relocateContainer()
{
    Vec2 offset = getContentOffset();
    if (isOutOfBounds(offset)) {
        setContentOffsetInDuration(clampOffset(offset), kBounceDuration);
    }
}

bool ScrollView::isShownOnScreen() const
{
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch)
{
    if (m_touch) {
        // A finger we followed may have been lost while touches were switched off.
        if (TouchDispatcher::getInstance()->getActiveTouch(m_touch->getID()) == m_touch.get()) {
            return false;
        }
        m_touch = nullptr;
    }
    if (!isRunning() || !isShownOnScreen()) {
        return false;
    }
    // A view scaled to nothing (a list panel before it opens) covers no point at all.
    if (!getNodeToWorldTransform().isInvertible()) {
        return false;
    }
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local)) {
        return false;
    }
    // A finger put down catches moving content. If that leaves it out of bounds, the end or cancel
    // of the touch springs it back.
    stopStepping();
    m_touch = touch;
    m_touchMoved = false;
    m_scrollDistance = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch)
{
    if (touch != m_touch.get()) {
        return;
    }
    if (!m_touchMoved) {
        // Once passed, the slop is not tested again, so a finger that returns to its start still
        // drags.
        if (touch->getLocation().distance(touch->getStartLocation()) <= kTapSlop) {
            return;
        }
        m_touchMoved = true;
    }
    // Converting both points gives the movement in the view's own units: in a view scaled by 2, 10
    // points on screen are 5 here.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    switch (m_direction) {
    // The touch is already marked as moved, so a long movement is no tap even though nothing
    // scrolls.
    case ScrollViewDirection::None: return;
    case ScrollViewDirection::Horizontal: delta.y = 0; break;
    case ScrollViewDirection::Vertical: delta.x = 0; break;
    case ScrollViewDirection::Both: break;
    }
    Vec2 offset = getContentOffset();
    if (m_bounceable) {
        // Judged by the offset before this movement: the event that crosses the bound counts in
        // full, and the following ones by half.
        if (isOutOfBounds(offset)) {
            delta = delta * kOverscrollResistance;
        }
        offset += delta;
    } else {
        offset = clampOffset(offset + delta);
    }
    // Measured before the move, since afterwards the difference would be zero. It holds the real
    // step, after resistance or clamping.
    m_scrollDistance = offset - getContentOffset();
    moveContainer(offset);
}

void ScrollView::onTouchEnded(Touch* touch)
{
    if (touch != m_touch.get()) {
        return;
    }
    RefPtr<ScrollView> keep(this);
    // Clearing m_touch before any callback makes isDragging() false there, while the local
    // reference keeps the touch usable for onTapped().
    RefPtr<Touch> ended = std::move(m_touch);
    const bool moved = m_touchMoved;
    m_touchMoved = false;
    if (!moved) {
        Vec2 local = convertToNodeSpace(ended->getLocation());
        // A finger that landed near the edge can leave the view within the slop; lifting outside
        // is no tap.
        if (Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local)) {
            onTapped(ended.get());
        }
        relocateContainer();
        return;
    }
    if (m_direction != ScrollViewDirection::None && m_scrollDistance.length() >= kStopSpeed) {
        m_velocity = m_scrollDistance;
        // An animation started during the drag would otherwise take precedence over the glide in
        // step().
        m_animating = false;
        startStepping();
    } else {
        relocateContainer();
    }
}

void ScrollView::onTouchCancelled(Touch* touch)
{
    if (touch != m_touch.get()) {
        return;
    }
    // A cancelled touch neither taps nor glides; it only springs back if needed.
    m_touch = nullptr;
    m_touchMoved = false;
    relocateContainer();
}

void ScrollView::onExit()
{
    forgetView(this);
    // A finger kept across an exit would still read as dragging when the view enters again.
    m_touch = nullptr;
    m_touchMoved = false;
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible()) {
        return;
    }
    if (!m_clippingToBounds) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // Needed only for the clip; Layer::visit() still takes the parent's transform.
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClip(nodeToWorld.applyToRect(Rect(0, 0, m_viewSize.width, m_viewSize.height)));
    Layer::visit(renderer, parentToWorld);
    // Must match the push above, or the clip would apply to whatever is drawn next.
    renderer.popClip();
}

} // namespace engine
