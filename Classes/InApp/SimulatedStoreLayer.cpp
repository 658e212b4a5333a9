/*
 * Lays a purchase question over the running scene and returns the player's choice through a
 * callback. OK, cancel and leaving the scene all end in answerOnce, so whichever comes first
 * decides and the later ones find nothing to answer.
 */
#include "InApp/SimulatedStoreLayer.h"

#include "InApp/IAPProducts.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// The title reads as a note of the test set-up, in the yellow of the game's notes.
const engine::Color3B kTitleColour(255, 230, 140);
constexpr float kTitleFontSize = 10;

} // namespace

void SimulatedStoreLayer::ask(const std::string& productId, Answer answer)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The answer is copied into create, not moved, because the fallback below still has to call it
    // when no box could be made.
    engine::RefPtr<SimulatedStoreLayer> box = scene ? create(productId, answer) : nullptr;
    if (!box) {
        engine::logWarning("store: cannot ask in the game for %s; the purchase is cancelled",
                           productId.c_str());
        if (answer) {
            answer(false);
        }
        return;
    }
    engine::logInfo("store: asking the player about %s in the game", productId.c_str());
    scene->addChild(box, kZOrder, kTag);
}

std::string SimulatedStoreLayer::textFor(const std::string& productId)
{
    std::string pack = productId;
    // An unknown product keeps its raw id as the first line; pack 0 puts 20000 gold and 100 yen
    // into the format.
    if (std::optional<int> known = IAPProducts::packOfProduct(productId)) {
        char line[96];
        std::snprintf(line, sizeof line, kPackFormat,
                      GameTypeHelper::formatNumber(IAPProducts::goldOfPack(*known), ',').c_str(),
                      GameTypeHelper::formatNumber(IAPProducts::priceOfPack(*known), ',').c_str());
        pack = line;
    }
    return pack + "\n\n" + kNoMoneyText;
}

engine::RefPtr<SimulatedStoreLayer> SimulatedStoreLayer::create(const std::string& productId, Answer answer)
{
    engine::RefPtr<SimulatedStoreLayer> box = engine::makeRef<SimulatedStoreLayer>();
    if (!box->init(productId, std::move(answer))) {
        return nullptr;
    }
    return box;
}

bool SimulatedStoreLayer::init(const std::string& productId, Answer answer)
{
    // The box takes 90% of the visible width and keeps a 401 to 236 shape: a width of 320 gives
    // 288 by about 169.
    const float width = 0.9f * VisibleRect::getVisibleRect().size.width;
    if (!PopUpLayer::init(VisibleRect::center(), engine::Size(width, width * 236 / 401), textFor(productId),
                          true)) {
        return false;
    }
    // Stored only once the base box exists; after a failed init it is ask that reports the
    // cancelled purchase.
    m_productId = productId;
    m_answer = std::move(answer);
    setDelegate(this);
    // The title in the frame's top band, above the question's text box.
    engine::Scale9Sprite* frame = getFrame();
    const float frameW = frame->getContentSize().width;
    const float frameH = frame->getContentSize().height;
    engine::RefPtr<engine::LabelTTF> title = engine::LabelTTF::create(
        kTitle, kFontName, kTitleFontSize, engine::Size(frameW * 320 / 401, kTitleFontSize * 1.5f),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    title->setColor(kTitleColour);
    title->setPosition(engine::Vec2(frameW / 2, frameH * 206 / 236));
    frame->addChild(title);
    m_title = title.get();
    return true;
}

bool SimulatedStoreLayer::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    (void)box;
    answerOnce(true);
    return true;
}

bool SimulatedStoreLayer::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    answerOnce(false);
    return true;
}

void SimulatedStoreLayer::onExit()
{
    if (m_answer) {
        engine::logInfo("store: the question about %s closed unanswered", m_productId.c_str());
    }
    answerOnce(false);
    PopUpLayer::onExit();
}

void SimulatedStoreLayer::answerOnce(bool bought)
{
    // The callback leaves the member before it runs, so a callback that closes the box, and
    // thereby triggers onExit, cannot be called a second time. The explicit null is needed because
    // a moved-from std::function has no guaranteed state.
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    if (answer) {
        answer(bought);
    }
}
