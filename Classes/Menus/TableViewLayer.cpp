#include "Menus/TableViewLayer.h"

#include "Platform/HelpLayer.h"

namespace {

// The one host, holding its own reference; reset() releases it. A plain pointer rather than a
// static smart pointer, so that an observer destroyed during the program's exit still finds a
// valid answer (the host is never destroyed by the exit itself).
TableViewLayer* g_host = nullptr;

} // namespace

TableViewLayerObserver::~TableViewLayerObserver()
{
    // A destroyed observer must never be called again, also not later in a walk that is under
    // way; looking the host up never makes one.
    if (TableViewLayer* host = TableViewLayer::getExistingLayer()) {
        host->removeObserver(this);
    }
}

TableViewLayer* TableViewLayer::sharedLayer()
{
    if (!g_host) {
        engine::RefPtr<TableViewLayer> made = engine::RefPtr<TableViewLayer>::adopt(new TableViewLayer());
        if (!made->init()) {
            return nullptr;
        }
        g_host = made.leak();
    }
    return g_host;
}

TableViewLayer* TableViewLayer::getExistingLayer()
{
    return g_host;
}

void TableViewLayer::reset()
{
    // Forget the host before it goes, so that observers destroyed with it (or after it) find no
    // host to unregister from.
    if (!g_host) {
        return;
    }
    engine::RefPtr<TableViewLayer> host = engine::RefPtr<TableViewLayer>::adopt(g_host);
    g_host = nullptr;
    host->removeFromParentAndCleanup(true);
}

TableViewLayer::~TableViewLayer() = default;

void TableViewLayer::addObserver(TableViewLayerObserver* observer)
{
    if (observer) {
        m_observers.add(observer);
    }
}

void TableViewLayer::removeObserver(TableViewLayerObserver* observer)
{
    if (observer) {
        m_observers.remove(observer);
    }
}

bool TableViewLayer::hasObserver(TableViewLayerObserver* observer) const
{
    return m_observers.contains(observer);
}

bool TableViewLayer::isMenuPresent(engine::Node* menu) const
{
    return menu && menu->getParent() == this;
}

template <typename Menu, typename Make>
void TableViewLayer::openMenu(engine::RefPtr<Menu>& slot, int tag, Make&& make, void (Menu::*show)())
{
    if (!slot) {
        slot = make();
        if (!slot) {
            return;
        }
        slot->setDelegate(this);
    }
    if (!isMenuPresent(slot.get())) {
        addChild(slot, tag, tag);
    }
    // The menu and the host stay alive whatever an observer does meanwhile.
    engine::RefPtr<Menu> menu = slot;
    engine::RefPtr<TableViewLayer> keep(this);
    notifyShow();
    (menu.get()->*show)();
}

void TableViewLayer::notifyShow()
{
    m_observers.forEach([](TableViewLayerObserver* observer) { observer->tableViewDidShow(); });
}

void TableViewLayer::notifyHide(void (TableViewLayerObserver::*specific)())
{
    engine::RefPtr<TableViewLayer> keep(this);
    m_observers.forEach([this, specific](TableViewLayerObserver* observer) {
        (observer->*specific)();
        // An observer that left (or was destroyed) during its first event hears no second one.
        if (m_observers.contains(observer)) {
            observer->tableViewDidHide();
        }
    });
}

void TableViewLayer::showFellowTableView()
{
    openMenu(
        m_fellowTableView, kFellowTag, [] { return FellowTableView::create(); }, &FellowTableView::showTable);
}

void TableViewLayer::showFormationTableView()
{
    openMenu(
        m_formationTableView, kFormationTag, [] { return FormationTableView::create(); },
        static_cast<void (FormationTableView::*)()>(&FormationTableView::showTable));
}

void TableViewLayer::showItemTableView()
{
    openMenu(
        m_itemTableView, kItemTag, [] { return ItemTableView::create(); },
        static_cast<void (ItemTableView::*)()>(&ItemTableView::showTable));
}

void TableViewLayer::showAlchemyLayer()
{
    openMenu(
        m_alchemyTableView, kAlchemyTag, [] { return AlchemyTableView::create(); },
        &AlchemyTableView::showTable);
}

void TableViewLayer::showGambleLayer()
{
    openMenu(
        m_gambleLayer, kGambleTag, [] { return GambleLayer::create(kGambleQuestion, kGambleBackground); },
        &GambleLayer::show);
}

void TableViewLayer::showIAPLayer()
{
    openMenu(
        m_iapLayer, kIAPTag, [] { return IAPLayer::create(); }, &IAPLayer::show);
}

void TableViewLayer::showHelpLayer()
{
    engine::RefPtr<HelpLayer> help = HelpLayer::create();
    if (help) {
        addChild(help, kHelpTag, kHelpTag);
    }
}

void TableViewLayer::hideFellowTableView()
{
    if (isMenuPresent(m_fellowTableView.get())) {
        m_fellowTableView->hideTable();
    }
}

void TableViewLayer::hideFormationTableView()
{
    if (isMenuPresent(m_formationTableView.get())) {
        m_formationTableView->hideTable();
    }
}

void TableViewLayer::hideItemTableView()
{
    if (isMenuPresent(m_itemTableView.get())) {
        m_itemTableView->hideTable();
    }
}

void TableViewLayer::hideAlchemyLayer()
{
    if (isMenuPresent(m_alchemyTableView.get())) {
        m_alchemyTableView->hideTable();
    }
}

void TableViewLayer::hideGambleLayer()
{
    if (isMenuPresent(m_gambleLayer.get())) {
        m_gambleLayer->hide();
    }
}

void TableViewLayer::hideIAPLayer()
{
    if (isMenuPresent(m_iapLayer.get())) {
        m_iapLayer->hide();
    }
}

void TableViewLayer::fellowViewDidHide()
{
    notifyHide(&TableViewLayerObserver::fellowViewDidHide);
}

void TableViewLayer::itemViewDidHide()
{
    notifyHide(&TableViewLayerObserver::itemViewDidHide);
}

void TableViewLayer::gambleLayerDidHide()
{
    notifyHide(&TableViewLayerObserver::gambleViewDidHide);
}

void TableViewLayer::iAPLayerDidHide()
{
    notifyHide(&TableViewLayerObserver::iAPLayerDidHide);
}

void TableViewLayer::alchemyViewDidHide()
{
    notifyHide(&TableViewLayerObserver::alchemyViewDidHide);
}

void TableViewLayer::formationViewDidHide()
{
    notifyHide(&TableViewLayerObserver::formationViewDidHide);
}
