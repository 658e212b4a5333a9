// What every list menu shares (the fellow list, the formation and its chooser, the item shop, the
// summoning list): a full-window layer that dims the screen and shows a framed panel with a
// scrolling table and a close button; a pop-in when shown and a shrink when hidden; a question
// box for a touched row that, once answered yes, becomes one game operation, a save and a result
// box. A list derives from it, says what its rows are and what a confirmed row does, and adjusts
// the few numbers that differ (ListTableViewStyle).
//
// Layout (design points): the panel is centred on the visible area between the banner advert at
// the bottom and the heads-up display at the top; the table fills 434/480 × 525/556 of the frame;
// rows are the table's width wide, width × 120 / 416 tall, 2 points apart.
//
// Children: the dimming layer (z-order and tag 0, hidden while the list is closed) and the panel's
// container (z-order and tag 1, scale 0 while closed) holding the frame (0), the table (1) and the
// close button's menu (2, or the style's tag).
#pragma once

#include "Menus/PopUpLayer.h"
#include "engine/input/Menu.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"

#include <string>

struct ListTableViewStyle {
    // Seconds of the pop-in.
    float showSeconds = 0.3f;
    // Whether a reopened list keeps its scroll offset.
    bool restoreOffsetOnShow = true;
    // Whether the close button plays the button sound.
    bool closeSound = true;
    // Z-order and tag of the close button's menu in the container.
    int closeMenuTag = 2;
    // Z-order and tag of the question box in the list.
    int dialogTag = 3;
};

class ListTableView : public engine::LayerColor,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate,
                      public PopUpLayerDelegate {
public:
    static constexpr int kDimTag = 0;
    static constexpr int kContainerTag = 1;
    static constexpr int kFrameTag = 0;
    static constexpr int kTableTag = 1;
    // Z-order of a result box (it has no tag).
    static constexpr int kInfoDialogZOrder = 1000;
    // Opacity of the dimming layer.
    static constexpr int kDimOpacity = 128;
    // Seconds of the shrink, and after how long of it the list reports that it closed.
    static constexpr float kHideSeconds = 0.2f;
    static constexpr float kHideReportSeconds = 0.1f;
    // Gap between rows, in points.
    static constexpr float kRowGap = 2;

    // The texts the pattern shows itself.
    static constexpr const char* kErrorText = "エラー：失敗しました。";

    using engine::LayerColor::init;
    // Builds the panel; the list is hidden (scale 0) until showTable.
    virtual bool initList(const ListTableViewStyle& style = ListTableViewStyle());

    // Reloads the rows (keeping the offset unless the style says otherwise), shows the dimming
    // layer and pops the panel in.
    virtual void showTable();
    // Shrinks the panel in 0.2 s, hides the dimming layer, drops a pending question, and reports
    // that the list closed 0.1 s after the start.
    virtual void hideTable();
    // The close button: the sound (unless the style says no), then hideTable.
    virtual void closeCallback();
    // Hooks around the close button's action; nothing here.
    virtual void closeBeforeCallback(engine::Ref* sender) { (void)sender; }
    virtual void closeAfterCallback(engine::Ref* sender) { (void)sender; }
    // Switches the close button and the table's touches together.
    virtual void setMenuEnable(bool enabled);
    // A one-button box with `text` over the table area (z-order 1000, no tag); the list is
    // switched off until it is answered.
    virtual void showInfoDialog(const std::string& text);
    // A question (two buttons) or refusal (one) about the row `id`, centred on the table area,
    // under the style's dialog tag; the list is switched off until it is answered.
    virtual PopUpLayer* showConfirmDialog(const std::string& text, bool twoButtons, int id);

    // Rows are 2 points taller than the cells.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    // No: the list is switched on again and the box goes.
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;
    // Yes: the list is switched on again; the row's operation runs (performConfirmedAction); a
    // failure shows the error text, a success its text, saves the game, redraws the rows in place
    // and plays the shop sound. A box without an id only goes.
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;

    // Parts, for the lists and for tests.
    engine::Node* getContainer() const { return m_container; }
    engine::Node* getPanelFrame() const { return m_frame; }
    engine::TableView* getTableView() const { return m_table; }
    engine::Menu* getCloseMenu() const { return m_closeMenu; }
    engine::LayerColor* getDimLayer() const { return m_dim; }
    // The table area and the cell size (design points).
    const engine::Size& getTableSize() const { return m_tableSize; }
    const engine::Size& getCellSize() const { return m_cellSize; }
    // The centre of the table area, in the list's coordinates.
    engine::Vec2 getTableCentre() const;
    const ListTableViewStyle& getStyle() const { return m_style; }

protected:
    // The panel frame, centred at `centre`; by default "main_frame_1.png" scaled to the width of
    // 0.9 of the window or to the free height, whichever is smaller.
    virtual engine::RefPtr<engine::Node> createPanelFrame(engine::Vec2 centre, float freeHeight);
    // The table area for a frame whose box is `frameBox`; by default 434/480 of its width and
    // 525/556 of its height. The cells are as wide as the area.
    virtual engine::Size tableAreaForFrame(const engine::Rect& frameBox) const;
    // Re-reads what the rows stand for, before the table reloads; nothing here.
    virtual void reloadRows() {}
    // The closing list tells its delegate (0.1 s into the shrink).
    virtual void afterHideTable() = 0;
    // Runs the game operation of the confirmed row `id`; answers whether it succeeded, and the
    // text to show then.
    virtual bool performConfirmedAction(int id, std::string& successText) = 0;
    // Reloads the table and puts the scroll offset back as it was.
    void reloadTableKeepingOffset();
    // Reloads the table's rows. First every row is filled once to learn the font size it fits
    // to, so that all rows of the list are drawn at the smallest of those (see fitRowToList).
    void reloadTableData();
    // Lists call this on each cell they fill in tableCellAtIndex: a row that fits its texts
    // (FittingRow) is given the list's row font size; while reloadTableData measures, it only
    // reports its own.
    void fitRowToList(engine::TableViewCell* cell);
    // The size every fitting row of the list is drawn at; 0 before the first reload.
    float getRowFontSize() const { return m_rowFontSize; }

private:
    ListTableViewStyle m_style;
    engine::Node* m_container = nullptr;
    engine::Node* m_frame = nullptr;
    engine::TableView* m_table = nullptr;
    engine::Menu* m_closeMenu = nullptr;
    engine::LayerColor* m_dim = nullptr;
    engine::Size m_tableSize;
    engine::Size m_cellSize;
    float m_rowFontSize = 0;
    bool m_measuringRows = false;
};
