/*
 * Measures what the running scene shows as frames, labels and buttons in the pixels of a picture
 * of the given size, and carries the result to and from JSON. A collector walks the node tree in
 * draw order and appends to the layout; a closing pass then drops what is hidden and renumbers the
 * links from labels to frames and buttons, so it has to run after the walk. Labels point at their
 * frame and button by position in the lists, with -1 for none, and the JSON keeps the same
 * positions. A separate pair of calls hides the visible labels of the scene and shows them again.
 */
#include "ScreenLayout.h"

#include "Scenes/RootScene.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/input/MenuItemToggle.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Transition.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// A full-screen colour layer at least this opaque is a veil (a box's dimming is 120).
constexpr int kVeilOpacity = 64;

// The border of each frame and plate whose picture is not sliced by cap insets that fit its
// border, in points of the picture: what the art draws as its rim, rivets included. The text of
// a frame keeps inside it.
struct FramePadding {
    // Compared whole with the name the sprite frame cache gives, so the extension belongs to it.
    const char* name;
    // One width for all four sides.
    float points;
};
constexpr FramePadding kFramePaddings[] = {
    {"main_frame_1.png", 12},     // the list panel: 12-point border
    {"main_frame_2.png", 4},      // a list row: ink, rim, then parchment from 4 points in
    {"main_frame_2_lock.png", 4}, // a locked row, the same plate
    {"main_frame_3.png", 9},      // the trial cave's panel: 7-point border with rivets
    {"main_frame_4.png", 8},      // the dialog panel: 6-point border with rivets
    {"main_frame_5.png", 7},      // the message window: double rim, glass from 7 points in
    // The HUD plates: ink, a coloured rim, then the dark glass from 3.5 points in. Their 9-point
    // caps only keep the rounded corners whole when the plate stretches; the texts stand on the
    // glass, clear of the corners.
    {"main_plate_exp.png", 4},
    {"main_plate_money.png", 4},
    {"main_plate_time.png", 4},
};

// The pointer leads into the constant table, so it stays valid and nobody frees it. Null means the
// table has no such name, which also holds for the empty name of a sprite without a frame.
const float* declaredPadding(const std::string& frameName)
{
    for (const FramePadding& padding : kFramePaddings) {
        if (frameName == padding.name) {
            return &padding.points;
        }
    }
    return nullptr;
}

// Rectangles that only touch count as apart: spans 0 to 10 and 10 to 20 give maxX 10 and minX 10,
// hence an empty result. Both sizes are then empty together, so a caller can tell a miss from the
// width alone.
engine::Rect intersection(const engine::Rect& a, const engine::Rect& b)
{
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    if (maxX <= minX || maxY <= minY) {
        return {};
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The node-space rectangle inside a nine-slice's border as it is drawn: the corners keep their
// size, shrinking in proportion when the size asked for is smaller than both caps together.
engine::Rect scale9Inner(const engine::Scale9Sprite& frame, const float* padding)
{
    // The border comes from the declared padding if there is one, else from the cap insets, else
    // from thirds of the picture when the insets are empty. A picture 30 wide with insets from 9
    // to 21 has a left border of 9 and a right one of 30 - 21 = 9.
    const engine::Size size = frame.getContentSize();
    const engine::Size original = frame.getOriginalSize();
    const engine::Rect caps = frame.getCapInsets();
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    if (padding) {
        left = right = top = bottom = *padding;
    } else if (caps.size.width <= 0 || caps.size.height <= 0) {
        left = right = original.width / 3;
        top = bottom = original.height / 3;
    } else {
        left = caps.getMinX();
        right = original.width - caps.getMaxX();
        // Cap insets count down from the picture's top, while the node's own space counts up from
        // the bottom. That is why minY gives the top border here and the returned rectangle starts
        // at `bottom`.
        top = caps.getMinY();
        bottom = original.height - caps.getMaxY();
    }
    // With borders of 9 and 9 in a width of 12, shrink is 12 / 18 and each side becomes 6, leaving
    // an inner width of 0. The second test keeps the division away from a zero sum.
    if (left + right > size.width && left + right > 0) {
        const float shrink = size.width / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (top + bottom > size.height && top + bottom > 0) {
        const float shrink = size.height / (top + bottom);
        top *= shrink;
        bottom *= shrink;
    }
    // Rounding after the shrinking can leave a tiny negative remainder; the floor of 0 keeps the
    // size valid.
    return {left, bottom, std::max(size.width - left - right, 0.0f),
            std::max(size.height - top - bottom, 0.0f)};
}

// Null when the node is no sprite item or its normal picture is no Sprite; the button then goes by
// a general name.
engine::Sprite* normalImageSprite(engine::Node* node)
{
    // A toggle shows the item it is switched to.
    if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(node)) {
        node = toggle->getSelectedItem();
    }
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node)) {
        return dynamic_cast<engine::Sprite*>(item->getNormalImage());
    }
    return nullptr;
}

