#include "Menus/FormationTableView.h"

engine::RefPtr<FormationTableView> FormationTableView::create()
{
    engine::RefPtr<FormationTableView> made = engine::makeRef<FormationTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool FormationTableView::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void FormationTableView::showTable()
{
    setVisible(true);
}

void FormationTableView::hideTable()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->formationViewDidHide();
    }
}

void FormationTableView::closeCallback()
{
    hideTable();
}

void FormationTableView::setMenuEnable(bool) {}

void FormationTableView::formationChooseViewDidHide(bool changed)
{
    if (changed) {
        updateExpAfterChoseFellow();
    }
}
