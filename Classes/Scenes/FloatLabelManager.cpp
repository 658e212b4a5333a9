#include "Scenes/FloatLabelManager.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Value.h"

namespace {
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
constexpr int kPoolSize = 10;
constexpr int kZOrder = 100;
} // namespace

engine::RefPtr<FloatLabelManager> FloatLabelManager::create(engine::Node* host)
{
    engine::RefPtr<FloatLabelManager> made = engine::makeRef<FloatLabelManager>();
    if (!made->init(host)) {
        return nullptr;
    }
    return made;
}

engine::RefPtr<engine::LabelTTF> FloatLabelManager::makeLabel(int number)
{
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("", kFontName, 15);
    label->setColor(engine::Color3B(0, 0, 0));
    label->setVisible(false);
    label->setUserObject(engine::Integer::create(number));
    return label;
}

bool FloatLabelManager::init(engine::Node* host)
{
    for (int i = 1; i <= kPoolSize; ++i) {
        engine::RefPtr<engine::LabelTTF> label = makeLabel(i);
        if (host) {
            host->addChild(label, kZOrder);
        }
        m_pool.push_back(label);
    }
    m_made = kPoolSize;
    return true;
}

void FloatLabelManager::start(const std::string& text, engine::Vec2 point, int fontSize, float duration)
{
    if (m_pool.empty()) {
        m_pool.push_back(makeLabel(++m_made));
    }
    engine::RefPtr<engine::LabelTTF> label = m_pool.front();
    m_pool.pop_front();
    label->stopAllActions();
    label->setString("+" + text);
    label->setFontSize(static_cast<float>(fontSize));
    label->setPosition(point);
    label->setVisible(true);
    label->setOpacity(255);
    label->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::FadeOut::create(duration), engine::MoveBy::create(duration, engine::Vec2(0, 10))}),
         engine::CallFuncN::create([this](engine::Node* node) { invisibleLabel(node); })}));
}

void FloatLabelManager::invisibleLabel(engine::Node* label)
{
    auto* text = dynamic_cast<engine::LabelTTF*>(label);
    if (!text) {
        return;
    }
    text->setVisible(false);
    m_pool.push_back(engine::RefPtr<engine::LabelTTF>(text));
}
