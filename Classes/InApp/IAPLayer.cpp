#include "InApp/IAPLayer.h"

engine::RefPtr<IAPLayer> IAPLayer::create()
{
    engine::RefPtr<IAPLayer> made = engine::makeRef<IAPLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool IAPLayer::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void IAPLayer::show()
{
    setVisible(true);
}

void IAPLayer::hide()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->iAPLayerDidHide();
    }
}
