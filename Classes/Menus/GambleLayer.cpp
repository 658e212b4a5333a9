/*
 * Runs the cave gamble from question to result. show fills in the winning chance and reward and
 * scales the box up; a yes sends the hero into the cave, adds dots one by one and only then makes
 * the draw. Each stage is started by a callback at the end of the previous stage's actions, so
 * stopping those actions breaks the chain. m_won and m_reward carry the result to showEndPopup,
 * which opens a box after a win or hides the layer after a loss. Both ways lead through hide and
 * afterHide, which tells the delegate.
 */
#include "Menus/GambleLayer.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/MenuTexts.h"
#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/GlobalParam.h"
#include "Platform/NumberFormatter.h"
#include "Platform/VisibleRect.h"
#include "Scenes/PlayerSprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kFrameName = "main_frame_3.png";
const char* const kYesFrame = "main_btn_yes.png";
const char* const kNoFrame = "main_btn_no.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kClearSound = "SE_Cave_Clear.mp3";
const char* const kGameOverJingle = "Jingle_Gameover.mp3";
const char* const kFirstDot = ".";

constexpr float kTextFontSize = 13;
constexpr float kDotsFontSize = 40;
constexpr float kShowSeconds = 0.2f;
constexpr float kHideSeconds = 0.1f;
// The hero walks in for a second, at half size, into the cave's mouth.
constexpr float kWalkSeconds = 1;
constexpr float kHeroScale = 0.5f;
constexpr float kHeroFootShare = 20.0f / 148;
constexpr float kCaveMouthShare = 150.0f / 348;
// Five more dots, one every half second.
constexpr float kDotSeconds = 0.5f;
constexpr unsigned kMoreDots = 5;
// How long the result stays before the box (won) or the close (lost, after the darkening).
constexpr float kResultSeconds = 1;
const engine::Color3B kDarkened(166, 166, 166);
const engine::Color3B kUntinted(255, 255, 255);
// The won hero stands this much lower than where it vanished.
constexpr float kHeroDrop = 10;

} // namespace

engine::Vec2 GambleLayer::frameCentre()
{
    // The box is as tall as most of the window: at the window's centre its top covers the
    // heads-up display's EXP per second, the very figure the cave's reward is weighed against.
    // It stands instead in the middle of the room between the tab bar and the heads-up display,
    // never higher than the centre.
    const engine::Vec2 centre = VisibleRect::center();
    // The ad height is taken off at both ends, below the tab bar and above the heads-up display.
    const float ad = CommonFunction::getAdHeight();
    const float floor = VisibleRect::bottom().y + ad + GlobalParam::sharedInstance()->getTabHeight();
    const float ceiling = VisibleRect::top().y - ad - GlobalParam::sharedInstance()->getHUDHeight();
    // In a window from 0 to 800 with an ad of 50, tabs of 100 and a display of 200, the room runs
    // from 150 to 550 and the box stands at 350. With a display of 60 the middle would be 420, so
    // the centre at 400 is used.
    return engine::Vec2(centre.x, std::min(centre.y, (floor + ceiling) / 2));
}

engine::RefPtr<GambleLayer> GambleLayer::create(const std::string& text, const std::string& caveFrameName)
{
    engine::RefPtr<GambleLayer> made = engine::makeRef<GambleLayer>();
    if (!made->init(text, caveFrameName)) {
        return nullptr;
    }
    return made;
}

