#include "Platform/SettingLayer.h"

engine::RefPtr<SettingLayer> SettingLayer::create()
{
    engine::RefPtr<SettingLayer> made = engine::makeRef<SettingLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void SettingLayer::active()
{
    setVisible(true);
}

void SettingLayer::deactive()
{
    setVisible(false);
}
