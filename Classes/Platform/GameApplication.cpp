#include "Platform/GameApplication.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TapNoticeLayer.h"
#include "Platform/SettingLayer.h"
#include "Platform/VisibleRect.h"
#include "Scenes/BattleScene.h"
#include "Scenes/BeginGameScene.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The notice of a saved game that could not be read (nor its previous copy), with the name it
// was kept under.
const char* const kDamagedSaveFormat = "セーブデータが　こわれていたので\n"
                                       "つぎの　なまえで　とっておきました\n\n%s\n\n"
                                       "あたらしい　ゲームを　はじめます";
// In the box's own units (its 401 x 236 picture, scaled by about 1.4 into 0.9 of the width).
constexpr float kDamagedSaveFontSize = 8;
// Over everything the first scene shows.
constexpr int kNoticeZOrder = 100000;

// Loaded at launch, before the first scene is created, so that scenes can ask for sprite frames by
// name.
const char* const kAtlases[] = {"main_gameimage_character.plist", "main_gameimage_bg.plist",
                                "main_gameimage_ui.plist",        "main_gameimage_item.plist",
                                "main_gameimage_alchemy.plist",   "main_gameimage_back_boss.plist",
                                "main_gameimage_back2.plist"};

} // namespace

bool GameApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // The player may have chosen fewer frames in the settings (60 unless so).
    SettingLayer::applyFrameRate(PrivateUserDefault::getFrameRate());
    fitDesignToFrame();
    engine::FileUtils::getInstance()->setSearchPaths({"iphonehd", "animation_data"});
    engine::SimpleAudioEngine* audio = engine::SimpleAudioEngine::getInstance();
    audio->preloadBackgroundMusic("BGM_Coin_Get.mp3");
    audio->preloadBackgroundMusic("BGM_Normal_Battle.mp3");
    audio->preloadEffect("SE_Attack.mp3");
    audio->preloadEffect("SE_Button.mp3");
    for (const char* atlas : kAtlases) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }

    // Burn a few values of the 48-bit generator, a different number each launch (the field grid
    // seeds it later).
    for (unsigned drawn = 0; drawn < engine::Random::arc4random() % 5 + 5; ++drawn) {
        engine::Random::lrand48();
    }

    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->startGameLogic();
    engine::RefPtr<engine::Scene> first;
    if (PrivateUserDefault::getLastSceneIndex() == SceneIndex::None) {
        first = BeginGameScene::create();
    } else if (PrivateUserDefault::getBossType() == BossType::None) {
        first = RootScene::scene();
    } else {
        first = BattleScene::scene(logic->getUserData()->getKilledBossLevel());
    }
    if (!first || !director->runWithScene(first)) {
        return false;
    }
    showWelcomeBackOn(first.get());
    showDamagedSaveNoticeOn(first.get());
    return true;
}

std::string GameApplication::damagedSaveText(const std::string& keptAs)
{
    const std::string name = keptAs.substr(keptAs.find_last_of('/') + 1);
    std::vector<char> text(std::strlen(kDamagedSaveFormat) + name.size() + 1);
    std::snprintf(text.data(), text.size(), kDamagedSaveFormat, name.c_str());
    return text.data();
}

void GameApplication::showDamagedSaveNoticeOn(engine::Scene* scene)
{
    const std::string keptAs = GameLogicManager::sharedManager()->takeDamagedSaveNotice();
    if (!scene || keptAs.empty()) {
        return;
    }
    const float width = 0.9f * VisibleRect::getVisibleRect().size.width;
    engine::RefPtr<TapNoticeLayer> box =
        TapNoticeLayer::create(VisibleRect::center(), engine::Size(width, width * 236 / 401),
                               damagedSaveText(keptAs), kDamagedSaveFontSize);
    if (box) {
        scene->addChild(box, kNoticeZOrder);
    }
}

void GameApplication::applicationScreenSizeChanged(int, int)
{
    fitDesignToFrame();
}

void GameApplication::fitDesignToFrame()
{
    // The art is drawn for a 640 x 960 phone held upright: the design is its half in points, and
    // the width always fills the frame (a taller phone shows more above and below).
    engine::Director* director = engine::Director::getInstance();
    engine::Size frame = director->getFrameSize();
    bool portrait = frame.width < frame.height;
    engine::Size design = portrait ? engine::Size(320, 480) : engine::Size(480, 320);
    director->setContentScaleFactor((portrait ? 960.0f : 640.0f) / design.height);
    director->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FixedWidth);
}

void GameApplication::showWelcomeBackOn(engine::Scene* scene)
{
    // The battle layer is looked up under this same tag in applicationWillEnterForeground, so the
    // tag alone does not identify the main screen; the cast does. A null scene or a missing child
    // gives a null cast and takes the other branch.
    engine::Node* main = scene ? scene->getChildByTag(RootScene::kTag) : nullptr;
    if (auto* root = dynamic_cast<RootScene*>(main)) {
        root->showWelcomeBack();
    } else {
        // The story and the Demon King battle are not interrupted; the report of this return is
        // dropped so that no later screen shows it late.
        GameLogicManager::sharedManager()->takeOfflineReport();
    }
}

void GameApplication::applicationDidEnterBackground()
{
    // Stopped before the flush, so that any preference written while stopping reaches the disk as
    // well.
    GameLogicManager::sharedManager()->stopGameLogic();
    // A phone may end an app in the background without a word: the settings go to disk now too.
    PrivateUserDefault::flushNow();
    engine::Director::getInstance()->stopAnimation();
    engine::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    engine::SimpleAudioEngine::getInstance()->pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground()
{
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    // May be null; the casts and the child lookup below allow for that.
    engine::Scene* running = director->getRunningScene();
    // With the preference off, music and effects stay paused as the background step left them.
    if (PrivateUserDefault::getSound()) {
        engine::SimpleAudioEngine* audio = engine::SimpleAudioEngine::getInstance();
        // The story has no music: whatever was paused stays off.
        if (dynamic_cast<BeginGameScene*>(running)) {
            audio->stopBackgroundMusic();
        } else {
            audio->resumeBackgroundMusic();
        }
        audio->resumeAllEffects();
    }
    // Must precede showWelcomeBackOn below, which deals with the report of this return.
    GameLogicManager::sharedManager()->startGameLogic();
    engine::Node* main = running ? running->getChildByTag(RootScene::kTag) : nullptr;
    // Both kinds of main layer check their sound again, after the engine has resumed or stopped
    // its music above.
    if (auto* battle = dynamic_cast<BattleScene*>(main)) {
        battle->checkSoundEffect();
    } else if (auto* root = dynamic_cast<RootScene*>(main)) {
        root->checkSound();
    }
    showWelcomeBackOn(running);
}
