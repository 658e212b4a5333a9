/*
 * Tells the opening story one line at a time and then swaps in the main scene. The chain is driven
 * by callbacks: the end of the entry transition schedules the first line, and each report from the
 * text box that a line is done starts the next. The line number travels through the box as its
 * play id, so the report itself decides what follows. Touch on the box is on only while lines are
 * being told.
 */
#include "Scenes/BeginGameScene.h"

#include "Platform/CommonFunction.h"
#include "Platform/NativeInterface.h"
#include "Platform/VisibleRect.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"

namespace {

// Each line whole, as the game shows it.
// clang-format off
const char* const kStory[BeginGameScene::kLineCount] = {
    "これは とある せかいの\nものがたり。",
    "いずこより あくまのけしん\nまおうが あらわれ\nせかいを ５にちで せいふく\nすると せんげんした。",
    "ひとびとは ふるえあがり\nだれも まおうに たたかいを\nいどもうとは しなかった。",
    "そんななか。",
    "ゆうしゃの ちをひく\nひとりの わかものが、\nだとう まおうに むけて\nたちあがる。",
    "せかいせいふく までの\nタイムリミットは、\nあと ５にち。",
    "ゲーム せつめい",
    "1.\nいろいろな　ほうほうで\nけいけんちを　あげて、\nまおうに\nちょうせん　しましょう。",
    "2.\n５にちかんで　なんども\nちょうせん　できますが、\nまけてしまうと　３０ぷん\nレベル　あげが\nできなく　なります。",
    "3.\nがめんを　タップすると、\nよりはやく　けいけんちを\nあげることが　できます。",
    "4.\nなかまや　とくしゅこうげきを\nてにいれ　れべるを　あげると、\nさらに　はやく　けいけんちが\nあがっていきます。",
    "5.\nゴールドを　あつめると、\nべんりな　アイテムや\nふっかつの　じゅもんが\nこうにゅう　できます。",
    "6.\nまれに　てにはいる\nいしを　つかうと、\nモンスターを　なかまとして\nしょうかん　できます。",
    "7.\n「しれんのどうくつ」では\nいっきに　けいけんちが\nかくとく　できますが、\nしっぱいすると\nぜんめつして　しまいます。",
    "では、おきをつけて\nまおう とうばつの たびへ\nいってらっしゃい。",
    "せかいの めいうんは、\nあなたの かつやくに\nかかっています！",
};
// clang-format on

} // namespace

engine::RefPtr<BeginGameScene> BeginGameScene::create()
{
    engine::RefPtr<BeginGameScene> made = engine::makeRef<BeginGameScene>();
    // A failed init yields null, and the half-built scene is released with the local reference.
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool BeginGameScene::init()
{
    if (!engine::Scene::init()) {
        return false;
    }
    const float width = VisibleRect::getVisibleRect().size.width - 20;
    // The box keeps a 400:190 shape: a visible width of 320 gives 300 by 142.5 points.
    engine::RefPtr<CommandTextLayer> box = CommandTextLayer::create(
        engine::Rect(10, CommonFunction::getAdHeight() + 10, width, width / 400 * 190), 18);
    if (!box) {
        return false;
    }
    box->setDelegate(this);
    // Half the label's default delay, so a line of 20 characters takes about a second.
    box->getTextControll()->setNormalDelayPerChar(0.05f);
    box->getTextControll()->setFastDelayPerChar(0.01f);
    addChild(box);
    m_textBox = box.get();
    m_currentLine = 0;
    // Until the story has been seen to its end (the main screen then records itself), every launch
    // tells it again: after a first launch, and as well after a reset that leads here.
    PrivateUserDefault::setLastSceneIndex(SceneIndex::None, BossType::None);
    return true;
}

std::string BeginGameScene::storyLine(int line)
{
    return line >= 1 && line <= kLineCount ? kStory[line - 1] : std::string();
}

void BeginGameScene::onEnterTransitionDidFinish()
{
    engine::Scene::onEnterTransitionDidFinish();
    EngineExt::NativeInterface::showIconAd(0, false);
    m_currentLine = 1;
    // No taps during the one-second wait; showLine turns them on again.
    m_textBox->setTouchEnabled(false);
    scheduleOnce(&BeginGameScene::startStory, 1.0f);
}

void BeginGameScene::startStory(float dt)
{
    (void)dt;
    showLine(m_currentLine);
}

void BeginGameScene::showLine(int line)
{
    CommandText* label = m_textBox->getTextControll();
    const std::string text = storyLine(line);
    // Measure the whole line while hidden, so it stands in the middle of the box as it types.
    label->setVisible(false);
    label->setString(text);
    const float textHeight = label->getBoundingBox().size.height;
    // Half the text height above the box's middle: in a box 190 high, a 60-point text gets y =
    // 125. This must be computed before the label is emptied below.
    label->setPositionY(m_textBox->getSize().height / 2 + textHeight / 2);
    label->setString("");
    label->setVisible(true);
    m_textBox->setTouchEnabled(true);
    m_textBox->playText(text, line);
}

void BeginGameScene::commandTextLayerDidPlayDone(int playId)
{
    m_currentLine = playId + 1;
    if (m_currentLine <= kLineCount) {
        showLine(m_currentLine);
        return;
    }
    m_textBox->setTouchEnabled(false);
    engine::RefPtr<engine::Scene> root = RootScene::scene();
    if (root) {
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(kFadeSeconds, root, engine::Color3B(255, 255, 255)));
    }
}