// Records the scene during one walk(), then filters the lists in finish(). Until finish() the
// indices in labels refer to the unfiltered lists, and the vectors of this class run parallel to
// those lists, so an entry has to be added to both at once.
class Collector {
public:
    explicit Collector(ScreenLayout& layout) : m_layout(layout)
    {
        const engine::Director* director = engine::Director::getInstance();
        m_winHeight = director->getWinSize().height;
        // The scale comes from the width alone and serves both axes, so the picture needs the
        // proportions of the window. A picture 1280 wide over a window of 640 points gives 2
        // pixels per point.
        m_pixelsPerPoint = static_cast<float>(layout.width) / director->getWinSize().width;
        m_clip = engine::Rect(0, 0, director->getWinSize().width, m_winHeight);
        m_screen = m_clip;
    }

    // Visits nodes in the order they are drawn: children with a negative z-order, the node itself,
    // then the other children. Veils, covering and the choice of a label's frame all depend on
    // that order. The clip, the open button and the tab bar flag hold for the subtree and are put
    // back at the end, so siblings do not inherit them.
    void walk(engine::Node* node, const engine::AffineTransform& parentToWorld)
    {
        // A list menu that is closed keeps its rows at scale 0: nothing of it is seen.
        if (!node || !node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) {
            return;
        }
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(node)) {
            // During a transition both scenes are on screen. The outgoing one goes first, so what
            // the incoming one shows counts as drawn later; a null scene is turned away at the top
            // of walk().
            walk(transition->getOutScene(), parentToWorld);
            walk(transition->getInScene(), parentToWorld);
        }
        const engine::AffineTransform nodeToWorld = parentToWorld.concat(node->getNodeToParentTransform());
        const engine::Rect savedClip = m_clip;
        const int savedButton = m_button;
        const bool savedInTabBar = m_inTabBar;
        if (auto* scroll = dynamic_cast<engine::ScrollView*>(node); scroll && scroll->isClippingToBounds()) {
            const engine::Size view = scroll->getViewSize();
            // Cutting with the clip already in force means that a scroll view inside another can
            // only narrow it. The clip acts on labels and buttons; frames are recorded at their
            // full size.
            m_clip =
                intersection(m_clip, nodeToWorld.applyToRect(engine::Rect(0, 0, view.width, view.height)));
        }
        if (dynamic_cast<engine::Menu*>(node) && node->getTag() == RootScene::kTabMenuTag &&
            dynamic_cast<RootScene*>(node->getParent())) {
            // Tag and parent are both tested, so a menu elsewhere that has the same tag does not
            // count as the tab bar.
            m_inTabBar = true;
        }
        // The items a toggle switches between are its pictures, not buttons of their own.
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        if (item && !dynamic_cast<engine::MenuItem*>(node->getParent()) && savedButton < 0) {
            // The item's rect() is in its parent's space, hence parentToWorld and not nodeToWorld.
            // The labels below the item take this index as their button; an item outside the clip
            // gives -1 and leaves them without one.
            m_button = addButton(*item, parentToWorld);
        }

        const auto& children = node->getChildren();
        // The index lives on after the first loop, so the second goes on where the negative
        // z-orders ended. This relies on the children being sorted by z-order.
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
            walk(children[i].get(), nodeToWorld);
        }
        visit(node, nodeToWorld);
        for (; i < children.size(); ++i) {
            walk(children[i].get(), nodeToWorld);
        }
        m_clip = savedClip;
        m_button = savedButton;
        m_inTabBar = savedInTabBar;
    }

