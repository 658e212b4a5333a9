// The menu host and the list-menu pattern, through a small list of six rows that follows the
// pattern as the game's lists do.
#include "Logic/GameLogicManager.h"
#include "MenuTestSupport.h"
#include "Menus/ListTableView.h"
#include "Menus/ListTableViewCell.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every event an observer hears, with its name, in one shared log.
class LoggingObserver : public TableViewLayerObserver {
public:
    // Only a reference to the log is kept, so the log must outlive the observer. Giving several
    // observers the same log makes the order in which they are told visible as one sequence.
    LoggingObserver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void tableViewDidShow() override { hear("show"); }
    void tableViewDidHide() override { hear("hide"); }
    void fellowViewDidHide() override { hear("fellow"); }
    void itemViewDidHide() override { hear("item"); }
    void gambleViewDidHide() override { hear("gamble"); }
    void iAPLayerDidHide() override { hear("iap"); }
    void alchemyViewDidHide() override { hear("alchemy"); }
    void formationViewDidHide() override { hear("formation"); }
    // Runs once, at the next event this observer hears, after logging it.
    std::function<void()> atNextEvent;

private:
    // The event is logged before the action runs, so the log shows it even when the action removes
    // or destroys this observer. After `action()` no member is touched, because the object may be
    // gone by then.
    void hear(const char* event)
    {
        m_log.push_back(m_name + ":" + event);
        if (atNextEvent) {
            // The action is moved to a local and the member cleared before the call. An action
            // that causes further events for this observer therefore cannot start itself again,
            // and the running function does not live inside an object it may destroy.
            auto action = std::move(atNextEvent);
            atNextEvent = nullptr;
            action();
        }
    }
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A list of six rows in the pattern: row i stands for id 100 + i; confirming a row succeeds for
// even ids. It reports its close as the fellow list does.
class TestList : public ListTableView {
public:
    // Gives null when `initList()` fails; the half-made list is then released with the local
    // pointer.
    static engine::RefPtr<TestList> create()
    {
        engine::RefPtr<TestList> list = engine::makeRef<TestList>();
        if (!list->initList()) {
            return nullptr;
        }
        return list;
    }
    unsigned numberOfCellsInTableView(engine::TableView*) override { return kRows; }
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override
    {
        engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
        // An empty dequeue and a cell of another type both end as null here, and either way a new
        // cell is made below.
        engine::RefPtr<ListTableViewCell> cell(dynamic_cast<ListTableViewCell*>(reused.get()));
        if (!cell) {
            cell = ListTableViewCell::create(getCellSize());
        }
        // A reused cell still carries the row it showed before, so every text, the picture and the
        // id are set again. Row 1 gets the name ending in 2, "Lv. 3", "EXP: 3000", "PerSec: +24",
        // the gem picture and id 101.
        cell->updateName("なかま " + std::to_string(idx + 1));
        cell->setLevelText("Lv. " + std::to_string(idx * 3));
        cell->setCostText("EXP: " + std::to_string((idx + 1) * 1500));
        cell->setEffectText("PerSec: +" + std::to_string((idx + 1) * 12));
        cell->updateIcon(idx % 2 ? "main_item_gem_1.png" : "main_item_cave.png");
        // Has to follow the texts, since it measures the labels as they stand and picks one size
        // for them.
        cell->checkFontSize();
        // The id travels on the cell itself. `tableCellTouched` reads it back from there, so it
        // never has to turn a cell into a row index.
        cell->setUserObject(engine::Integer::create(static_cast<int>(100 + idx)));
        return cell;
    }
    // The touch only records the id and opens the question with it. The same id comes back in
    // `performConfirmedAction` if the answer is yes; a cell without an id is ignored.
    void tableCellTouched(engine::TableView*, engine::TableViewCell* cell) override
    {
        auto* id = engine::dynamicCast<engine::Integer>(cell->getUserObject());
        if (id) {
            touchedIds.push_back(id->getValue());
            showConfirmDialog("なかま を\n\nてにいれる？", true, id->getValue());
        }
    }
    // The delegate is not owned. While it is null, a close is reported to nobody.
    void setDelegate(FellowTableViewDelegate* delegate) { m_delegate = delegate; }
    std::vector<int> touchedIds;
    std::vector<int> performedIds;
    // Counts how often the list asks for fresh rows: 1 after the first `showTable()`, 2 after a
    // reopening.
    int reloads = 0;
    static constexpr unsigned kRows = 6;

protected:
    void reloadRows() override { ++reloads; }
    // With the host as delegate this call becomes the pair "fellow" and "hide" at each of its
    // observers. It comes while the panel is still shrinking, not at the end of the animation.
    void afterHideTable() override
    {
        if (m_delegate) {
            m_delegate->fellowViewDidHide();
        }
    }
    // The success text is filled in for odd ids too, but the return value decides what is shown:
    // id 100 gives true and its text appears, id 101 gives false and the list shows its error text
    // instead.
    bool performConfirmedAction(int id, std::string& successText) override
    {
        performedIds.push_back(id);
        successText = "てにいれた！";
        return id % 2 == 0;
    }

private:
    FellowTableViewDelegate* m_delegate = nullptr;
};

// Each test starts with an empty log, a fresh sound recorder and no host. Observers are locals of
// the test bodies, so they are gone before the log they write to and before the destructor drops
// the host.
class MenuHostTest : public quilltest::ScreenTest {
protected:
    MenuHostTest()
    {
        VisibleRect::reset();
        GlobalParam::sharedInstance()->reset();
        // Set after the reset so that the reset cannot undo it. The height enters the vertical
        // centre of the list panel.
        GlobalParam::sharedInstance()->setHUDHeight(kHudHeight);
    }
    ~MenuHostTest() override
    {
        // The host and the parameters are shared by the whole process. Left standing, they would
        // carry menus, observers and the HUD height into the next test, and a check that no host
        // exists yet would depend on the test order.
        TableViewLayer::reset();
        GlobalParam::sharedInstance()->reset();
        GameLogicManager::resetForTesting();
    }
    // The host in a scene of its own.
    TableViewLayer* showHost()
    {
        // The scene and the screen hold the references, so the plain pointer returned here is good
        // until the host is reset. After a reset, another call builds a new host in a new scene.
        TableViewLayer* host = TableViewLayer::sharedLayer();
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(host), 8, 8);
        screen().show(scene);
        return host;
    }
    // The test list under the host, reporting to it.
    TestList* showListUnderHost()
    {
        TableViewLayer* host = showHost();
        engine::RefPtr<TestList> list = TestList::create();
        list->setDelegate(host);
        // The host keeps the list alive as its child, which is why a plain pointer can be returned
        // after the local reference ends. Tag and z-order 0 are the ones the fellow menu has under
        // the host.
        host->addChild(list, 0, 0);
        return list.get();
    }
    static constexpr float kHudHeight = 60;
    std::vector<std::string> log;
    menutest::SoundRecorder sounds;
};

