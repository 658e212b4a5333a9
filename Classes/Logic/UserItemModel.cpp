/*
 * Builds a held item from its id and purchase time, with none of its effect used yet.
 */
#include "Logic/UserItemModel.h"

std::unique_ptr<UserItemModel> UserItemModel::create(int id, double boughtTime)
{
    auto item = std::make_unique<UserItemModel>();
    item->init(id, boughtTime);
    return item;
}

bool UserItemModel::init(int id, double boughtTime)
{
    m_id = id;
    m_boughtTime = boughtTime;
    m_usedTime = 0;
    return true;
}