bool GambleLayer::init(const std::string& text, const std::string& caveFrameName)
{
    if (!engine::Layer::init()) {
        return false;
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    engine::RefPtr<engine::LayerColor> dim =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), visible.size.width, visible.size.height);
    dim->setPosition(visible.origin);
    dim->setClosesBackdrop(true);
    addChild(dim, kDimTag, kDimTag);
    m_dim = dim.get();

    engine::RefPtr<engine::Layer> container = engine::Layer::create();
    addChild(container, kContainerTag, kContainerTag);
    m_container = container.get();

    engine::RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName(kFrameName);
    // The frame is required, since everything else is placed from its box. A missing cave picture
    // is tolerated, so m_cave can be null and is checked wherever it is used.
    if (!frame) {
        return false;
    }
    frame->setPosition(frameCentre());
    container->addChild(frame, kFrameTag, kFrameTag);
    m_frame = frame.get();
    const engine::Rect frameBox = frame->getBoundingBox();

    engine::RefPtr<engine::Sprite> cave = engine::Sprite::createWithSpriteFrameName(caveFrameName);
    if (cave) {
        cave->setPosition(
            engine::Vec2(frameBox.getMidX(), frameBox.getMaxY() - 0.25f * frameBox.size.height));
        container->addChild(cave, kCaveTag, kCaveTag);
        m_cave = cave.get();
    }
    // Without a cave the text starts from the frame's top edge.
    const float caveBottom = m_cave ? m_cave->getBoundingBox().getMinY() : frameBox.getMaxY();

    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create(text, kFontName, kTextFontSize,
                                 engine::Size(0.9f * frameBox.size.width, 0.81f * frameBox.size.height),
                                 engine::TextHAlignment::Center);
    // Anchored at its top, the label hangs 20 points under the cave and longer texts grow
    // downwards.
    label->setAnchorPoint(engine::Vec2(0.5f, 1));
    label->setPosition(engine::Vec2(frameBox.getMidX(), caveBottom - 20));
    container->addChild(label, kTextTag, kTextTag);
    m_text = label.get();

    engine::RefPtr<CustomButton> yes = CustomButton::create(
        kYesFrame, [this](engine::Ref*) { btnOKCallback(); }, [this](engine::Ref*) { btnBeforeCallback(); },
        [this](engine::Ref*) { btnAfterCallback(); });
    engine::RefPtr<CustomButton> no = CustomButton::create(
        kNoFrame, [this](engine::Ref*) { btnCancelCallback(); },
        [this](engine::Ref*) { btnBeforeCallback(); }, [this](engine::Ref*) { btnAfterCallback(); });
    if (!yes || !no) {
        return false;
    }
    no->setClosesScreen(true);
    // Leaves 20 points between the buttons and the frame's bottom edge.
    const float buttonY = frameBox.getMinY() + yes->getContentSize().height / 2 + 20;
    // The buttons stand at a quarter and three quarters of the width: 60 and 180 in a frame 240
    // wide.
    yes->setPosition(engine::Vec2(frameBox.getMinX() + 0.25f * frameBox.size.width, buttonY));
    no->setPosition(engine::Vec2(frameBox.getMidX() + 0.25f * frameBox.size.width, buttonY));
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({yes, no});
    menu->setPosition(engine::Vec2(0, 0));
    container->addChild(menu, kMenuTag, kMenuTag);
    m_menu = menu.get();

    // Scaled to nothing, the box stays unseen until show scales it up.
    container->setScale(0);
    return true;
}

std::string GambleLayer::chanceText(float chance)
{
    const float percent = chance * 100.0f;
    // The cast cuts off the decimals: 0.125 is 12.5 percent, split into 12 and 0.5, and becomes
    // "12.5".
    int whole = static_cast<int>(percent);
    const float fraction = percent - static_cast<float>(whole);
    // Whole percentages get no decimal: 0.5 becomes "50", not "50.0".
    if (!(fraction > 0)) {
        return GameTypeHelper::formatNumber(whole, ',');
    }
    long tenths = std::lround(fraction * 10.0f);
    // Rounding can fill up the tenths: 29.96 leaves 0.96, which rounds to 10 tenths. Without the
    // carry the text would read "29.10"; with it, "30.0".
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return GameTypeHelper::formatNumber(whole, ',') + "." + std::to_string(tenths);
}