// ---- The host ----------------------------------------------------------------------------

TEST_F(MenuHostTest, OneHostUntilResetThenAFreshOneWithoutObservers)
{
    // `getExistingLayer()` must not make a host by asking, so it is checked before the first call
    // of `sharedLayer()`.
    EXPECT_EQ(TableViewLayer::getExistingLayer(), nullptr);
    TableViewLayer* host = TableViewLayer::sharedLayer();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(TableViewLayer::sharedLayer(), host);
    LoggingObserver observer("a", log);
    host->addObserver(&observer);
    // Adding the same observer twice and adding null both leave the list as it was, hence a count
    // of 1. A double entry would be told of each event twice.
    host->addObserver(&observer);
    host->addObserver(nullptr);
    EXPECT_EQ(host->getObserverCount(), 1u);
    host->showFellowTableView();
    ASSERT_NE(host->getFellowTableView(), nullptr);

    TableViewLayer::reset();
    EXPECT_EQ(TableViewLayer::getExistingLayer(), nullptr);
    // The fresh host is recognised by its missing observers and menus, not by its address, since a
    // new object may be placed where the old one was.
    TableViewLayer* fresh = TableViewLayer::sharedLayer();
    EXPECT_EQ(fresh->getObserverCount(), 0u);
    EXPECT_EQ(fresh->getFellowTableView(), nullptr);
}

