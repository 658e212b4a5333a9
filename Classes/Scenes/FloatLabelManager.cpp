#include "Scenes/FloatLabelManager.h"

#include "engine/actions/Actions.h"
#include "engine/text/LabelTTF.h"

engine::RefPtr<FloatLabelManager> FloatLabelManager::create(engine::Node* host)
{
    engine::RefPtr<FloatLabelManager> made = engine::makeRef<FloatLabelManager>();
    if (!made->init(host)) {
        return nullptr;
    }
    return made;
}

bool FloatLabelManager::init(engine::Node* host)
{
    m_host = host;
    return host != nullptr;
}

void FloatLabelManager::start(const std::string& text, engine::Vec2 point)
{
    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create("+" + text, "ttf_fonts/MisakiGothic_Outline.ttf", 15);
    if (!label) {
        return;
    }
    label->setColor(engine::Color3B(0, 0, 0));
    label->setPosition(point);
    m_host->addChild(label, 100);
    label->runAction(
        engine::Sequence::create({engine::Spawn::create({engine::FadeOut::create(0.5f),
                                                         engine::MoveBy::create(0.5f, engine::Vec2(0, 10))}),
                                  engine::RemoveSelf::create()}));
}