void GambleLayer::show()
{
    // A finished round leaves these parts hidden and the menu disabled, so each opening has to
    // restore them all.
    m_frame->setVisible(true);
    if (m_cave) {
        // A lost draw darkened the cave; the next visit finds it as it was.
        m_cave->stopAllActions();
        m_cave->setColor(kUntinted);
        m_cave->setVisible(true);
    }
    m_text->setVisible(true);
    m_menu->setVisible(true);
    m_menu->setEnabled(true);
    m_dim->setOpacity(kDimOpacity);
    // A hide still under way is cut off here; otherwise its afterHide would blank the box that is
    // just opening.
    m_container->stopAllActions();

    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    // Without user data the text stays as it was, at first the one given to init.
    if (user) {
        TrialModel* trial = ModelManager::sharedManager()->modelForTrial(user->getTrialLevel());
        // The reward is that of the player's current trial level; a level without a row counts as
        // 0.
        const double reward = trial ? trial->getRewardQuantity() : 0.0;
        m_text->setString(MenuTexts::fill(kQuestionFormat, {chanceText(user->getChangeToWinTrial()),
                                                            NumberFormatter::format(reward, ',')}));
    }
    m_container->runAction(
        engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(kShowSeconds, 1.0f)),
                                  engine::CallFunc::create([this] { afterShow(); })}));
}

void GambleLayer::btnCancelCallback()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    hide();
}

void GambleLayer::btnOKCallback()
{
    // The hero's path is measured from the cave picture, so no round starts without one.
    if (!m_cave) {
        return;
    }
    // Disabled before anything else, so a second press cannot start another walk and the no button
    // cannot close the box in the middle of a round.
    m_menu->setEnabled(false);
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kButtonSound);

    const engine::Rect cave = m_cave->getBoundingBox();
    engine::RefPtr<PlayerSprite> hero = PlayerSprite::create();
    if (hero) {
        // Removes a hero left from before, as later steps find theirs by this tag.
        m_container->removeChildByTag(kHeroTag);
        // Anchored at the bottom centre, so the position is where the feet stand.
        hero->setAnchorPoint(engine::Vec2(0.5f, 0));
        hero->setScale(kHeroScale);
        // With a cave 174 by 74 the feet are 74 * 20 / 148 = 10 above its bottom edge, and the
        // walk goes 174 * 150 / 348 = 75 to the right.
        const float feet = cave.getMinY() + kHeroFootShare * cave.size.height;
        hero->setPosition(engine::Vec2(cave.getMinX(), feet));
        m_container->addChild(hero, kHeroTag, kHeroTag);
        // At the end of the walk the hero is made transparent at once but not removed, because
        // showResult looks it up by its tag and shows it again after a win.
        hero->runAction(engine::Sequence::create(
            {engine::MoveTo::create(kWalkSeconds,
                                    engine::Vec2(cave.getMinX() + kCaveMouthShare * cave.size.width, feet)),
             engine::FadeTo::create(0, 0), engine::CallFunc::create([this] { showWaitingDots(); })}));
    }
    // Only the question and its buttons go; frame and cave remain as the scene for the walk.
    m_text->setVisible(false);
    m_menu->setVisible(false);
}

void GambleLayer::showWaitingDots()
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    engine::RefPtr<engine::LabelTTF> dots = engine::LabelTTF::create(kFirstDot, kFontName, kDotsFontSize);
    dots->setHorizontalAlignment(engine::TextHAlignment::Left);
    // Under the cave picture, at the same place in the box wherever the box stands.
    dots->setPosition(
        engine::Vec2(m_frame->getPositionX(), m_frame->getPositionY() - visible.size.height / 6));
    m_container->removeChildByTag(kDotsTag);
    m_container->addChild(dots, kDotsTag, kDotsTag);
    // Five rounds of half a second make 2.5 seconds and six dots with the first one; the draw
    // follows directly.
    dots->runAction(engine::Sequence::create(
        {engine::Repeat::create(engine::Sequence::create({engine::DelayTime::create(kDotSeconds),
                                                          engine::CallFunc::create([this] { addDots(); })}),
                                kMoreDots),
         engine::CallFunc::create([this] { showResult(); })}));
}