// The second opening must return the same menu and still log "show": making a menu happens once,
// announcing it happens per call. The six menus use one number as both tag and z-order, so 0 to 5
// is checked for both.
TEST_F(MenuHostTest, MenusAreMadeOnceUnderTheirTagsAndEveryOpeningIsAnnounced)
{
    TableViewLayer* host = showHost();
    LoggingObserver observer("a", log);
    host->addObserver(&observer);
    host->showFellowTableView();
    FellowTableView* fellow = host->getFellowTableView();
    host->showFellowTableView();
    EXPECT_EQ(host->getFellowTableView(), fellow);
    EXPECT_EQ(log, (std::vector<std::string>{"a:show", "a:show"}));

    host->showFormationTableView();
    host->showItemTableView();
    host->showAlchemyLayer();
    host->showGambleLayer();
    host->showIAPLayer();
    const std::vector<std::pair<engine::Node*, int>> menus = {{fellow, 0},
                                                              {host->getFormationTableView(), 1},
                                                              {host->getItemTableView(), 2},
                                                              {host->getAlchemyTableView(), 3},
                                                              {host->getGambleLayer(), 4},
                                                              {host->getIAPLayer(), 5}};
    for (const auto& [menu, tag] : menus) {
        ASSERT_NE(menu, nullptr) << tag;
        EXPECT_EQ(host->getChildByTag(tag), menu);
        EXPECT_EQ(menu->getZOrder(), tag);
    }
    // This link is how a closing fellow list gets back to the host and from there to the
    // observers.
    EXPECT_EQ(host->getFellowTableView()->getDelegate(), host);
}

// The order is observer by observer, not event by event. With observers a and b, a fellow close
// gives a:fellow, a:hide, b:fellow, b:hide, so a has finished with the close before b hears of it.
TEST_F(MenuHostTest, AHideReachesTheFirstObserverWithBothEventsBeforeTheSecond)
{
    TableViewLayer* host = showHost();
    LoggingObserver first("a", log);
    LoggingObserver second("b", log);
    host->addObserver(&first);
    host->addObserver(&second);
    struct Case {
        // A pointer to the host's report method, so one loop covers the six closes. The host's
        // method and the observer's need not share a name: `gambleLayerDidHide` arrives as
        // `gambleViewDidHide`.
        void (TableViewLayer::*report)();
        const char* event;
    };
    for (const Case& c :
         {Case{&TableViewLayer::fellowViewDidHide, "fellow"}, Case{&TableViewLayer::itemViewDidHide, "item"},
          Case{&TableViewLayer::gambleLayerDidHide, "gamble"}, Case{&TableViewLayer::iAPLayerDidHide, "iap"},
          Case{&TableViewLayer::alchemyViewDidHide, "alchemy"},
          Case{&TableViewLayer::formationViewDidHide, "formation"}}) {
        log.clear();
        (host->*c.report)();
        const std::string event = c.event;
        EXPECT_EQ(log, (std::vector<std::string>{"a:" + event, "a:hide", "b:" + event, "b:hide"}));
    }
}

TEST_F(MenuHostTest, AnObserverThatRemovesItselfDoesNotStopTheOthers)
{
    TableViewLayer* host = showHost();
    LoggingObserver first("a", log);
    LoggingObserver second("b", log);
    LoggingObserver third("c", log);
    for (auto* observer : {&first, &second, &third}) {
        host->addObserver(observer);
    }
    // The removal happens while the host is walking through its observers. Were the walk to lose
    // its place, c would be skipped or told twice.
    second.atNextEvent = [&] { host->removeObserver(&second); };
    host->showFellowTableView();
    EXPECT_EQ(log, (std::vector<std::string>{"a:show", "b:show", "c:show"}));
    EXPECT_FALSE(host->hasObserver(&second));

    // Leaving during the specific event of a hide: no second event for it.
    log.clear();
    // Adding b again puts it at the end, so the order is now a, c, b. It leaves while hearing
    // "fellow", which is why the expected log ends with b:fellow and has no b:hide.
    host->addObserver(&second);
    second.atNextEvent = [&] { host->removeObserver(&second); };
    host->fellowViewDidHide();
    EXPECT_EQ(log, (std::vector<std::string>{"a:fellow", "a:hide", "c:fellow", "c:hide", "b:fellow"}));
}

