// The one layer above the battlefield that owns every pop-over menu: the fellow list, the party
// formation, the item shop, the summoning list, the trial cave dialog, the purchase shop and the
// help screen. A screen asks the host to open a menu; the host makes it the first time, keeps it
// as a child for the rest of its own life, tells the observers that a menu is showing and shows
// it. When a menu has closed, the host tells the observers which one, then that a menu closed.
//
// The host lives from the first sharedLayer() to reset(); the root scene adds it as its child
// (z-order and tag 8), and it outlives the scene until reset.
#pragma once

#include "InApp/IAPLayer.h"
#include "Menus/AlchemyTableView.h"
#include "Menus/FellowTableView.h"
#include "Menus/FormationTableView.h"
#include "Menus/GambleLayer.h"
#include "Menus/ItemTableView.h"
#include "Menus/TableViewLayerObserver.h"
#include "engine/base/ListenerList.h"
#include "engine/scene/Layer.h"

class TableViewLayer : public engine::Layer,
                       public FellowTableViewDelegate,
                       public ItemTableViewDelegate,
                       public GambleLayerDelegate,
                       public IAPLayerDelegate,
                       public AlchemyTableViewDelegate,
                       public FormationTableViewDelegate {
public:
    // Tags (and z-orders) of the menus under the host.
    static constexpr int kFellowTag = 0;
    static constexpr int kFormationTag = 1;
    static constexpr int kItemTag = 2;
    static constexpr int kAlchemyTag = 3;
    static constexpr int kGambleTag = 4;
    static constexpr int kIAPTag = 5;
    static constexpr int kHelpTag = 6;

    // The one host, made on first use. The reference kept here owns it.
    static TableViewLayer* sharedLayer();
    // The host if it exists, without making one.
    static TableViewLayer* getExistingLayer();
    // Destroys the host (taking it out of its parent, if it still has one); the next
    // sharedLayer() makes a fresh one with no menus and no observers.
    static void reset();

    ~TableViewLayer() override;

    // Appends an observer; null or one already registered is ignored. An observer added while
    // the observers are being told something first hears the next event.
    void addObserver(TableViewLayerObserver* observer);
    // Removes an observer; one removed while the observers are being told something hears no
    // more of it. Null or an absent observer is ignored.
    void removeObserver(TableViewLayerObserver* observer);
    bool hasObserver(TableViewLayerObserver* observer) const;
    std::size_t getObserverCount() const { return m_observers.size(); }

    // Open a menu, making it the first time.
    void showFellowTableView();
    void showFormationTableView();
    void showItemTableView();
    void showAlchemyLayer();
    void showGambleLayer();
    void showIAPLayer();
    // A new help screen over everything (tag 6); nobody is told.
    void showHelpLayer();

    // Start closing a menu that exists (made and still a child), showing or not; nothing
    // otherwise. The observers hear the close once the menu reports it.
    void hideFellowTableView();
    void hideFormationTableView();
    void hideItemTableView();
    void hideAlchemyLayer();
    void hideGambleLayer();
    void hideIAPLayer();

    // The menus, null until first shown.
    FellowTableView* getFellowTableView() const { return m_fellowTableView.get(); }
    FormationTableView* getFormationTableView() const { return m_formationTableView.get(); }
    ItemTableView* getItemTableView() const { return m_itemTableView.get(); }
    AlchemyTableView* getAlchemyTableView() const { return m_alchemyTableView.get(); }
    GambleLayer* getGambleLayer() const { return m_gambleLayer.get(); }
    IAPLayer* getIAPLayer() const { return m_iapLayer.get(); }

    // The menus' reports: each becomes its own event, then tableViewDidHide, for one observer
    // after the other.
    void fellowViewDidHide() override;
    void itemViewDidHide() override;
    void gambleLayerDidHide() override;
    void iAPLayerDidHide() override;
    void alchemyViewDidHide() override;
    void formationViewDidHide() override;

private:
    TableViewLayer() = default;

    // The question the trial cave asks, and its background.
    static constexpr const char* kGambleQuestion = "Do you really want to try?";
    static constexpr const char* kGambleBackground = "main_back_cave_1.png";

    // Whether a menu made earlier is still under the host.
    bool isMenuPresent(engine::Node* menu) const;
    // Makes a menu under its tag (unless present), tells the observers, shows it.
    template <typename Menu, typename Make>
    void openMenu(engine::RefPtr<Menu>& slot, int tag, Make&& make, void (Menu::*show)());
    void notifyShow();
    // Tells each observer `specific`, then tableViewDidHide.
    void notifyHide(void (TableViewLayerObserver::*specific)());

    engine::ListenerList<TableViewLayerObserver*> m_observers;
    // The menus made so far; each is also a child of the host while the host has it.
    engine::RefPtr<FellowTableView> m_fellowTableView;
    engine::RefPtr<FormationTableView> m_formationTableView;
    engine::RefPtr<ItemTableView> m_itemTableView;
    engine::RefPtr<AlchemyTableView> m_alchemyTableView;
    engine::RefPtr<GambleLayer> m_gambleLayer;
    engine::RefPtr<IAPLayer> m_iapLayer;
};