void GambleLayer::addDots()
{
    // The label is found by its tag each time, so nothing happens if it has been removed.
    if (auto* dots = dynamic_cast<engine::LabelTTF*>(m_container->getChildByTag(kDotsTag))) {
        dots->setString(dots->getString() + kFirstDot);
    }
}

void GambleLayer::showResult()
{
    engine::Node* hero = m_container->getChildByTag(kHeroTag);
    if (!hero || !m_cave) {
        return;
    }
    // The draw is made here and not at the press of yes, so a round that ends before the dots are
    // done has drawn nothing. m_reward is what the won box prints later.
    m_won = GameLogicManager::sharedManager()->playGamble(m_reward);
    if (m_won) {
        // Undoes the fade from the end of the walk.
        hero->setOpacity(255);
        hero->setPositionY(hero->getPositionY() - kHeroDrop);
        CommonFunction::myEffectPlayWithFile(kClearSound);
        m_container->runAction(
            engine::Sequence::create({engine::DelayTime::create(kResultSeconds),
                                      engine::CallFunc::create([this] { showEndPopup(); })}));
    } else {
        m_cave->runAction(engine::TintTo::create(kResultSeconds, kDarkened));
        // Twice the result time: one second for the cave to darken and one more before the layer
        // closes.
        m_container->runAction(
            engine::Sequence::create({engine::DelayTime::create(2 * kResultSeconds),
                                      engine::CallFunc::create([this] { showEndPopup(); })}));
    }
}

void GambleLayer::showEndPopup()
{
    if (!m_frame) {
        return;
    }
    // Cleared for both outcomes, so the next round starts without old dots or an old hero.
    m_container->removeChildByTag(kDotsTag);
    m_container->removeChildByTag(kHeroTag);
    // A loss has no box to confirm; the jingle plays and the layer hides by itself.
    if (!m_won) {
        CommonFunction::myEffectPlayWithFile(kGameOverJingle);
        hide();
        return;
    }
    const engine::Rect frameBox = m_frame->getBoundingBox();
    // Half as high as the frame and placed at the window's centre, not at frameCentre.
    engine::RefPtr<PopUpLayer> box = PopUpLayer::create(
        VisibleRect::center(), engine::Size(frameBox.size.width, frameBox.size.height * 0.5f),
        MenuTexts::fill(kWonFormat, NumberFormatter::format(m_reward, ',')), false);
    if (box) {
        box->setDelegate(this);
        removeChildByTag(kResultTag);
        // Added to the layer and not to the container, so the box keeps its size while hide
        // shrinks the container.
        addChild(box, kResultTag, kResultTag);
    }
    // The result box takes the place of frame and cave; text and buttons have been hidden since
    // the yes.
    m_frame->setVisible(false);
    if (m_cave) {
        m_cave->setVisible(false);
    }
}

void GambleLayer::hide()
{
    if (!m_dim || !m_container) {
        return;
    }
    // The dimming goes at once, while the box takes another tenth of a second to shrink.
    m_dim->setOpacity(0);
    // Ends an opening still in progress, which would otherwise scale against the shrinking and
    // call afterShow on a closing box.
    m_container->stopAllActions();
    m_container->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kHideSeconds, 0.0f), engine::CallFunc::create([this] { afterHide(); })}));
}

void GambleLayer::afterHide()
{
    m_frame->setVisible(false);
    if (m_cave) {
        m_cave->setVisible(false);
    }
    m_text->setVisible(false);
    m_menu->setVisible(false);
    // Told last, when the shrinking is over and all parts are hidden.
    if (m_delegate) {
        m_delegate->gambleLayerDidHide();
    }
}

bool GambleLayer::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    // Dismissing the won box also closes the layer, so a win ends through the same afterHide as a
    // loss or a no.
    hide();
    return true;
}

bool GambleLayer::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    (void)box;
    return true;
}