TEST_F(MenuHostTest, AnObserverRemovedOrDestroyedByAnotherDuringAnEventIsNotCalled)
{
    // The first observer takes the second off the list (and destroys it) while the observers
    // are being told: the second must not be called, neither for this event nor for the next.
    TableViewLayer* host = showHost();
    LoggingObserver first("a", log);
    // Held by a unique pointer so that another observer can destroy it in the middle of an event.
    auto second = std::make_unique<LoggingObserver>("b", log);
    LoggingObserver third("c", log);
    host->addObserver(&first);
    host->addObserver(second.get());
    host->addObserver(&third);
    // Nothing calls `removeObserver` here: destroying an observer has to take it off the host's
    // list by itself. The count of 2 afterwards shows that it did.
    first.atNextEvent = [&] { second.reset(); };
    host->showFellowTableView();
    EXPECT_EQ(log, (std::vector<std::string>{"a:show", "c:show"}));
    EXPECT_EQ(host->getObserverCount(), 2u);

    log.clear();
    LoggingObserver late("d", log);
    first.atNextEvent = [&] { host->addObserver(&late); };
    host->fellowViewDidHide();
    // One added meanwhile is first told at the next event.
    EXPECT_EQ(log, (std::vector<std::string>{"a:fellow", "a:hide", "c:fellow", "c:hide"}));
    log.clear();
    host->fellowViewDidHide();
    // Three observers with two events each: a, c and the late d are all told this time.
    EXPECT_EQ(log.size(), 6u);
}

// The inner braces fix the order. In the first block the host is reset before the observer's
// destructor runs, and that destructor must not bring a new host into being. In the second the
// host is still alive, and the observer must leave its list.
TEST_F(MenuHostTest, AnObserverOutlivingTheHostDoesNotMakeOne)
{
    {
        LoggingObserver observer("a", log);
        TableViewLayer::sharedLayer()->addObserver(&observer);
        TableViewLayer::reset();
    }
    EXPECT_EQ(TableViewLayer::getExistingLayer(), nullptr);
    {
        LoggingObserver observer("a", log);
        TableViewLayer::sharedLayer()->addObserver(&observer);
    }
    EXPECT_EQ(TableViewLayer::sharedLayer()->getObserverCount(), 0u);
}