private:
    // World y grows upwards and picture y downwards, so the top edge becomes the origin. With a
    // window height of 960, a maxY of 900 and 2 pixels per point, y is (960 - 900) * 2 = 120.
    engine::Rect toPixels(const engine::Rect& world) const
    {
        return {world.getMinX() * m_pixelsPerPoint, (m_winHeight - world.getMaxY()) * m_pixelsPerPoint,
                world.size.width * m_pixelsPerPoint, world.size.height * m_pixelsPerPoint};
    }

    static std::string frameName(const engine::SpriteFrame* frame)
    {
        return frame ? engine::SpriteFrameCache::getInstance()->getNameOfFrame(frame) : std::string();
    }

    // Sorts a node into veil, label or frame by its class; a node of another kind leaves no entry.
    // Buttons are recorded earlier, in walk(), before their children are visited.
    void visit(engine::Node* node, const engine::AffineTransform& nodeToWorld)
    {
        if (auto* veil = dynamic_cast<engine::LayerColor*>(node)) {
            // A veil over the whole screen (a box's dimming) puts what was drawn before behind
            // glass: not touched, not read.
            const engine::Size size = veil->getContentSize();
            const engine::Rect world = nodeToWorld.applyToRect(engine::Rect(0, 0, size.width, size.height));
            // For upright rectangles two opposite corners inside mean the whole screen is inside.
            // The test uses the screen and not the current clip, so a layer that merely fills a
            // scroll view is no veil.
            if (veil->getDisplayedOpacity() >= kVeilOpacity && world.containsPoint(m_screen.origin) &&
                world.containsPoint(engine::Vec2(m_screen.getMaxX(), m_screen.getMaxY()))) {
                // Entries keep the count at the time they were drawn. After this step all earlier
                // ones hold a smaller number than the final count, which is how finish() knows
                // them.
                ++m_veils;
            }
            return;
        }
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
            addLabel(*label, nodeToWorld);
        } else if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node)) {
            // A nine-slice is recorded under whatever name it has, even an empty one, since its
            // border can be worked out from the picture. A plain sprite below needs an entry in
            // the table.
            const std::string name = frameName(nine->getSpriteFrame());
            const engine::Size size = nine->getContentSize();
            addFrame(name, nodeToWorld.applyToRect(engine::Rect(0, 0, size.width, size.height)),
                     nodeToWorld.applyToRect(scale9Inner(*nine, declaredPadding(name))));
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            if (dynamic_cast<engine::MenuItem*>(node->getParent())) {
                // The picture of a menu item is already represented by its button.
                return;
            }
            const std::string name = frameName(sprite->getDisplayFrame());
            if (const float* padding = declaredPadding(name)) {
                const engine::Size size = sprite->getContentSize();
                // The padding comes off both sides: 100 by 40 points with a padding of 4 leaves 92
                // by 32, starting at (4, 4).
                addFrame(name, nodeToWorld.applyToRect(engine::Rect(0, 0, size.width, size.height)),
                         nodeToWorld.applyToRect(engine::Rect(*padding, *padding, size.width - 2 * *padding,
                                                              size.height - 2 * *padding)));
            }
        }
    }

    void addFrame(const std::string& name, const engine::Rect& outer, const engine::Rect& inner)
    {
        m_layout.frames.push_back({name, toPixels(outer), toPixels(inner)});
        m_frameVeils.push_back(m_veils);
    }

    // Returns the button's index in the unfiltered list, or -1 when no part of it lies within the
    // clip. A button partly inside keeps its whole touch rectangle, not just the part in view.
    int addButton(engine::MenuItem& item, const engine::AffineTransform& parentToWorld)
    {
        LayoutButton button;
        if (engine::Sprite* image = normalImageSprite(&item)) {
            button.name = frameName(image->getDisplayFrame());
        }
        const engine::Rect world = parentToWorld.applyToRect(item.rect());
        // A page laid beside the screen (the tabs' pages scroll side by side) is not shown.
        if (intersection(world, m_clip).size.width <= 0) {
            return -1;
        }
        button.touch = toPixels(world);
        // Sizes in window points after the scaling of the nodes above, independent of the
        // picture's resolution.
        button.widthPoints = world.size.width;
        button.heightPoints = world.size.height;
        button.isTab = m_inTabBar;
        if (button.name.empty()) {
            button.name = "button";
        }
        // The count of frames so far is also the index of the first frame drawn after this button,
        // where isCovered() starts looking.
        m_framesBefore.push_back(m_layout.frames.size());
        m_buttonVeils.push_back(m_veils);
        m_layout.buttons.push_back(button);
        return static_cast<int>(m_layout.buttons.size()) - 1;
    }

    // Measures the glyphs as drawn, not the label's content size, which may include empty space. A
    // label that is transparent, empty or wholly outside the clip is left out.
    void addLabel(engine::LabelTTF& label, const engine::AffineTransform& nodeToWorld)
    {
        const int opacity = label.getDisplayedOpacity();
        if (opacity == 0 || label.getString().empty()) {
            return;
        }
        bool any = false;
        engine::Rect box;
        for (const engine::LabelTTF::GlyphQuads& group : label.getGlyphQuads()) {
            for (const engine::Quad& quad : group.quads) {
                for (const engine::Vertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                    const engine::Vec2 p = nodeToWorld.apply(corner->position);
                    const engine::Rect point(p.x, p.y, 0, 0);
                    // The first corner starts the box. Joining it to an empty rectangle instead
                    // would stretch the box to the world's origin.
                    box = any ? box.unionWithRect(point) : point;
                    any = true;
                }
            }
        }
        const engine::Rect shown = any ? intersection(box, m_clip) : engine::Rect();
        if (shown.size.width <= 0 || shown.size.height <= 0) {
            return;
        }
        LayoutLabel out;
        out.text = label.getString();
        // Only the part inside the clip: a line scrolled halfway out is recorded with its visible
        // half.
        out.glyphs = toPixels(shown);
        out.fill = label.getDisplayedColor();
        out.opacity = opacity;
        // The length of the transform's second axis, which a rotation leaves unchanged. With c =
        // 0, d = 1.5, a font size of 20 and 2 pixels per point, emPixels is 20 * 1.5 * 2 = 60.
        const float scale = std::hypot(nodeToWorld.c, nodeToWorld.d);
        out.emPixels = label.getFontSize() * scale * m_pixelsPerPoint;
        if (label.isOutlineEnabled()) {
            out.outline = label.getOutlineColor();
            out.outlinePixels = label.getOutlineWidth() * scale * m_pixelsPerPoint;
        }
        out.button = m_button;
        const engine::Vec2 centre(out.glyphs.getMidX(), out.glyphs.getMidY());
        // Goes from the last frame drawn to the first, so of nested frames the innermost one drawn
        // on top wins. The centre of the visible glyphs decides, so text that sticks out of its
        // frame still belongs to it.
        for (int i = static_cast<int>(m_layout.frames.size()) - 1; i >= 0; --i) {
            if (m_layout.frames[static_cast<std::size_t>(i)].outer.containsPoint(centre)) {
                out.frame = i;
                break;
            }
        }
        m_layout.labels.push_back(out);
        m_labelVeils.push_back(m_veils);
    }

