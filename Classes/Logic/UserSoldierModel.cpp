/*
 * Creates owned soldiers and raises their level by single steps up to the soldier table's limit.
 */
#include "Logic/UserSoldierModel.h"

#include "Logic/ModelManager.h"

std::unique_ptr<UserSoldierModel> UserSoldierModel::create(int id, int level)
{
    auto soldier = std::make_unique<UserSoldierModel>();
    soldier->init(id, level);
    return soldier;
}

bool UserSoldierModel::init(int id, int level)
{
    m_id = id;
    m_level = level;
    return true;
}

bool UserSoldierModel::isMaxLevel() const
{
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(m_id);
    // Without a table row the limit is 0, so the soldier counts as maxed and upLevel() changes
    // nothing.
    int maxLevel = row ? row->getMaxLevel() : 0;
    return m_level >= maxLevel;
}

int UserSoldierModel::upLevel()
{
    if (!isMaxLevel()) {
        ++m_level;
    }
    return m_level;
}
