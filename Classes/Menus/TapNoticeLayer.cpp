#include "Menus/TapNoticeLayer.h"

#include "Platform/CommonFunction.h"

namespace {

const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kButtonSound = "SE_Button.mp3";
// The hint under the text, a soft yellow like the game's notes.
const engine::Color3B kHintColour(255, 230, 140);

} // namespace

engine::RefPtr<TapNoticeLayer> TapNoticeLayer::create(engine::Vec2 centre, const engine::Size& size,
                                                      const std::string& text, float fontSize)
{
    engine::RefPtr<TapNoticeLayer> box = engine::makeRef<TapNoticeLayer>();
    if (!box->initNotice(centre, size, text, fontSize)) {
        return nullptr;
    }
    return box;
}

bool TapNoticeLayer::initNotice(engine::Vec2 centre, const engine::Size& size, const std::string& text,
                                float fontSize)
{
    if (!initBox(centre, size)) {
        return false;
    }
    const float width = frameWidth();
    const float height = frameHeight();
    // No buttons: the text takes the frame above the hint line.
    const float hintRoom = margin() + kHintFontSize * 1.5f;
    const engine::Size box(width * 320 / 401, height - 2 * margin() - hintRoom);
    addText(text, fontSize, box, engine::Vec2(width / 2, height - margin() - box.height / 2));

    engine::RefPtr<engine::LabelTTF> hint = engine::LabelTTF::create(kHintText, kFontName, kHintFontSize);
    if (hint) {
        hint->setColor(kHintColour);
        hint->setPosition(engine::Vec2(width / 2, margin() + kHintFontSize / 2));
        getFrame()->addChild(hint);
        m_hint = hint.get();
    }
    return true;
}

void TapNoticeLayer::onTouchEnded(engine::Touch* touch)
{
    (void)touch;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    // Taken out while the dispatcher still holds the finger: kept alive to the end of the call.
    engine::RefPtr<TapNoticeLayer> keep(this);
    remove();
}