public:
    // Leaves out what no eye sees and no finger reaches: everything behind the last veil, and the
    // buttons that a frame or button drawn after them covers whole (a page's buttons under a list
    // panel or under the help page).
    void finish()
    {
        // Maps old positions to new ones, -1 for a dropped entry. If the first of three frames is
        // behind a veil, the map is -1, 0, 1, and a label that pointed at frame 2 then points at
        // frame 1.
        std::vector<int> frameIndex(m_layout.frames.size(), -1);
        std::vector<LayoutFrame> frames;
        for (std::size_t f = 0; f < m_layout.frames.size(); ++f) {
            if (m_frameVeils[f] == m_veils) {
                frameIndex[f] = static_cast<int>(frames.size());
                frames.push_back(m_layout.frames[f]);
            }
        }
        std::vector<int> buttonIndex(m_layout.buttons.size(), -1);
        std::vector<LayoutButton> buttons;
        for (std::size_t b = 0; b < m_layout.buttons.size(); ++b) {
            // The veil test comes first: for a button in front of the last veil, everything drawn
            // later is in front of it too, so isCovered() need not look at veils.
            if (m_buttonVeils[b] == m_veils && !isCovered(b)) {
                buttonIndex[b] = static_cast<int>(buttons.size());
                buttons.push_back(m_layout.buttons[b]);
            }
        }
        std::vector<LayoutLabel> labels;
        for (std::size_t l = 0; l < m_layout.labels.size(); ++l) {
            LayoutLabel label = m_layout.labels[l];
            if (m_labelVeils[l] != m_veils) {
                continue;
            }
            label.frame = label.frame >= 0 ? frameIndex[static_cast<std::size_t>(label.frame)] : -1;
            // A label whose button was covered stays in the list but loses the link.
            label.button = label.button >= 0 ? buttonIndex[static_cast<std::size_t>(label.button)] : -1;
            labels.push_back(label);
        }
        // The lists are replaced only now because isCovered() and the index maps work with the
        // unfiltered positions.
        m_layout.frames = frames;
        m_layout.buttons = buttons;
        m_layout.labels = labels;
        m_layout.tabBar = engine::Rect();
        for (const LayoutButton& button : m_layout.buttons) {
            if (button.isTab) {
                // A width above 0 tells that a first tab was already taken. With no tab left after
                // the filtering, the bar stays empty.
                m_layout.tabBar = m_layout.tabBar.size.width > 0 ? m_layout.tabBar.unionWithRect(button.touch)
                                                                 : button.touch;
            }
        }
    }

