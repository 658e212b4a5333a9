#include "Menus/AlchemyTableView.h"

engine::RefPtr<AlchemyTableView> AlchemyTableView::create()
{
    engine::RefPtr<AlchemyTableView> made = engine::makeRef<AlchemyTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool AlchemyTableView::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void AlchemyTableView::showTable()
{
    setVisible(true);
}

void AlchemyTableView::hideTable()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->alchemyViewDidHide();
    }
}

void AlchemyTableView::closeCallback()
{
    hideTable();
}

void AlchemyTableView::setMenuEnable(bool) {}

void AlchemyTableView::showInfoDialog(const std::string&) {}

void AlchemyTableView::showInfoDialog(const std::string&, engine::Vec2, int) {}
