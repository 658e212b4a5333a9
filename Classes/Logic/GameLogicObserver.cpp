/*
 * Ends an observer's registration in its destructor, so derived classes need not do it.
 */
#include "Logic/GameLogicObserver.h"

#include "Logic/GameLogicManager.h"

GameLogicObserver::~GameLogicObserver()
{
    if (GameLogicManager* manager = GameLogicManager::existingManager()) {
        manager->removeObserver(this);
    }
}
