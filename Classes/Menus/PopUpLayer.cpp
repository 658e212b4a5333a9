/*
 * Builds a question or message box and passes its answer to a delegate. Both buttons are made in
 * either form; a message box then adds only the no button, dressed in the yes picture. Each click
 * handler plays the sound for a real press, asks the delegate, and removes the box if the answer
 * is true. The two differ without a delegate: yes leaves the box standing, no closes it.
 */
#include "Menus/PopUpLayer.h"

#include "Platform/CommonFunction.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const kYesFrame = "main_btn_yes.png";
const char* const kNoFrame = "main_btn_no.png";
const char* const kButtonSound = "SE_Button.mp3";

float scaledWidth(const engine::RefPtr<engine::MenuItemSprite>& item)
{
    return item ? item->getContentSize().width * item->getScaleX() : 0;
}

} // namespace

engine::RefPtr<PopUpLayer> PopUpLayer::create(engine::Vec2 centre, const engine::Size& size,
                                              const std::string& text, bool twoButtons)
{
    engine::RefPtr<PopUpLayer> box = engine::makeRef<PopUpLayer>();
    if (!box->init(centre, size, text, twoButtons)) {
        return nullptr;
    }
    return box;
}

bool PopUpLayer::init(engine::Vec2 centre, const engine::Size& size, const std::string& text, bool twoButtons)
{
    if (!initBox(centre, size)) {
        return false;
    }
    m_twoButtons = twoButtons;
    const float width = frameWidth();
    const float height = frameHeight();

    // Made even for a one-button box, where it is never added to the menu but its width still
    // enters the gap below.
    engine::RefPtr<engine::MenuItemSprite> yes =
        makeButton(kYesFrame, engine::menuCallback(this, &PopUpLayer::onClickOK));
    engine::RefPtr<engine::MenuItemSprite> no =
        makeButton(kNoFrame, engine::menuCallback(this, &PopUpLayer::onClickCancel));
    if (!yes || !no) {
        return false;
    }
    // The no button, or a message box's only one: what Escape presses.
    no->setClosesScreen(true);
    fitButtonRow(twoButtons ? std::vector<engine::RefPtr<engine::MenuItemSprite>>{yes, no}
                            : std::vector<engine::RefPtr<engine::MenuItemSprite>>{no});
    // The free width is split into three equal gaps. It is measured after fitButtonRow, with the
    // scale counted: in a frame 401 wide, buttons 217 wide together leave (367 - 217) / 3 = 50.
    const float gap = (width * 367 / 401 - scaledWidth(no) - scaledWidth(yes)) / 3;
    if (twoButtons) {
        addButtonMenu({yes, no}, gap);
    } else {
        // The single button looks like yes and answers like no.
        no->setNormalImage(engine::Sprite::createWithSpriteFrameName(kYesFrame));
        no->setSelectedImage(engine::Sprite::createWithSpriteFrameName(kYesFrame));
        addButtonMenu({no}, gap);
    }

    const engine::Size box = textBoxSize();
    // Hangs the text box from a fixed height: in a frame 236 high, a box 100 high is centred at
    // 140, so its top is at 190.
    addText(text, kFontSize, box, engine::Vec2(width / 2, height * 190 / 236 - box.height / 2));
    return true;
}

void PopUpLayer::onClickOK(engine::Ref* sender)
{
    if (sender) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    // The delegate may take the box out of the tree itself (and drop its last owner).
    engine::RefPtr<PopUpLayer> keep(this);
    if (m_delegate && m_delegate->popUpShouldRemoveByClickOK(this)) {
        remove();
    }
}

void PopUpLayer::onClickCancel(engine::Ref* sender)
{
    if (sender) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    engine::RefPtr<PopUpLayer> keep(this);
    // With no delegate the test is true at once, so a plain message box needs none to close.
    if (!m_delegate || m_delegate->popUpShouldRemoveByClickCancel(this)) {
        remove();
    }
}
