#include "Menus/ItemTableView.h"

engine::RefPtr<ItemTableView> ItemTableView::create()
{
    engine::RefPtr<ItemTableView> made = engine::makeRef<ItemTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool ItemTableView::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void ItemTableView::showTable()
{
    setVisible(true);
}

void ItemTableView::hideTable()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->itemViewDidHide();
    }
}

void ItemTableView::closeCallback()
{
    hideTable();
}

void ItemTableView::setMenuEnable(bool) {}

void ItemTableView::showInfoDialog(const std::string&) {}