private:
    static bool holds(const engine::Rect& outer, const engine::Rect& inner)
    {
        return outer.containsPoint(inner.origin) &&
               outer.containsPoint(engine::Vec2(inner.getMaxX(), inner.getMaxY()));
    }

    // `b` is a position in the unfiltered list. One single frame or later button has to hold the
    // whole touch rectangle; two that cover it only together do not count.
    bool isCovered(std::size_t b) const
    {
        const engine::Rect& touch = m_layout.buttons[b].touch;
        for (std::size_t f = m_framesBefore[b]; f < m_layout.frames.size(); ++f) {
            if (holds(m_layout.frames[f].outer, touch)) {
                return true;
            }
        }
        for (std::size_t later = b + 1; later < m_layout.buttons.size(); ++later) {
            if (holds(m_layout.buttons[later].touch, touch)) {
                return true;
            }
        }
        return false;
    }

private:
    // Not owned: the layout has to outlive the collector.
    ScreenLayout& m_layout;
    // For each button, how many frames were drawn before it.
    std::vector<std::size_t> m_framesBefore;
    // How many veils were drawn before each frame, button and label.
    std::vector<int> m_frameVeils;
    // Parallel to m_layout.buttons, as the vectors beside it are to frames and labels.
    std::vector<int> m_buttonVeils;
    std::vector<int> m_labelVeils;
    int m_veils = 0;
    engine::Rect m_screen;
    float m_winHeight = 0;
    float m_pixelsPerPoint = 1;
    // In world points, y upwards; converted to pixels only when an entry is written.
    engine::Rect m_clip;
    // Position in the unfiltered buttons of the item being walked, -1 outside of one.
    int m_button = -1;
    bool m_inTabBar = false;
};

// Takes only labels that are visible along with all their ancestors, so showing them again later
// does not reveal one that was hidden before.
void collectLabels(engine::Node* node, std::vector<engine::Node*>& out)
{
    if (!node || !node->isVisible()) {
        return;
    }
    if (dynamic_cast<engine::LabelTTF*>(node)) {
        out.push_back(node);
    }
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(node)) {
        collectLabels(transition->getOutScene(), out);
        collectLabels(transition->getInScene(), out);
    }
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        collectLabels(child.get(), out);
    }
}

// JSON of rectangles and colours.
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The order x, y, width, height is the one readRect() expects.
void writeRect(Writer& w, const char* key, const engine::Rect& r)
{
    w.Key(key);
    w.StartArray();
    for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) {
        w.Double(static_cast<double>(v));
    }
    w.EndArray();
}

void writeInts(Writer& w, const char* key, std::initializer_list<int> values)
{
    w.Key(key);
    w.StartArray();
    for (int v : values) {
        w.Int(v);
    }
    w.EndArray();
}

// `out` changes only when all four numbers are there, so a failed read leaves the caller's
// rectangle as it was.
bool readRect(const rapidjson::Value& object, const char* key, engine::Rect& out)
{
    auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsArray() || found->value.Size() != 4) {
        return false;
    }
    float v[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!found->value[i].IsNumber()) {
            return false;
        }
        v[i] = found->value[i].GetFloat();
    }
    out = engine::Rect(v[0], v[1], v[2], v[3]);
    return true;
}

