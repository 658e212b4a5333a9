#include "Logic/GameRulesReset.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Platform/LocalNotification.h"
#include "Platform/NativeInterface.h"
#include "Platform/NumberFormatter.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Log.h"
#include "engine/scene/EngineReset.h"

namespace {
// Long enough for a save on a loaded machine; a save never takes this long unless it is stuck.
constexpr double kSaveWaitSeconds = 60.0;
} // namespace

void resetGameRules()
{
    GameLogicManager::resetForTesting();
    // Saves run on threads of their own: they finish before their folder and tables go.
    if (!SavedGameStore::waitForSavesInFlight(kSaveWaitSeconds)) {
        engine::logError("reset: saves still being written after %.0f s", kSaveWaitSeconds);
    }
    ModelManager::purgeManager();
    SavedGameStore::forgetAll();
    LocalNotification::setBackend(nullptr);
    EngineExt::NativeInterface::setBackend(nullptr);
    engine::resetEngine();
    NumberFormatter::forgetCachedStyle();
}
