// Menus: press tracking, what can be hit, dialogs over menus, alignment, toggles and sprite items.
#include "engine/input/Menu.h"

#include "InputTestSupport.h"
#include "TestSupport.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/input/MenuItemToggle.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using inputtest::image;

namespace {

// One list for items, callbacks and layers, so a test can check the order of events between
// objects and not just that they happened. The fixture clears it, and tests clear it again between
// their steps.
std::vector<std::string> g_log;

// Joins the entries with single spaces, so a whole sequence compares with one string such as
// "A.sel A.unsel".
std::string logged()
{
    std::string all;
    for (const std::string& s : g_log) {
        all += (all.empty() ? "" : " ") + s;
    }
    return all;
}

// An item that reports its press steps; overriding the three hooks is what game buttons do.
class RecordingItem : public MenuItem {
public:
    static RefPtr<RecordingItem> create(const std::string& name, Vec2 centre, Size size)
    {
        auto item = createAndInit<RecordingItem>();
        item->m_name = name;
        item->setContentSize(size);
        item->setPosition(centre);
        // The callback captures the name by value and not the item. A RefPtr to the item held in
        // its own callback would keep the item alive for ever.
        item->setCallback([name](Ref*) { g_log.push_back(name + ".cb"); });
        return item;
    }
    void selected() override
    {
        MenuItem::selected();
        g_log.push_back(m_name + ".sel");
    }
    void unselected() override
    {
        MenuItem::unselected();
        g_log.push_back(m_name + ".unsel");
    }
    // Logs before calling the base class, which runs the callback, so .act comes ahead of .cb. The
    // entry also appears when the base class then does nothing, which lets a test see whether the
    // menu called activate() at all.
    void activate() override
    {
        g_log.push_back(m_name + ".act");
        MenuItem::activate();
    }

private:
    std::string m_name;
};

// A layer beneath the menu that reports every finger it gets.
class Beneath : public Layer {
public:
    static RefPtr<Beneath> create() { return createAndInit<Beneath>(); }
    bool init() override
    {
        if (!Layer::init()) {
            return false;
        }
        // Enables touches without changing the mode, so fingers arrive through the list hooks
        // below. An entry in the log means that the menu above did not claim the finger.
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>&) override { g_log.push_back("beneath.began"); }
    void onTouchesEnded(const std::vector<Touch*>&) override { g_log.push_back("beneath.ended"); }
};

// Puts a menu with two 40 × 40 items over a layer that listens for touches. A covers 80 to 120 on
// both axes; B covers 180 to 220 across and the same height.
class MenuTest : public inputtest::SceneFixture {
protected:
    void SetUp() override
    {
        // The base class creates the scene used below, so it has to run first.
        SceneFixture::SetUp();
        g_log.clear();
        beneath = Beneath::create();
        scene->addChild(beneath);
        a = RecordingItem::create("A", {100, 100}, {40, 40});
        b = RecordingItem::create("B", {200, 100}, {40, 40});
        menu = Menu::createWithItems({a, b});
        scene->addChild(menu);
    }

public:
    // Public because some tests reach these through a MenuTest reference inside lambdas; C++ does
    // not let the derived test class use protected members that way.
    RefPtr<Beneath> beneath;
    RefPtr<RecordingItem> a;
    RefPtr<RecordingItem> b;
    RefPtr<Menu> menu;
};

// One event of one finger; the id ties its begin, moves and end together.
struct Step {
    TouchPhase phase;
    int id;
    Vec2 at;
};

// A sequence of finger events and the log it must leave, as joined by logged().
struct PressCase {
    const char* title;
    std::vector<Step> steps;
    const char* expected;
};

TEST_F(MenuTest, PressTrackingActivatesOnlyOnReleaseOverTheSelectedItem)
{
    // edgeOfA lies one point inside A's lower-right corner, off lies outside both items, and
    // nowhere is far from either.
    const Vec2 onA(100, 100), edgeOfA(119, 81), onB(200, 100), off(150, 150), nowhere(10, 10);
    // The item is unselected before it is activated, so each successful press reads sel, unsel,
    // act, cb. In the case of moving off and back, the step from A's edge to its centre adds no
    // entry, because the item under the finger is unchanged. In the last case the menu is busy
    // with finger 1, so finger 2 goes to the layer beneath even though it lands on B.
    const std::vector<PressCase> cases = {
        {"release inside activates",
         {{TouchPhase::Began, 1, onA}, {TouchPhase::Ended, 1, edgeOfA}},
         "A.sel A.unsel A.act A.cb"},
        {"release outside does not",
         {{TouchPhase::Began, 1, onA}, {TouchPhase::Moved, 1, off}, {TouchPhase::Ended, 1, off}},
         "A.sel A.unsel"},
        {"moving off and back selects again",
         {{TouchPhase::Began, 1, onA},
          {TouchPhase::Moved, 1, off},
          {TouchPhase::Moved, 1, edgeOfA},
          {TouchPhase::Moved, 1, onA},
          {TouchPhase::Ended, 1, onA}},
         "A.sel A.unsel A.sel A.unsel A.act A.cb"},
        {"sliding onto another item presses that one",
         {{TouchPhase::Began, 1, onA}, {TouchPhase::Moved, 1, onB}, {TouchPhase::Ended, 1, onB}},
         "A.sel A.unsel B.sel B.unsel B.act B.cb"},
        {"a cancelled press does nothing",
         {{TouchPhase::Began, 1, onA}, {TouchPhase::Cancelled, 1, onA}},
         "A.sel A.unsel"},
        {"a finger on no item is left to the layer beneath",
         {{TouchPhase::Began, 1, nowhere}, {TouchPhase::Ended, 1, onA}},
         "beneath.began beneath.ended"},
        {"a second finger does not disturb the press",
         {{TouchPhase::Began, 1, onA},
          {TouchPhase::Began, 2, onB},
          {TouchPhase::Ended, 2, onB},
          {TouchPhase::Ended, 1, onA}},
         "A.sel beneath.began beneath.ended A.unsel A.act A.cb"},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.title);
        g_log.clear();
        for (const Step& s : c.steps) {
            TouchDispatcher::getInstance()->dispatchTouches(s.phase, {{s.id, s.at}});
        }
        EXPECT_EQ(logged(), c.expected);
        // All cases use the same menu, so a press left over from one would spoil the next.
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(MenuTest, HiddenDisabledOrUnshownItemsAreNotHit)
{
    // hide makes A unreachable in one way and restore undoes it, so the same tap can be tried in
    // both states.
    struct Case {
        const char* title;
        std::function<void(MenuTest&)> hide;
        std::function<void(MenuTest&)> restore;
    };
    // Lives outside the table because the last case's lambdas capture it by reference. That case
    // leaves the menu under this node instead of the scene, so it belongs at the end.
    RefPtr<Node> holder = Node::create();
    const std::vector<Case> cases = {
        {"disabled item", [](MenuTest& t) { t.a->setEnabled(false); },
         [](MenuTest& t) { t.a->setEnabled(true); }},
        {"invisible item", [](MenuTest& t) { t.a->setVisible(false); },
         [](MenuTest& t) { t.a->setVisible(true); }},
        {"disabled menu", [](MenuTest& t) { t.menu->setEnabled(false); },
         [](MenuTest& t) { t.menu->setEnabled(true); }},
        {"invisible menu", [](MenuTest& t) { t.menu->setVisible(false); },
         [](MenuTest& t) { t.menu->setVisible(true); }},
        {"hidden ancestor",
         [&](MenuTest& t) {
             // The fixture's RefPtr keeps the menu alive between its two parents.
             t.menu->removeFromParentAndCleanup(false);
             holder->addChild(t.menu);
             t.scene->addChild(holder);
             holder->setVisible(false);
         },
         [&](MenuTest&) { holder->setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.hide(*this);
        g_log.clear();
        inject.tap({100, 100});
        // A tap the menu does not take must reach the layer beneath and not simply vanish.
        EXPECT_EQ(logged(), "beneath.began beneath.ended");
        c.restore(*this);
        g_log.clear();
        // The second tap at the same point proves that the hidden or disabled state was the only
        // thing in the way.
        inject.tap({100, 100});
        EXPECT_EQ(logged(), "A.sel A.unsel A.act A.cb");
    }
}

TEST_F(MenuTest, ItemsUnderAContainerScaledToNothingAreNotHit)
{
    // A list panel waits at scale 0 before it opens; its buttons cover no point of the screen, not
    // even the points near the lower-left corner that an item's own rectangle spans.
    menu->removeFromParentAndCleanup(false);
    RefPtr<Node> panel = Node::create();
    panel->addChild(menu);
    scene->addChild(panel);
    // With a scale of 0 a screen point cannot be converted back into the panel's coordinates. The
    // hit test has to treat that as a miss and not compare some leftover point with the item's
    // rectangle.
    panel->setScale(0);
    // A now spans 0 to 40 on both axes in the menu's space, so the first three points below would
    // hit it if the scale were ignored.
    a->setPosition({20, 20});
    for (Vec2 at : {Vec2(0, 0), Vec2(10, 10), Vec2(20, 20), Vec2(100, 100)}) {
        g_log.clear();
        inject.tap(at);
        EXPECT_EQ(logged(), "beneath.began beneath.ended") << at.x << "," << at.y;
    }
    panel->setScale(1);
    g_log.clear();
    inject.tap({20, 20});
    EXPECT_EQ(logged(), "A.sel A.unsel A.act A.cb");
}

TEST_F(MenuTest, ItemDisabledWhilePressedIsNotActivated)
{
    inject.begin(1, {100, 100});
    a->setEnabled(false);
    inject.end(1, {100, 100});
    // There is no A.act, so the menu itself checks that the item is still enabled on release. The
    // item is unselected all the same and does not stay drawn as pressed.
    EXPECT_EQ(logged(), "A.sel A.unsel");
}

TEST_F(MenuTest, HitTestFollowsTheItemsScaleAndTheTopmostItemWins)
{
    // Item B doubled in size now covers (160..240, 60..140); C lies over A's right half.
    b->setScale(2);
    // C covers 105 to 125 across and 90 to 110 up, so at x = 110 it overlaps A.
    auto c = RecordingItem::create("C", {115, 100}, {20, 20});
    menu->addChild(c);
    EXPECT_EQ(menu->getItemAt({165, 65}), b.get());
    // x = 155 lies between C's right edge at 125 and B's left edge at 160.
    EXPECT_EQ(menu->getItemAt({155, 100}), nullptr);
    // Both A and C contain this point; C was added later, lies on top and wins.
    EXPECT_EQ(menu->getItemAt({110, 100}), c.get());
    EXPECT_EQ(menu->getItemAt({90, 100}), a.get());
    // The menu may stand elsewhere: items follow it.
    menu->setPosition(Vec2(50, 0));
    // Moved by 50, A covers 130 to 170 and contains x = 145, while C now begins at 155. The point
    // at x = 90 that hit A before is empty.
    EXPECT_EQ(menu->getItemAt({145, 100}), a.get());
    EXPECT_EQ(menu->getItemAt({90, 100}), nullptr);
}

// A box in the manner of the game's dialogs: dims the window, has one button at the lowest
// priority, and removes itself from the button's handler, after which the button's after-hook
// still talks to the box. A question box also claims and swallows every other finger.
class DialogBox : public LayerColor {
public:
    // claimsEverything chooses between the two kinds of box. destroyed belongs to the caller and
    // must outlive the box, since the destructor writes to it.
    static RefPtr<DialogBox> create(bool claimsEverything, bool* destroyed)
    {
        auto box = createAndInit<DialogBox>(Color4B(0, 0, 0, 120));
        if (!box) {
            return nullptr;
        }
        box->m_destroyed = destroyed;
        auto ok = RecordingItem::create("ok", {160, 200}, {60, 30});
        // Captures a plain pointer. The box owns the menu, the menu the item and the item this
        // callback, so a RefPtr here would close a circle and the box would never be destroyed.
        ok->setCallback([box = box.get()](Ref*) {
            g_log.push_back("ok.cb");
            // Drops the scene's hold on the box while its own button is still being handled. The
            // next call works only if the touch handling keeps the objects alive until the
            // callback returns.
            box->removeFromParent();
            box->afterHook();
        });
        auto menu = Menu::createWithItems({ok});
        menu->setTouchPriority(std::numeric_limits<int>::min());
        box->addChild(menu);
        if (claimsEverything) {
            box->setTouchMode(TouchMode::OneByOne);
            // One step after the box's own menu, since a lower number is asked first. The button
            // therefore gets its finger before the box claims what is left; with the order
            // reversed the box would swallow its own button's touches.
            box->setTouchPriority(std::numeric_limits<int>::min() + 1);
            box->setTouchEnabled(true);
        }
        return box;
    }
    ~DialogBox() override { *m_destroyed = true; }
    // Reached only when create() enabled touches. Returning true claims the finger, so nothing
    // with a later priority sees it.
    bool onTouchBegan(Touch*) override
    {
        g_log.push_back("box.claims");
        return true;
    }
    // Reads a member string on purpose, so the call depends on the box's memory still being valid,
    // and records whether the box has been destroyed and whether it is still running.
    void afterHook()
    {
        g_log.push_back(m_name + (*m_destroyed ? " destroyed" : " alive") +
                        (isRunning() ? " running" : " removed"));
    }

private:
    std::string m_name = "box";
    bool* m_destroyed = nullptr;
};

TEST_F(MenuTest, QuestionBoxAtTheLowestPriorityBlocksEverythingBeneathUntilItClosesItself)
{
    bool destroyed = false;
    scene->addChild(DialogBox::create(true, &destroyed), 100);
    inject.tap({100, 100}); // the menu's button beneath the box
    inject.tap({10, 10});   // the layer beneath
    // The box logs only the beginning of a touch, so two taps give two entries, and neither A nor
    // the layer beneath appears.
    EXPECT_EQ(logged(), "box.claims box.claims");

    g_log.clear();
    inject.tap({160, 200});
    // The box is alive but already removed from the scene when its after-hook runs.
    EXPECT_EQ(logged(), "ok.sel ok.unsel ok.act ok.cb box alive removed");
    // Destroyed once the tap is over: whatever kept the box alive during the callback has let go,
    // and nothing leaks.
    EXPECT_TRUE(destroyed);

    g_log.clear();
    // With the box gone its claim on touches has ended too, and the menu beneath reacts again.
    inject.tap({100, 100});
    EXPECT_EQ(logged(), "A.sel A.unsel A.act A.cb");
}

TEST_F(MenuTest, BoxThatClaimsNothingLetsOnlyItsButtonReactAndSurvivesClosingItself)
{
    bool destroyed = false;
    scene->addChild(DialogBox::create(false, &destroyed), 100);
    // This box has a menu but takes no touches itself, so a finger away from its button passes
    // through to the layer.
    inject.tap({10, 10});
    EXPECT_EQ(logged(), "beneath.began beneath.ended");

    g_log.clear();
    inject.tap({160, 200});
    EXPECT_EQ(logged(), "ok.sel ok.unsel ok.act ok.cb box alive removed");
    EXPECT_TRUE(destroyed);
    // Just the layer and the menu of the fixture are left in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(MenuTest, MenuRemovedWhilePressedForgetsThePress)
{
    inject.begin(1, {100, 100});
    // The fixture still holds the menu, so this tests leaving the scene and not destruction.
    menu->removeFromParent();
    inject.end(1, {100, 100});
    // The press is undone exactly once, and the later release over A does not activate it.
    EXPECT_EQ(logged(), "A.sel A.unsel");
    EXPECT_FALSE(a->isSelected());
    scene->addChild(menu);
    g_log.clear();
    // A complete press after the menu returns shows that no finger is still being tracked from
    // before.
    inject.tap({100, 100});
    EXPECT_EQ(logged(), "A.sel A.unsel A.act A.cb");
}

TEST_F(MenuTest, CallbacksSetLaterAndMemberCallbacks)
{
    struct Screen {
        int presses = 0;
        Ref* lastSender = nullptr;
        void onPress(Ref* sender)
        {
            ++presses;
            lastSender = sender;
        }
    } screen;
    // An item with no callback can be pressed without harm; the first tap below has nothing to
    // call.
    auto plain = MenuItem::create();
    plain->setContentSize({10, 10});
    plain->setPosition({300, 300});
    menu->addChild(plain);
    inject.tap({300, 300});
    EXPECT_EQ(screen.presses, 0);
    plain->setCallback(menuCallback(&screen, &Screen::onPress));
    inject.tap({300, 300});
    EXPECT_EQ(screen.presses, 1);
    // The callback receives the pressed item itself as the sender.
    EXPECT_EQ(screen.lastSender, plain.get());
    plain->setEnabled(false);
    // Called directly, without the menu: activate() checks the enabled state on its own, so code
    // that skips the hit test cannot fire a disabled item.
    plain->activate();
    EXPECT_EQ(screen.presses, 1);
}

// Items with their size, scale and anchor, and the position each should get, in the menu's own
// coordinates.
struct AlignCase {
    const char* title;
    bool vertical;
    float padding;
    struct Item {
        Size size;
        float scale;
        Vec2 anchor;
    };
    std::vector<Item> items;
    std::vector<Vec2> positions;
};

TEST_F(MenuTest, AlignmentCentresTheItemsOnTheMenusPosition)
{
    const Vec2 mid(0.5f, 0.5f);
    // In the first column the edges run 45 to 25, 15 to -15 and -25 to -45, which puts the centres
    // at 35, 0 and -35. In the row, A-sized 40 runs from -32.5 to 7.5, and after the gap of 5 the
    // second item starts at 12.5, so its centre is 22.5.
    const std::vector<AlignCase> cases = {
        // Heights 20, 30, 20 (the last scaled twice) plus 2 × 10: 90 tall, from +45 down to −45.
        {"column with padding",
         true,
         10,
         {{{40, 20}, 1, mid}, {{60, 30}, 1, mid}, {{20, 10}, 2, mid}},
         {{0, 35}, {0, 0}, {0, -35}}},
        // Widths 40 and 20 plus the default 5: 65 wide, from −32.5.
        {"row with the default padding",
         false,
         Menu::kDefaultPadding,
         {{{40, 20}, 1, mid}, {{20, 10}, 1, mid}},
         {{-12.5f, 0}, {22.5f, 0}}},
        // Anchored at the lower-left corner: the position is the box's corner.
        {"column of corner-anchored items",
         true,
         0,
         {{{40, 20}, 1, {0, 0}}, {{20, 20}, 1, {0, 0}}},
         {{-20, 0}, {-10, -20}}},
        {"a single item sits on the position", false, 30, {{{50, 10}, 1, mid}}, {{0, 0}}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.title);
        auto m = Menu::create();
        // None of the expected positions contains 160 or 240: alignment works relative to the
        // menu, so its place on the screen must not matter.
        m->setPosition({160, 240});
        std::vector<RefPtr<MenuItem>> items;
        for (const auto& spec : c.items) {
            auto item = MenuItem::create();
            item->setContentSize(spec.size);
            item->setScale(spec.scale);
            item->setAnchorPoint(spec.anchor);
            // A position far off on both axes shows that alignment sets x and y alike, including
            // the axis along which the items are not spread.
            item->setPosition({999, -999});
            m->addChild(item);
            items.push_back(item);
        }
        if (c.vertical) {
            m->alignItemsVerticallyWithPadding(c.padding);
        } else {
            m->alignItemsHorizontallyWithPadding(c.padding);
        }
        // Stops here on a table with unequal lists, since the loop below indexes both with one
        // counter.
        ASSERT_EQ(items.size(), c.positions.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_FLOAT_EQ(items[i]->getPositionX(), c.positions[i].x) << "item " << i;
            EXPECT_FLOAT_EQ(items[i]->getPositionY(), c.positions[i].y) << "item " << i;
        }
    }
}

TEST_F(MenuTest, ToggleSwitchesBeforeCallingBack)
{
    std::vector<unsigned> seen;
    // The callback needs the toggle before create() has returned it, so it reads this pointer,
    // which is filled in below. A plain pointer also avoids the toggle owning itself through its
    // callback.
    MenuItemToggle* raw = nullptr;
    auto on = MenuItemSprite::create(image(40, 40), nullptr);
    auto off = MenuItemSprite::create(image(50, 30), nullptr);
    auto mute = MenuItemSprite::create(image(20, 20), nullptr);
    auto toggle = MenuItemToggle::create(
        [&](Ref* sender) {
            EXPECT_EQ(sender, raw);
            // Records the index during the callback, so the list shows whether the switch came
            // first.
            seen.push_back(raw->getSelectedIndex());
        },
        {on, off, mute});
    ASSERT_TRUE(toggle);
    raw = toggle.get();
    toggle->setPosition({250, 300});
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getSelectedItem(), on.get());

    // The toggle starts at index 0. Four taps go to 1, 2, back round to 0 and then 1, and each
    // must fit the item on show, the smallest being 20 × 20.
    for (int i = 0; i < 4; ++i) {
        inject.tap({250, 300});
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    // Only the item on show is a child, and the toggle takes its size.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren()[0].get(), off.get());
    EXPECT_EQ(toggle->getContentSize(), Size(50, 30));

    quilltest::LogCapture log;
    // Three items make 2 the last valid index. A larger one is refused with a log line and the
    // selection stays as it was.
    toggle->setSelectedIndex(3);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(log.count(), 1u);
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
    // Setting the index from code does not run the callback; the count is still that of the four
    // taps.
    EXPECT_EQ(seen.size(), 4u);

    toggle->setEnabled(false);
    // The item on show is now the first one, so this checks that disabling also reaches an item
    // that is not displayed.
    EXPECT_FALSE(off->isEnabled());
    toggle->activate();
    // A disabled toggle neither moves on nor calls back.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MenuTest, ToggleRefusesTooFewOrUnusableItems)
{
    quilltest::LogCapture log;
    auto one = MenuItem::create();
    EXPECT_FALSE(MenuItemToggle::create(nullptr, {one}));
    EXPECT_FALSE(MenuItemToggle::create(nullptr, {one, nullptr}));
    auto taken = MenuItem::create();
    menu->addChild(taken);
    // An item that already has a parent cannot join the toggle as well. Each of the three refusals
    // logs one line.
    EXPECT_FALSE(MenuItemToggle::create(nullptr, {one, taken}));
    EXPECT_EQ(log.count(), 3u);
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState)
{
    // Says which optional images exist, which state the item is put in, and which image should
    // then be on show.
    struct Case {
        const char* title;
        bool withSelected;
        bool withDisabled;
        bool selected;
        bool enabled;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"normal", true, true, false, true, "normal"},
        {"pressed", true, true, true, true, "selected"},
        {"pressed without a pressed image", false, true, true, true, "normal"},
        {"disabled", true, true, false, false, "disabled"},
        {"disabled without a disabled image", true, false, false, false, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto normal = image(40, 20);
        auto selected = c.withSelected ? image(40, 20) : nullptr;
        auto disabled = c.withDisabled ? image(40, 20) : nullptr;
        auto item = MenuItemSprite::create(normal, selected, disabled);
        ASSERT_TRUE(item);
        item->setEnabled(c.enabled);
        if (c.selected) {
            item->selected();
        }
        // Turns the name in the table into the node made for this case. The images are all the
        // same size, so they have to be told apart by identity.
        Node* expected = std::string(c.shown) == "normal"     ? normal.get()
                         : std::string(c.shown) == "selected" ? selected.get()
                                                              : disabled.get();
        EXPECT_EQ(item->getShownImage(), expected);
        // The images stay children of the item and are switched by visibility, so exactly one of
        // them may be visible at a time.
        int visibleImages = 0;
        for (const auto& child : item->getChildren()) {
            visibleImages += child->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(visibleImages, 1);
        EXPECT_TRUE(expected->isVisible());
    }
}

TEST_F(MenuTest, SpriteItemSizeImagesReplacedAndLookReachingTheImages)
{
    auto normal = image(40, 20);
    auto item = MenuItemSprite::create(normal, image(40, 20));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));

    // The one-button box re-skins its item with other pictures.
    auto bigger = image(60, 30);
    item->setNormalImage(bigger);
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    // The replaced picture is detached from the item, whose size now follows the new one.
    EXPECT_EQ(normal->getParent(), nullptr);
    auto pressed = image(60, 30);
    item->setSelectedImage(pressed);
    item->selected();
    EXPECT_EQ(item->getShownImage(), pressed.get());
    item->unselected();
    EXPECT_EQ(item->getShownImage(), bigger.get());
    // Two images were replaced, yet there are two children: the old ones did not stay behind.
    EXPECT_EQ(item->getChildrenCount(), 2u);

    // Grey tint and a fade set on the item reach the pictures.
    item->setColor(Color3B::disabledGrey());
    item->setOpacity(100);
    EXPECT_EQ(bigger->getDisplayedColor(), Color3B::disabledGrey());
    EXPECT_EQ(bigger->getDisplayedOpacity(), 100);
    // The pressed image is hidden at this moment but receives the fade too, so it looks right as
    // soon as it is shown.
    EXPECT_EQ(pressed->getDisplayedOpacity(), 100);
    // And so does a fade of the menu holding the item: 255 × 100 / 255 × 51 / 255 = 20.
    menu->addChild(item);
    menu->setOpacity(51);
    EXPECT_EQ(bigger->getDisplayedOpacity(), 20);

    quilltest::LogCapture log;
    item->setNormalImage(nullptr);
    // A null normal image is refused with one log line and the current one stays, because the item
    // takes its size from it and falls back to it.
    EXPECT_EQ(item->getNormalImage(), bigger.get());
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(MenuTest, SpriteItemFromFrameNamesNeedsItsNormalFrame)
{
    auto texture = Texture2D::createPlaceholder(64, 64);
    // Registers a 30 × 16 frame cut from the 64 × 64 texture. The item below must take the frame's
    // size, not the texture's.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 30, 16)),
                                                    "btn.png");
    auto item = MenuItemSprite::createWithSpriteFrameNames("btn.png", "btn.png", "");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), Size(30, 16));
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);

    quilltest::LogCapture log;
    // The selected name is a known frame here, so the unknown normal frame alone makes creation
    // fail.
    EXPECT_FALSE(MenuItemSprite::createWithSpriteFrameNames("missing.png", "btn.png", ""));
    // At least one line, as the test does not fix how many messages a missing frame produces.
    EXPECT_GE(log.count(), 1u);
}

} // namespace
