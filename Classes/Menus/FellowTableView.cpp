#include "Menus/FellowTableView.h"

engine::RefPtr<FellowTableView> FellowTableView::create()
{
    engine::RefPtr<FellowTableView> made = engine::makeRef<FellowTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool FellowTableView::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void FellowTableView::showTable()
{
    setVisible(true);
}

void FellowTableView::hideTable()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->fellowViewDidHide();
    }
}

void FellowTableView::closeCallback()
{
    hideTable();
}

void FellowTableView::setMenuEnable(bool) {}

void FellowTableView::showInfoDialog(const std::string&) {}
