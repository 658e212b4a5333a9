#include "Menus/GambleLayer.h"

engine::RefPtr<GambleLayer> GambleLayer::create(const std::string& text, const std::string& caveFrameName)
{
    engine::RefPtr<GambleLayer> made = engine::makeRef<GambleLayer>();
    if (!made->init(text, caveFrameName)) {
        return nullptr;
    }
    return made;
}

bool GambleLayer::init(const std::string&, const std::string&)
{
    if (!engine::Layer::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void GambleLayer::show()
{
    setVisible(true);
}

void GambleLayer::hide()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->gambleLayerDidHide();
    }
}