// A hide needs a menu to act on: before the first opening there is none, so no event goes out.
// Once the shop exists, being closed already does not silence it, and two hide calls give two
// pairs of "iap" and "hide".
TEST_F(MenuHostTest, HidingAMenuThatWasNeverMadeDoesNothing)
{
    TableViewLayer* host = showHost();
    LoggingObserver observer("a", log);
    host->addObserver(&observer);
    host->hideFellowTableView();
    host->hideIAPLayer();
    host->hideGambleLayer();
    EXPECT_TRUE(log.empty());

    // A shop made earlier and closed still reports the hide.
    host->showIAPLayer();
    host->hideIAPLayer();
    host->hideIAPLayer();
    // The shop reports its close once its 0.1 s shrink has run.
    screen().stepSeconds(0.15f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:show", "a:iap", "a:hide", "a:iap", "a:hide"}));
}

// The help screen is found under its own tag, and opening it sends no "show", unlike the fellow
// menu and the shop.
TEST_F(MenuHostTest, TheHelpScreenIsNewEachTimeAndNobodyIsTold)
{
    TableViewLayer* host = showHost();
    LoggingObserver observer("a", log);
    host->addObserver(&observer);
    host->showHelpLayer();
    EXPECT_NE(host->getChildByTag(TableViewLayer::kHelpTag), nullptr);
    EXPECT_TRUE(log.empty());
}

// ---- The list-menu pattern ---------------------------------------------------------------

TEST_F(MenuHostTest, TheListLaysItsPanelOutBetweenTheBannerAndTheHeadsUpDisplay)
{
    // The list is measured without being shown. The panel's children are placed in the container's
    // own space, so the numbers below hold although the container is scaled to 0.
    TestList* list = showListUnderHost();
    const engine::Rect visible = VisibleRect::getVisibleRect();
    ASSERT_EQ(visible.size, engine::Size(320, 480));
    const float ad = CommonFunction::getAdHeight();
    ASSERT_EQ(ad, 50.0f);

    engine::Node* container = list->getChildByTag(ListTableView::kContainerTag);
    ASSERT_EQ(container, list->getContainer());
    EXPECT_EQ(container->getZOrder(), 1);
    auto* frame = dynamic_cast<engine::Sprite*>(container->getChildByTag(ListTableView::kFrameTag));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(screen().findByFrameName("main_frame_1.png", list, false), nullptr);
    // Centre line 50 + (480 − 100 − 60) / 2 = 210; scale: 0.9 × 320 wide or 320 high.
    EXPECT_FLOAT_EQ(frame->getPositionX(), 160);
    EXPECT_FLOAT_EQ(frame->getPositionY(), 210);
    const engine::Size picture = frame->getContentSize();
    // The smaller ratio wins, so the picture keeps its proportions and stays within both 288
    // across and 320 up.
    EXPECT_FLOAT_EQ(frame->getScale(), std::min(288 / picture.width, 320 / picture.height));

    // The box already includes the frame's scale. The table's size is a fraction of this scaled
    // box, not of the raw picture, so it follows the frame on other window sizes.
    const engine::Rect box = frame->getBoundingBox();
    EXPECT_FLOAT_EQ(list->getTableSize().width, box.size.width * 434 / 480);
    EXPECT_FLOAT_EQ(list->getTableSize().height, box.size.height * 525 / 556);
    EXPECT_FLOAT_EQ(list->getCellSize().height, list->getTableSize().width * 120 / 416);
    const engine::Size row = list->tableCellSizeForIndex(list->getTableView(), 3);
    // The table reserves 2 units more than the cell's height, which leaves a gap between
    // neighbouring rows.
    EXPECT_FLOAT_EQ(row.height, list->getCellSize().height + 2);
    EXPECT_EQ(container->getChildByTag(ListTableView::kTableTag), list->getTableView());
    EXPECT_EQ(list->getTableCentre(), engine::Vec2(box.getMidX(), box.getMidY()));

    // The close button overlaps the frame's top-right corner.
    engine::Node* closeMenu = container->getChildByTag(2);
    ASSERT_EQ(closeMenu, list->getCloseMenu());
    engine::Node* close = closeMenu->getChildren().front().get();
    // The button moves in from the right edge by 0.15 of its own width: a picture 40 wide would
    // stand 6 left of the edge. Vertically it is level with the frame's top.
    EXPECT_FLOAT_EQ(close->getPositionX(), box.getMaxX() - 0.15f * close->getContentSize().width);
    EXPECT_FLOAT_EQ(close->getPositionY(), box.getMaxY());

    // Closed: nothing of the panel shows, the dimming is hidden.
    EXPECT_EQ(container->getScale(), 0);
    engine::LayerColor* dim = list->getDimLayer();
    EXPECT_EQ(list->getChildByTag(ListTableView::kDimTag), dim);
    EXPECT_FALSE(dim->isVisible());
    EXPECT_EQ(dim->getOpacity(), 128);
    EXPECT_EQ(dim->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(dim->getContentSize(), engine::Size(320, 480));
}

TEST_F(MenuHostTest, ShowingPopsThePanelInOverATenthsAndDims)
{
    TestList* list = showListUnderHost();
    list->showTable();
    EXPECT_TRUE(list->getDimLayer()->isVisible());
    EXPECT_EQ(list->reloads, 1);
    // Nine frames are half of the 0.3 s opening. The scale is checked as different from 1, not as
    // below it, so a pop that overshoots its final size passes as well.
    screen().step(9);
    EXPECT_GT(list->getContainer()->getScale(), 0.0f);
    EXPECT_NE(list->getContainer()->getScale(), 1.0f);
    screen().step(9);
    EXPECT_FLOAT_EQ(list->getContainer()->getScale(), 1.0f);
    EXPECT_NE(screen().findByText("なかま 1"), nullptr);
}

TEST_F(MenuHostTest, TheCloseButtonTellsTheObserversATenthIntoTheShrink)
{
    TestList* list = showListUnderHost();
    LoggingObserver observer("a", log);
    // This is the host that `showListUnderHost` has just put in the scene, not a second one.
    TableViewLayer::sharedLayer()->addObserver(&observer);
    list->showTable();
    screen().stepSeconds(0.3f);

    screen().tapNode(screen().findByFrameName("main_btn_continue_cancel.png"));
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), 1u);
    // The dimming goes at the tap itself, before a frame has run; only the panel takes time to
    // leave.
    EXPECT_FALSE(list->getDimLayer()->isVisible());
    // At 60 frames a second, five frames are about 0.083 s and the sixth reaches 0.1 s. The two
    // checks around it pin the report to that frame.
    screen().step(5);
    EXPECT_TRUE(log.empty());
    screen().step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:fellow", "a:hide"}));
    // Told while the panel still shrinks; closed at 0.2 s.
    EXPECT_GT(list->getContainer()->getScale(), 0.0f);
    screen().step(6);
    EXPECT_EQ(list->getContainer()->getScale(), 0.0f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(MenuHostTest, ClosingWhileThePanelStillPopsInEndsClosed)
{
    TestList* list = showListUnderHost();
    list->showTable();
    // Three frames are 0.05 s, well inside the opening. If the opening went on beside the closing,
    // it could bring the panel back to full size; the half second waited afterwards is longer than
    // both together.
    screen().step(3);
    list->hideTable();
    screen().stepSeconds(0.5f);
    EXPECT_EQ(list->getContainer()->getScale(), 0.0f);
}

TEST_F(MenuHostTest, AReopenedListKeepsItsScrollOffset)
{
    TestList* list = showListUnderHost();
    list->showTable();
    screen().stepSeconds(0.3f);
    engine::TableView* table = list->getTableView();
    const engine::Vec2 start = table->getContentOffset();
    // One row height away from the start, so an offset put back to the start on reopening would be
    // noticed.
    const engine::Vec2 scrolled(start.x, start.y + list->getCellSize().height);
    table->setContentOffset(scrolled, false);
    list->hideTable();
    screen().stepSeconds(0.3f);
    list->showTable();
    // Checked directly after `showTable()`, with no frame between. The reload count of 2 shows
    // that the rows were asked for again, so the offset survives a reload and not merely a missing
    // one.
    EXPECT_EQ(table->getContentOffset(), scrolled);
    EXPECT_EQ(list->reloads, 2);
}

TEST_F(MenuHostTest, ATouchedRowAsksAQuestionThatSwitchesTheListOffUntilAnswered)
{
    TestList* list = showListUnderHost();
    list->showTable();
    screen().stepSeconds(0.3f);
    // The second row is index 1, so the id is 101.
    screen().tapNode(screen().findByText("なかま 2"));
    ASSERT_EQ(list->touchedIds, std::vector<int>{101});
    // The question is a child of the list under tag 3 and carries the row's id. Finding no child
    // with that tag is how the tests tell that the question has gone.
    auto* box = dynamic_cast<PopUpLayer*>(list->getChildByTag(3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), 3);
    EXPECT_EQ(dynamic_cast<engine::Integer*>(box->getUserObject())->getValue(), 101);
    // Both the close button and the table are switched off. With either left on, a tap could close
    // the list or open another question behind this one.
    EXPECT_FALSE(list->getCloseMenu()->isEnabled());
    EXPECT_FALSE(list->getTableView()->isTouchEnabled());
    screen().stepSeconds(0.25f);

    // No: the list comes back, nothing ran.
    screen().tapNode(screen().findByFrameName("main_btn_no.png"));
    EXPECT_EQ(list->getChildByTag(3), nullptr);
    EXPECT_TRUE(list->getCloseMenu()->isEnabled());
    EXPECT_TRUE(list->getTableView()->isTouchEnabled());
    EXPECT_TRUE(list->performedIds.empty());
}

TEST_F(MenuHostTest, ConfirmedRowsShowTheirResultOrTheErrorOverTheListInPlace)
{
    struct Case {
        const char* row;
        int id;
        const char* result;
        // The shop sound belongs to a success only: 1 for id 100, 0 for the refused id 101.
        std::size_t shopSounds;
    };
    for (const Case& c :
         {Case{"なかま 1", 100, "てにいれた！", 1}, Case{"なかま 2", 101, "エラー：失敗しました。", 0}}) {
        SCOPED_TRACE(c.row);
        // A recorder for this round alone, so the count starts at zero and a sound of the first
        // row cannot count for the second.
        menutest::SoundRecorder roundSounds;
        TestList* list = showListUnderHost();
        list->showTable();
        screen().stepSeconds(0.3f);
        // Taken before the question opens and compared once the result is showing, so any jump of
        // the list during the action would be seen.
        const engine::Vec2 offset = list->getTableView()->getContentOffset();
        screen().tapNode(screen().findByText(c.row));
        screen().stepSeconds(0.25f);
        screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
        EXPECT_EQ(list->performedIds, std::vector<int>{c.id});
        EXPECT_EQ(list->getChildByTag(3), nullptr);
        engine::Node* result = screen().findByText(c.result);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(roundSounds.effects("SE_Shop.mp3"), c.shopSounds);
        EXPECT_EQ(list->getTableView()->getContentOffset(), offset);
        // The result box sits at z-order 1000 and switches the list off until it is closed.
        auto it = std::find_if(list->getChildren().begin(), list->getChildren().end(),
                               [](const auto& child) { return dynamic_cast<PopUpLayer*>(child.get()); });
        ASSERT_NE(it, list->getChildren().end());
        EXPECT_EQ((*it)->getZOrder(), 1000);
        EXPECT_FALSE(list->getCloseMenu()->isEnabled());
        screen().stepSeconds(0.25f);
        screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
        EXPECT_EQ(screen().findByText(c.result), nullptr);
        EXPECT_TRUE(list->getCloseMenu()->isEnabled());
        // Drops this round's host with its list. Without it the next round would be handed the
        // same host, which already sits in a scene and holds the old list. `list` must not be used
        // after this.
        TableViewLayer::reset();
    }
}

TEST_F(MenuHostTest, ClosingTheListDropsAPendingQuestion)
{
    TestList* list = showListUnderHost();
    list->showTable();
    screen().stepSeconds(0.3f);
    screen().tapNode(screen().findByText("なかま 1"));
    ASSERT_NE(list->getChildByTag(3), nullptr);
    // No frame runs between this call and the check, so the question has to be removed within
    // `hideTable()` itself and not at the end of the shrink.
    list->hideTable();
    EXPECT_EQ(list->getChildByTag(3), nullptr);
}

// ---- The list cell -----------------------------------------------------------------------

class ListCellTest : public quilltest::ScreenTest {};

TEST_F(ListCellTest, LaysOutTheBackgroundTheIconAndTheFourLabels)
{
    const engine::Size size(260, 75);
    engine::RefPtr<ListTableViewCell> cell = ListTableViewCell::create(size);
    ASSERT_NE(cell, nullptr);
    // Margin and icon size for a row 75 high: 75 − 2 × 7.5 = 60, so the icon fills the height
    // between the margins and its centre is at (37.5, 37.5).
    const float m = 7.5f;
    const float d = 60;
    engine::Sprite* icon = cell->getIcon();
    EXPECT_EQ(cell->getChildByTag(ListTableViewCell::kIconTag), icon);
    EXPECT_NEAR(icon->getBoundingBox().size.width, d, 1e-4);
    EXPECT_NEAR(icon->getBoundingBox().size.height, d, 1e-4);
    EXPECT_EQ(icon->getPosition(), engine::Vec2(m + d / 2, size.height / 2));

    engine::Sprite* background = cell->getBackground();
    ASSERT_EQ(cell->getChildByTag(ListTableViewCell::kBackgroundTag), background);
    EXPECT_EQ(background->getBoundingBox().origin, engine::Vec2(0, 0));
    const engine::Size picture = background->getContentSize();
    EXPECT_FLOAT_EQ(background->getScale(),
                    std::min(size.width / picture.width, size.height / picture.height));

    // The texts start at 11.25 + 60 = 71.25. The level column lies 0.72 of the remaining 185
    // further on, at 204.45. The three lines are 20 apart, with their lower edges at 7.5, 27.5 and
    // 47.5.
    const float text = 1.5f * m + d;
    const float level = text + 0.72f * (size.width - 2 * m - d);
    struct Case {
        int tag;
        const char* placeholder;
        float x;
        float y;
    };
    for (const Case& c :
         {Case{ListTableViewCell::kNameTag, "Bounty Hunter", text, m + 2 * (size.height - 2 * m) / 3},
          Case{ListTableViewCell::kLevelTag, "Level: 0", level, m + 2 * (size.height - 2 * m) / 3},
          Case{ListTableViewCell::kCostTag, "Cost: 0 SP", text, m + (size.height - 2 * m) / 3},
          Case{ListTableViewCell::kEffectTag, "SP: + 10", text, m}}) {
        SCOPED_TRACE(c.placeholder);
        auto* label = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(c.tag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getZOrder(), c.tag);
        EXPECT_EQ(label->getString(), c.placeholder);
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_NEAR(label->getPositionX(), c.x, 1e-4);
        EXPECT_NEAR(label->getPositionY(), c.y, 1e-4);
    }
}

TEST_F(ListCellTest, LabelsShrinkTogetherInHalfPointsUntilTheyFit)
{
    engine::RefPtr<ListTableViewCell> cell = ListTableViewCell::create(engine::Size(260, 75));
    cell->updateName("なまえ");
    cell->setCostText("EXP: 1,000");
    cell->setEffectText("PerSec: +12");
    cell->checkFontSize();
    // 14 is the size when everything fits; short texts must not be shrunk.
    EXPECT_EQ(cell->getNameLabel()->getFontSize(), 14);

    // Only the cost is too long here, yet the other three labels must take its size, so that a row
    // never mixes sizes.
    cell->setCostText("EXP: 123,456,789,012,345,678,901,234");
    cell->checkFontSize();
    const float size = cell->getCostLabel()->getFontSize();
    EXPECT_LT(size, 14);
    EXPECT_LE(cell->getCostLabel()->getBoundingBox().getMaxX(), cell->getRightLimit());
    // The largest size that fits: half a point more would not.
    for (engine::LabelTTF* label : {cell->getNameLabel(), cell->getLevelLabel(), cell->getEffectLabel()}) {
        EXPECT_EQ(label->getFontSize(), size);
    }
    cell->getCostLabel()->setFontSize(size + 0.5f);
    EXPECT_GT(cell->getCostLabel()->getBoundingBox().getMaxX(), cell->getRightLimit());

    // A name too long for the space before the level column shrinks everything as well.
    cell->setCostText("EXP: 1");
    cell->updateName("とても　ながい　なまえの　なかま");
    cell->checkFontSize();
    // The name has a nearer limit than the cost: it ends at the level column, not at the right
    // limit, because the level stands on the same line.
    EXPECT_LE(cell->getNameLabel()->getBoundingBox().getMaxX(), cell->getLevelColumnX());
    EXPECT_LT(cell->getNameLabel()->getFontSize(), 14);
}

// Going from 14 to 0 in half points takes 28 steps. Zero has to end the loop even though the texts
// still do not fit, or the row would never finish being built.
TEST_F(ListCellTest, TheLoopEndsWhenNothingCanFit)
{
    // Lines cannot fit a cell this narrow at any size but zero.
    engine::RefPtr<ListTableViewCell> cell = ListTableViewCell::create(engine::Size(20, 75));
    cell->checkFontSize();
    EXPECT_EQ(cell->getNameLabel()->getFontSize(), 0);
}

// An unknown name leaves the earlier picture in place. The search starts at the cell because the
// cell is in no scene, and the width of 60 shows that an exchanged picture is scaled to the icon's
// size.
TEST_F(ListCellTest, TheIconChangesOnlyToAFrameThatExists)
{
    engine::RefPtr<ListTableViewCell> cell = ListTableViewCell::create(engine::Size(260, 75));
    cell->updateIcon("main_item_gem_2.png");
    EXPECT_NE(screen().findByFrameName("main_item_gem_2.png", cell), nullptr);
    cell->updateIcon("donthaveicon");
    EXPECT_NE(screen().findByFrameName("main_item_gem_2.png", cell), nullptr);
    EXPECT_NEAR(cell->getIcon()->getBoundingBox().size.width, 60, 1e-4);
}

} // namespace
