// The sound wrappers of CommonFunction: every screen plays its sounds through them so that the
// player's sound switch is honoured in one place. Stopping and volumes ignore the switch, so
// turning sound off never leaves something playing.
#include "Platform/CommonFunction.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/audio/SimpleAudioEngine.h"

unsigned CommonFunction::myEffectPlayWithFile(const std::string& name, bool loop)
{
    if (!PrivateUserDefault::getSound()) {
        return 0;
    }
    return engine::SimpleAudioEngine::getInstance()->playEffect(name, loop);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const std::string& name, bool loop)
{
    if (PrivateUserDefault::getSound()) {
        engine::SimpleAudioEngine::getInstance()->playBackgroundMusic(name, loop);
    }
}

void CommonFunction::myEffectSetVolume(float volume)
{
    engine::SimpleAudioEngine::getInstance()->setEffectsVolume(volume);
}

void CommonFunction::myBackgroundMusicSetVolume(float volume)
{
    engine::SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}

void CommonFunction::stopEffect(unsigned id)
{
    engine::SimpleAudioEngine::getInstance()->stopEffect(id);
}

void CommonFunction::stopAllMyEffects()
{
    engine::SimpleAudioEngine::getInstance()->stopAllEffects();
}

void CommonFunction::stopBackPlayMusic()
{
    engine::SimpleAudioEngine::getInstance()->stopBackgroundMusic(false);
}
