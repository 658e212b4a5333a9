#include "Logic/UserDataModel.h"

UserDataModel::UserDataModel() = default;
UserDataModel::~UserDataModel() = default;

engine::RefPtr<UserDataModel> UserDataModel::createDefault() { return engine::createAndInit<UserDataModel>(); }

bool UserDataModel::init()
{
    m_isAlive = true;
    m_EXP = 0;
    m_coin = 0;
    m_totalCoinAllTime = 0;
    m_numOfLevelFeelow = 0;
    updateBaseIncreaseEXPSpeed();
    return true;
}

std::map<int, UserItemModel*> UserDataModel::getUserItems() const
{
    std::map<int, UserItemModel*> items;
    for (const auto& [id, item] : m_userItems) {
        items.emplace(id, item.get());
    }
    return items;
}

std::map<int, UserSoldierModel*> UserDataModel::getUserFellows() const
{
    std::map<int, UserSoldierModel*> fellows;
    for (const auto& [id, soldier] : m_userFellows) {
        fellows.emplace(id, soldier.get());
    }
    return fellows;
}
