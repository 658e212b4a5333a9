/*
 * Keeps a tree of nodes and carries placement, look, lifecycle, timers and actions through it. The
 * child list stays sorted at all times, so drawing is a single pass that puts the node's own
 * picture between the negative z-orders and the rest. Lifecycle steps go from a node down to its
 * children over copies of the list, because the called code may change the tree, whereas drawing
 * walks the list itself and refuses changes meanwhile. Transforms are rebuilt lazily on request,
 * and displayed colours are worked out from the parents at each call. Timers and actions live in
 * the Director's scheduler and action manager, keyed by the node, and are paused while it is not
 * running.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Shared by every node, so a node moved to another parent still counts as the latest arrival.
std::uint64_t g_nextOrderOfArrival = 1;

Scheduler* scheduler()
{
    return Director::getInstance()->getScheduler();
}

ActionManager* actionManager()
{
    return Director::getInstance()->getActionManager();
}

// Arrival numbers are handed out once each, so siblings never tie. For example, z -1 with arrival
// 12 comes before z 0 with arrival 7, which comes before z 0 with arrival 9.
bool childComesBefore(const RefPtr<Node>& a, const RefPtr<Node>& b)
{
    if (a->getZOrder() != b->getZOrder()) {
        return a->getZOrder() < b->getZOrder();
    }
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Treats 255 as one and rounds down: 128 with 255 stays 128, and 128 with 128 gives 16384 / 255,
// so 64.
std::uint8_t multiplyChannel(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255u);
}
} // namespace

RefPtr<Node> Node::create()
{
    return createAndInit<Node>();
}

Node::Node() = default;

Node::~Node()
{
    // Children kept elsewhere (a singleton menu host) outlive us: they must not point back here.
    for (const RefPtr<Node>& child : m_children) {
        child->m_parent = nullptr;
    }
    // The timer call-backs capture a bare pointer to this node, so an entry left in the scheduler
    // would call into a destroyed object.
    scheduler()->forgetTarget(this);
    if (ActionManager* manager = actionManager()) {
        manager->removeAllActionsFromTarget(this);
    }
}

bool Node::init()
{
    return true;
}

// ---- Children -----------------------------------------------------------------------------

bool Node::addChild(const RefPtr<Node>& child)
{
    return addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : kInvalidTag);
}

bool Node::addChild(const RefPtr<Node>& child, int zOrder)
{
    return addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
}

bool Node::refusedWhileDrawing(const char* change) const
{
    if (m_drawingChildren == 0) {
        return false;
    }
    logError("Node: refused to %s while the node's children are being drawn (tag %d); defer the change "
             "to an action or a scheduled call-back",
             change, m_tag);
    return true;
}

bool Node::addChild(const RefPtr<Node>& child, int zOrder, int tag)
{
    if (refusedWhileDrawing("add a child")) {
        return false;
    }
    if (!child) {
        logError("Node: refused to add a null child");
        return false;
    }
    if (child->m_parent) {
        logError("Node: refused to add a child that already has a parent (tag %d)", child->m_tag);
        return false;
    }
    // The walk starts at this node, so it catches adding a node to itself as well as to a
    // descendant. A cycle would make every climb along the parents endless and let the nodes keep
    // each other alive.
    for (const Node* n = this; n; n = n->m_parent) {
        if (n == child.get()) {
            logError("Node: refused to add a node below itself (tag %d)", child->m_tag);
            return false;
        }
    }
    child->m_tag = tag;
    child->m_zOrder = zOrder;
    // Z-order and arrival must be set before insertChild(), which sorts by them, and the parent
    // before onEnter(), whose code may ask for it.
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    child->m_parent = this;
    insertChild(child);
    if (m_running) {
        // Keep the child while its enter steps run: they may remove it again.
        RefPtr<Node> keep(child.get());
        child->onEnter();
        // onEnter() may have taken the child out again or stopped this node; the second step is
        // then left out.
        if (child->m_parent == this && m_running) {
            child->onEnterTransitionDidFinish();
        }
    }
    return true;
}

std::vector<RefPtr<Node>>::iterator Node::findChild(const Node* child)
{
    return std::find_if(m_children.begin(), m_children.end(),
                        [child](const RefPtr<Node>& c) { return c.get() == child; });
}

void Node::insertChild(const RefPtr<Node>& child)
{
    // Needs the list to be sorted already. A newcomer has the highest arrival number, so it lands
    // after its equals: adding z 0 to the z-orders -1, 0, 0, 5 puts it at index 3.
    auto position = std::upper_bound(m_children.begin(), m_children.end(), child, childComesBefore);
    m_children.insert(position, child);
}

Node* Node::getChildByTag(int tag) const
{
    // Untagged children all carry this value, so a search for it would return some arbitrary one
    // of them.
    if (tag == kInvalidTag) {
        return nullptr;
    }
    for (const RefPtr<Node>& child : m_children) {
        if (child->m_tag == tag) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder)
{
    if (!child || child->m_parent != this) {
        logWarning("Node: reorderChild given a node that is not a child");
        return;
    }
    if (refusedWhileDrawing("re-order a child")) {
        return;
    }
    auto it = findChild(child);
    // The list may hold the last reference, and the erase below would then destroy the child
    // before it is put back.
    RefPtr<Node> keep = *it;
    // Taken out and inserted anew, because changing the z-order in place would break the sorting
    // that insertChild() and visit() rely on. Even an unchanged z-order moves the child behind its
    // equals, since it gets a fresh arrival number.
    m_children.erase(it);
    keep->m_zOrder = zOrder;
    keep->m_orderOfArrival = g_nextOrderOfArrival++;
    insertChild(keep);
}

void Node::setZOrder(int zOrder)
{
    if (m_parent) {
        // Goes through the parent so that its list stays sorted; when the parent refuses because
        // it is drawing, the z-order keeps its old value.
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

void Node::detachChild(Node* child, bool cleanup)
{
    // The child may be the last reference to itself (or to us) once it leaves the vector.
    RefPtr<Node> keepChild(child);
    RefPtr<Node> keepSelf(this);
    // The exit steps and the clean-up run while the child is still in the list with its parent
    // set, so their code can still reach the parent. The link is cut last.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit steps may already have moved it.
    if (child->m_parent != this) {
        return;
    }
    auto it = findChild(child);
    if (it != m_children.end()) {
        m_children.erase(it);
    }
    child->m_parent = nullptr;
}

bool Node::removeChild(Node* child, bool cleanup)
{
    // The order of the tests matters for the log: a node that is not a child is turned down
    // silently, and only a real removal during drawing writes a line.
    if (!child || child->m_parent != this || refusedWhileDrawing("remove a child")) {
        return false;
    }
    detachChild(child, cleanup);
    return true;
}

bool Node::removeChildByTag(int tag, bool cleanup)
{
    Node* child = getChildByTag(tag);
    if (!child || refusedWhileDrawing("remove a child")) {
        return false;
    }
    detachChild(child, cleanup);
    return true;
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent) {
        // If the parent held the last reference, this node is destroyed before the call returns,
        // so nothing may touch its members afterwards.
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_children.empty() || refusedWhileDrawing("remove all children")) {
        return;
    }
    RefPtr<Node> keepSelf(this);
    // Works on a copy because exit steps may change the list. Children they have already moved
    // elsewhere are skipped, and children they add to this node stay.
    std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this) {
            detachChild(child.get(), cleanup);
        }
    }
}

// ---- Place --------------------------------------------------------------------------------

void Node::setPosition(Vec2 position)
{
    m_position = position;
    // Moving changes only the translation: the scale and turn part is kept.
    m_translationDirty = true;
}

void Node::setAnchorPoint(Vec2 anchor)
{
    m_anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const
{
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    // The anchor is a fraction of the size, so a new size shifts the translation even though scale
    // and turn are unchanged.
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    m_rotation = degrees;
    // The sine and cosine are kept with the angle, so a node that only moves or scales does not
    // recompute them whenever its transform is rebuilt.
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    m_rotationCosine = degrees == 0 ? 1.0f : std::cos(radians);
    m_rotationSine = degrees == 0 ? 0.0f : std::sin(radians);
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const
{
    // Scale, then turn clockwise (y up), both about the anchor, then move the anchor to the
    // position (or the lower-left corner there, when the anchor is ignored for position).
    if (m_transformDirty) {
        AffineTransform& t = m_transform;
        // At 90 degrees and scale 1 these four are about 0, -1, 1 and 0, which takes (1, 0) to (0,
        // -1): a clockwise turn with y up.
        t.a = m_rotationCosine * m_scaleX;
        t.b = -m_rotationSine * m_scaleX;
        t.c = m_rotationSine * m_scaleY;
        t.d = m_rotationCosine * m_scaleY;
        m_transformDirty = false;
        // The translation is computed from the four values above, so it has to be rebuilt whenever
        // they change.
        m_translationDirty = true;
    }
    if (m_translationDirty) {
        AffineTransform& t = m_transform;
        Vec2 anchor = getAnchorPointInPoints();
        Vec2 origin = m_position;
        if (m_ignoreAnchorPointForPosition) {
            origin += anchor;
        }
        // Chosen so that the anchor lands on the origin. With size 100 × 50, anchor (0.5, 0.5),
        // scale 2 and position (200, 100), the anchor is (50, 25) and the translation (100, 50);
        // the anchor then maps to 2 × 50 + 100 = 200 and 2 × 25 + 50 = 100.
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        m_translationDirty = false;
    }
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each parent's transform goes on the outside, so the innermost one applies first. The result
    // is not cached: every call climbs to the root.
    for (const Node* p = m_parent; p; p = p->m_parent) {
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToWindowSpace(Vec2 nodePoint) const
{
    return Director::getInstance()->convertToUI(convertToWorldSpace(nodePoint));
}

// ---- Look ---------------------------------------------------------------------------------

std::uint8_t Node::getCascadedOpacity() const
{
    // Called only when there is a parent that cascades, so the pointer needs no test. The parent's
    // displayed value may itself cascade, which carries the product up the tree; a change higher
    // up shows at the next call without being pushed down.
    return multiplyChannel(getOpacity(), m_parent->getDisplayedOpacity());
}

Color3B Node::getCascadedColor() const
{
    const Color3B& own = getColor();
    Color3B parent = m_parent->getDisplayedColor();
    return Color3B(multiplyChannel(own.r, parent.r), multiplyChannel(own.g, parent.g),
                   multiplyChannel(own.b, parent.b));
}

// ---- Lifecycle ----------------------------------------------------------------------------

void Node::onEnter()
{
    // Set before the children enter, so a child added by an enter step is entered at once by
    // addChild(). The running test in the loop then keeps a child from entering twice, and the
    // test of this node's own flag ends the entering if a step made it exit.
    m_running = true;
    resumeSchedulerAndActions();
    // A copy: an enter step may add or remove siblings.
    std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this && !child->m_running && m_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish()
{
    std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart()
{
    std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit()
{
    // Cleared before the children exit, so a child added by an exit step is not entered by
    // addChild().
    m_running = false;
    pauseSchedulerAndActions();
    std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
}

void Node::cleanup()
{
    // Drops the work where onExit() only pauses it, so a node cleaned up and added again returns
    // without its old timers and actions. It does not depend on the node running.
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        child->cleanup();
    }
}

// ---- Time ---------------------------------------------------------------------------------

void Node::update(float dt)
{
    (void)dt;
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // Scheduled as paused when the node is not running; onEnter() resumes it. The call goes to the
    // virtual update(), so a subclass only has to override that.
    scheduler()->scheduleUpdate(this, priority, !m_running, [this](float dt) {
        // The update may remove this node from its last owner; finish the call first.
        RefPtr<Node> keep(this);
        update(dt);
    });
}

void Node::unscheduleUpdate()
{
    scheduler()->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const
{
    return scheduler()->isUpdateScheduled(this);
}

bool Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay)
{
    if (!callback) {
        logError("Node: refused to schedule \"%s\" without a call-back", key.c_str());
        return false;
    }
    return scheduler()->schedule(
        this, key,
        [this, callback = std::move(callback)](float dt) {
            // As with the update, the call-back may drop the last reference to the node, which
            // must outlive the call.
            RefPtr<Node> keep(this);
            callback(dt);
        },
        interval, repeat, delay, !m_running);
}

bool Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay)
{
    // Repeat 0 means no firing after the first. With a delay of 0 the interval applies instead,
    // and it is 0 as well.
    return schedule(std::move(callback), key, 0, 0, delay);
}

bool Node::unschedule(const std::string& key)
{
    return scheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const
{
    return scheduler()->isScheduled(this, key);
}

std::string Node::methodKeyFromBytes(const unsigned char* bytes, std::size_t count)
{
    // Each byte becomes two digits, high half first, so 0x1f gives "1f". Equal byte sequences give
    // equal keys, which is what lets a member be found again for unscheduling, and the prefix sets
    // these keys apart from ordinary names.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key = "method:";
    for (std::size_t i = 0; i < count; ++i) {
        key += kDigits[bytes[i] >> 4];
        key += kDigits[bytes[i] & 0xf];
    }
    return key;
}

void Node::unscheduleAllSelectors()
{
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions()
{
    scheduler()->pauseTarget(this);
    if (ActionManager* manager = actionManager()) {
        manager->pauseTarget(this);
    }
}

void Node::resumeSchedulerAndActions()
{
    scheduler()->resumeTarget(this);
    if (ActionManager* manager = actionManager()) {
        manager->resumeTarget(this);
    }
}

// ---- Actions ------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action)
{
    if (!action) {
        logError("Node: refused to run a null action");
        return nullptr;
    }
    // The last argument starts the action paused on a node that is not running;
    // resumeSchedulerAndActions() sets it going on enter.
    actionManager()->addAction(action, this, !m_running);
    return action.get();
}

void Node::stopAllActions()
{
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (action) {
        actionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag)
{
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return actionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const
{
    return actionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- Drawing ------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!m_visible) {
        return;
    }
    // The ancestors' transforms arrive already combined, so each node adds one multiplication
    // instead of climbing to the root.
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    // The children cannot change while they are drawn (changes are refused), so the walk needs no
    // copy; a removal would otherwise free a child the walk is still in.
    ++m_drawingChildren;
    // One index serves both loops, relying on the sorted list. With z-orders -2, -1, 0, 3 the
    // first loop stops at index 2, the node draws itself, and the second loop goes on from there.
    std::size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        m_children[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    // Placed between the two loops, so the node's own picture and its children below z 0 belong to
    // the backdrop, and the other children are drawn over it.
    if (m_closesBackdrop) {
        renderer.closeBackdrop();
    }
    for (; i < m_children.size(); ++i) {
        m_children[i]->visit(renderer, nodeToWorld);
    }
    // Must pair with the increment above: an early return added in between would leave the node
    // refusing child changes for good.
    --m_drawingChildren;
}

void Node::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    (void)renderer;
    (void)nodeToWorld;
}

} // namespace engine
