/*
 * Connects a node to the touch dispatcher and draws flat-coloured rectangles. Each touch setter
 * stores its value and then compares the settings with a recorded copy of what the dispatcher was
 * last given, adding, replacing or dropping the registration as needed. Entering the scene goes
 * through the same comparison, while leaving it drops the registration directly. The coloured
 * layer keeps its colour, opacity and size in the node itself and turns them into one quad when
 * drawn.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

// ---- Layer ----------------------------------------------------------------------------------

RefPtr<Layer> Layer::create()
{
    return createAndInit<Layer>();
}

Layer::Layer()
{
    // The centre anchor still serves as the pivot: a 480 × 320 layer at (0, 0) has its lower-left
    // corner there, but scales and turns about (240, 160).
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init()
{
    if (!Node::init()) {
        return false;
    }
    // Read at init only; nothing in this class follows a later change of the window size.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled) {
        return;
    }
    m_touchEnabled = enabled;
    updateTouchRegistration();
}

void Layer::setTouchMode(TouchMode mode)
{
    if (m_touchMode == mode) {
        return;
    }
    m_touchMode = mode;
    updateTouchRegistration();
}

void Layer::setTouchPriority(int priority)
{
    if (m_touchPriority == priority) {
        return;
    }
    m_touchPriority = priority;
    updateTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (m_swallowsTouches == swallows) {
        return;
    }
    m_swallowsTouches = swallows;
    updateTouchRegistration();
}

void Layer::updateTouchRegistration()
{
    // onEnter() cannot use this form, because isRunning() is still false until Node::onEnter() has
    // run.
    updateTouchRegistration(isRunning());
}

void Layer::updateTouchRegistration(bool running)
{
    // On a layer that is not running the setters only store their values; the next onEnter()
    // registers with whatever is set by then.
    const bool wanted = m_touchEnabled && running;
    if (m_registered) {
        // The swallow flag counts only in one-at-a-time mode, since the standard registration
        // never receives it. Toggling it in the other mode therefore keeps the registration, and
        // with it the layer's place among handlers of equal priority.
        const bool same = wanted && m_registeredMode == m_touchMode &&
                          m_registeredPriority == m_touchPriority &&
                          (m_touchMode == TouchMode::AllAtOnce || m_registeredSwallows == m_swallowsTouches);
        if (same) {
            return;
        }
        unregisterTouches();
    }
    if (!wanted) {
        return;
    }
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    if (m_touchMode == TouchMode::OneByOne) {
        // The dispatcher's answer is kept, so after a refusal the layer counts as unregistered and
        // the next update tries again.
        m_registered = dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        m_registered = dispatcher->addStandardDelegate(this, m_touchPriority);
    }
    m_registeredMode = m_touchMode;
    m_registeredPriority = m_touchPriority;
    m_registeredSwallows = m_swallowsTouches;
}

void Layer::unregisterTouches()
{
    if (!m_registered) {
        return;
    }
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    // Goes by the recorded mode, because setTouchMode() has already stored the new one when this
    // runs. The cast picks the delegate base under which the layer was added.
    if (m_registeredMode == TouchMode::OneByOne) {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    } else {
        dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    }
    m_registered = false;
}

void Layer::onEnter()
{
    // Before the children enter: among handlers of equal priority the later registered hears
    // touches first, so children (drawn over the layer) come before it, and later siblings before
    // earlier ones.
    updateTouchRegistration(true);
    Node::onEnter();
}

void Layer::onExit()
{
    unregisterTouches();
    Node::onExit();
}

bool Layer::onTouchBegan(Touch*)
{
    return false;
}

void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&) {}

// ---- LayerColor -----------------------------------------------------------------------------

RefPtr<LayerColor> LayerColor::create()
{
    return createAndInit<LayerColor>();
}

RefPtr<LayerColor> LayerColor::create(Color4B color)
{
    return createAndInit<LayerColor>(color);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height)
{
    return createAndInit<LayerColor>(color, width, height);
}

bool LayerColor::init()
{
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(Color4B color)
{
    Size win = Director::getInstance()->getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(Color4B color, float width, float height)
{
    // The qualified call matters: a plain init() would dispatch to LayerColor::init() and come
    // back here without end. It also sets the window size, which the given size then replaces.
    if (!Layer::init()) {
        return false;
    }
    // The colour is split between two node properties: (255, 0, 0, 128) becomes pure red with
    // opacity 128, so a later fade changes the opacity and leaves the red alone.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const Size& size = getContentSize();
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    // A transparent layer (a page's touch area, a dim not faded in yet) shades nothing.
    if (renderer.leavesOutInvisible() && m_blendFunc.leavesUnchanged(color)) {
        return;
    }
    Quad quad;
    // All four corners go through the transform, so a turned or scaled layer stays one quad. The
    // trailing pairs run from (0, 0) at the top left to (1, 1) at the bottom right.
    quad.bl = {nodeToWorld.apply(Vec2(0, 0)), color, 0, 1};
    quad.br = {nodeToWorld.apply(Vec2(size.width, 0)), color, 1, 1};
    quad.tl = {nodeToWorld.apply(Vec2(0, size.height)), color, 0, 0};
    quad.tr = {nodeToWorld.apply(Vec2(size.width, size.height)), color, 1, 0};
    renderer.submitQuads(nullptr, m_blendFunc, &quad, 1);
}

} // namespace engine