// `out` needs room for `count` values. A wrong entry in the middle leaves the earlier ones
// written, so the values are of use only when this returns true. Numbers with a fraction are
// refused.
bool readInts(const rapidjson::Value& object, const char* key, int* out, rapidjson::SizeType count)
{
    auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsArray() || found->value.Size() != count) {
        return false;
    }
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!found->value[i].IsInt()) {
            return false;
        }
        out[i] = found->value[i].GetInt();
    }
    return true;
}

// A bare cast would wrap 300 round to 44; clamped, it becomes 255, and -5 becomes 0.
std::uint8_t channel(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

// Width and height are those of the picture in pixels. Without a running scene the walk ends at
// once and the lists stay empty.
ScreenLayout ScreenLayout::ofRunningScene(int width, int height)
{
    ScreenLayout layout;
    layout.width = width;
    layout.height = height;
    Collector collector(layout);
    collector.walk(engine::Director::getInstance()->getRunningScene(), engine::AffineTransform());
    collector.finish();
    return layout;
}

// The returned pointers are plain ones and keep no node alive, so they have to go back to
// showLabels() while the scene still holds these nodes.
std::vector<engine::Node*> ScreenLayout::hideLabels()
{
    std::vector<engine::Node*> labels;
    collectLabels(engine::Director::getInstance()->getRunningScene(), labels);
    for (engine::Node* label : labels) {
        label->setVisible(false);
    }
    return labels;
}

void ScreenLayout::showLabels(const std::vector<engine::Node*>& labels)
{
    for (engine::Node* label : labels) {
        label->setVisible(true);
    }
}

// Writes the keys that fromJson() asks for; a key renamed here has to be renamed there as well.
std::string ScreenLayout::toJson() const
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("width");
    w.Int(width);
    w.Key("height");
    w.Int(height);
    writeRect(w, "tabBar", tabBar);
    w.Key("frames");
    w.StartArray();
    for (const LayoutFrame& frame : frames) {
        w.StartObject();
        w.Key("name");
        w.String(frame.name.c_str());
        writeRect(w, "outer", frame.outer);
        writeRect(w, "inner", frame.inner);
        w.EndObject();
    }
    w.EndArray();
    w.Key("labels");
    w.StartArray();
    for (const LayoutLabel& label : labels) {
        w.StartObject();
        w.Key("text");
        w.String(label.text.c_str());
        writeRect(w, "glyphs", label.glyphs);
        writeInts(w, "fill", {label.fill.r, label.fill.g, label.fill.b});
        writeInts(w, "outline", {label.outline.r, label.outline.g, label.outline.b, label.outline.a});
        w.Key("outlinePixels");
        w.Double(static_cast<double>(label.outlinePixels));
        w.Key("emPixels");
        w.Double(static_cast<double>(label.emPixels));
        w.Key("opacity");
        w.Int(label.opacity);
        w.Key("frame");
        // Frame and button are positions in the arrays of this same object, so those arrays have
        // to keep the order of the lists.
        w.Int(label.frame);
        w.Key("button");
        w.Int(label.button);
        w.EndObject();
    }
    w.EndArray();
    w.Key("buttons");
    w.StartArray();
    for (const LayoutButton& button : buttons) {
        w.StartObject();
        w.Key("name");
        w.String(button.name.c_str());
        writeRect(w, "touch", button.touch);
        w.Key("widthPoints");
        w.Double(static_cast<double>(button.widthPoints));
        w.Key("heightPoints");
        w.Double(static_cast<double>(button.heightPoints));
        w.Key("isTab");
        w.Bool(button.isTab);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

// Returns nothing and sets `error` at the first part that does not fit; on success `error` is left
// alone. Unknown keys are ignored, while indices and colour values out of range are corrected
// instead of refused.
std::optional<ScreenLayout> ScreenLayout::fromJson(const std::string& json, std::string& error)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Read through a const view: its iterators compare unambiguously under C++20's rewritten
    // comparisons (clang rejects the mutable ones' pair).
    const rapidjson::Value& root = doc;
    // Null stands for a missing key as well as for a value that is no array. The pointers lead
    // into `doc`, which has to stay alive and unchanged while they are read.
    auto array = [&root](const char* key) -> const rapidjson::Value* {
        auto found = root.FindMember(key);
        return found != root.MemberEnd() && found->value.IsArray() ? &found->value : nullptr;
    };
    const rapidjson::Value* frames = array("frames");
    const rapidjson::Value* labels = array("labels");
    const rapidjson::Value* buttons = array("buttons");
    ScreenLayout layout;
    if (!frames || !labels || !buttons || !doc.HasMember("width") || !doc["width"].IsInt() ||
        !doc.HasMember("height") || !doc["height"].IsInt() || !readRect(doc, "tabBar", layout.tabBar)) {
        error = "width, height, tabBar, frames, labels or buttons missing";
        return std::nullopt;
    }
    layout.width = doc["width"].GetInt();
    layout.height = doc["height"].GetInt();
    auto text = [](const rapidjson::Value& object, const char* key, std::string& out) {
        auto found = object.FindMember(key);
        if (found == object.MemberEnd() || !found->value.IsString()) {
            return false;
        }
        out = found->value.GetString();
        return true;
    };
    // Whole numbers are accepted too, so a size written as 12 reads like 12.0.
    auto number = [](const rapidjson::Value& object, const char* key, float& out) {
        auto found = object.FindMember(key);
        if (found == object.MemberEnd() || !found->value.IsNumber()) {
            return false;
        }
        out = found->value.GetFloat();
        return true;
    };
    for (const rapidjson::Value& item : frames->GetArray()) {
        LayoutFrame frame;
        if (!item.IsObject() || !text(item, "name", frame.name) || !readRect(item, "outer", frame.outer) ||
            !readRect(item, "inner", frame.inner)) {
            error = "a frame without name, outer or inner";
            return std::nullopt;
        }
        layout.frames.push_back(frame);
    }
    for (const rapidjson::Value& item : labels->GetArray()) {
        LayoutLabel label;
        int fill[3] = {};
        int outline[4] = {};
        int ints[3] = {};
        // The order matters: rapidjson may look up members only in an object, so IsObject() has to
        // stop the chain before the helpers run. `ok` guards the loop below in the same way.
        bool ok =
            item.IsObject() && text(item, "text", label.text) && readRect(item, "glyphs", label.glyphs) &&
            readInts(item, "fill", fill, 3) && readInts(item, "outline", outline, 4) &&
            number(item, "outlinePixels", label.outlinePixels) && number(item, "emPixels", label.emPixels);
        for (const char* key : {"opacity", "frame", "button"}) {
            ok = ok && item.HasMember(key) && item[key].IsInt();
        }
        if (!ok) {
            error = "a label without text, glyphs, colours, sizes, opacity, frame or button";
            return std::nullopt;
        }
        ints[0] = item["opacity"].GetInt();
        ints[1] = item["frame"].GetInt();
        ints[2] = item["button"].GetInt();
        label.fill = engine::Color3B(channel(fill[0]), channel(fill[1]), channel(fill[2]));
        label.outline = engine::Color4B(channel(outline[0]), channel(outline[1]), channel(outline[2]),
                                        channel(outline[3]));
        label.opacity = ints[0];
        // The frames are all read by now, so an index past their end can be turned into -1 here.
        label.frame = ints[1] < static_cast<int>(layout.frames.size()) ? ints[1] : -1;
        // Taken unchecked for the moment, since the buttons are not read yet; the loop at the end
        // compares it with their number.
        label.button = ints[2];
        layout.labels.push_back(label);
    }
    for (const rapidjson::Value& item : buttons->GetArray()) {
        LayoutButton button;
        if (!item.IsObject() || !text(item, "name", button.name) || !readRect(item, "touch", button.touch) ||
            !number(item, "widthPoints", button.widthPoints) ||
            !number(item, "heightPoints", button.heightPoints) || !item.HasMember("isTab") ||
            !item["isTab"].IsBool()) {
            error = "a button without name, touch, size or isTab";
            return std::nullopt;
        }
        button.isTab = item["isTab"].GetBool();
        layout.buttons.push_back(button);
    }
    // With three buttons the valid positions are 0 to 2, so a label that names button 3 ends up
    // with -1.
    for (LayoutLabel& label : layout.labels) {
        if (label.button >= static_cast<int>(layout.buttons.size())) {
            label.button = -1;
        }
    }
    return layout;
}
