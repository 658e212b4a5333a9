#include "Platform/PhoneOnlyNote.h"

#include "Menus/PopUpLayer.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace PhoneOnlyNote {
namespace {

// Above every layer the screens add.
constexpr int kZOrder = 10000;

} // namespace

void show(const std::string& entry)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kTag)) {
        return;
    }
    const float width = 0.8f * VisibleRect::getVisibleRect().size.width;
    // Without a delegate its one button takes it away.
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(VisibleRect::center(), engine::Size(width, 135), kText, false);
    if (!box) {
        return;
    }
    scene->addChild(box, kZOrder, kTag);
    engine::logInfo("desktop: %s is a service of the phone; a note says so", entry.c_str());
}

} // namespace PhoneOnlyNote
