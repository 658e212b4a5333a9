#include "Menus/FormationChooseTableView.h"

engine::RefPtr<FormationChooseTableView> FormationChooseTableView::create()
{
    engine::RefPtr<FormationChooseTableView> made = engine::makeRef<FormationChooseTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool FormationChooseTableView::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void FormationChooseTableView::showTable()
{
    setVisible(true);
}

void FormationChooseTableView::hideTable()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->formationChooseViewDidHide(false);
    }
}

void FormationChooseTableView::closeCallback(engine::Ref*)
{
    hideTable();
}

void FormationChooseTableView::setMenuEnable(bool) {}
