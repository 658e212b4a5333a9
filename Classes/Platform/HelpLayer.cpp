#include "Platform/HelpLayer.h"

engine::RefPtr<HelpLayer> HelpLayer::create()
{
    engine::RefPtr<HelpLayer> made = engine::makeRef<HelpLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void HelpLayer::closeHelp()
{
    removeHelp();
}

void HelpLayer::removeHelp()
{
    removeFromParent();
}
