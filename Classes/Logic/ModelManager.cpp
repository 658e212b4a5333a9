/*
 * Keeps one shared manager and fills each of its tables the first time a getter asks for it. Every
 * lookup goes through the table getters, which treat a null table pointer as not loaded yet.
 * Loading the soldiers also works out the speed total and the menu order, and it pulls in the
 * field table for the multiplier. Pointers handed out belong to the manager's tables, so they must
 * not be kept across purgeManager() or loadFromFiles().
 */
#include "Logic/ModelManager.h"

#include "engine/base/Log.h"
#include "engine/files/PlistReader.h"

#include <memory>

namespace {
// The slot is a local static, so it is built on first use and does not depend on the order in
// which other globals are initialised.
std::unique_ptr<ModelManager>& sharedSlot()
{
    static std::unique_ptr<ModelManager> manager;
    return manager;
}

// The entries of an array-rooted property list, or null (logged) when it cannot be read.
engine::RefPtr<engine::Array> readTable(const std::string& name)
{
    engine::RefPtr<engine::Array> entries = engine::PlistReader::arrayWithContentsOfFile(name);
    if (!entries) {
        engine::logError("ModelManager: cannot read the data table \"%s\"; it stays empty", name.c_str());
    }
    return entries;
}
} // namespace

ModelManager* ModelManager::sharedManager()
{
    auto& manager = sharedSlot();
    if (!manager) {
        manager = std::make_unique<ModelManager>();
        manager->init();
    }
    return manager.get();
}

void ModelManager::purgeManager()
{
    // Tables and rows go with the manager, except those to which someone else holds a reference.
    sharedSlot().reset();
}

void ModelManager::loadFromFiles(const TableFiles& files)
{
    auto& manager = sharedSlot();
    // The assignment destroys the previous manager. Nothing is read yet: the new files are opened
    // when a table is first asked for.
    manager = std::make_unique<ModelManager>(files);
    manager->init();
}

ModelManager::ModelManager() = default;
ModelManager::ModelManager(TableFiles files) : m_files(std::move(files)) {}
ModelManager::~ModelManager() = default;

void ModelManager::loadSoldiers()
{
    // The table is created before the file is read, so a failed read leaves an empty table instead
    // of null, and the getter does not try the file again on each call.
    m_soldierTable = engine::IntDictionary::create();
    engine::RefPtr<engine::Array> entries = readTable(m_files.soldiers);
    if (!entries) {
        return;
    }
    for (const auto& element : *entries) {
        auto* entry = engine::dynamicCast<engine::Dictionary>(element);
        if (!entry) {
            continue;
        }
        engine::RefPtr<SoldierModel> row = SoldierModel::create(*entry);
        // The row's own "ID" is the key, so a row without a readable one goes under 0.
        m_soldierTable->setObject(row, row->getID());
    }
    double total = 0;
    // This walks the table and not the file entries, so the figures cover just the rows that can
    // be looked up.
    for (const auto& [id, object] : *m_soldierTable) {
        auto* row = static_cast<SoldierModel*>(object.get());
        // Every type counts towards the total, and level 100 is used even if the row sells fewer
        // levels. Rows of 1 and 2.5 EXP per second give 100 + 250 = 350.
        total += row->getEXPIncreaseAtLevel(100);
        SoldierType type = row->getType();
        // Offline and click boosters stay out of the speed list and so out of the sorted part of
        // the menu.
        if (type == SoldierType::Fellow || type == SoldierType::Monster ||
            type == SoldierType::SpecialAttack) {
            insertToSorted(m_soldierSpeeds, row->getID(), row->getExpIncreaseBase());
        }
    }
    m_maxSpeed = total;
    // Going through the getter loads the fields if needed. loadFields() must not ask for soldiers
    // in return, as their derived values are not ready at this point.
    engine::IntDictionary* fields = getFieldDictionary();
    if (!fields->empty()) {
        // Fields are added in rising level order, so the last entry is the highest level. A total
        // of 350 with an effect value of 2 gives 700.
        auto* last = static_cast<FieldModel*>(fields->entries().back().second.get());
        m_maxSpeed = total * static_cast<double>(last->getEffectValue());
    }
    // These two ids lead the list whether or not the table has rows for them, so a row lookup for
    // a listed id can give null. After a failed read the list stays empty.
    m_sortedSoldierID = {1001, 1002};
    for (const SoldierSpeed& entry : m_soldierSpeeds) {
        m_sortedSoldierID.push_back(entry.id);
    }
}

void ModelManager::loadItems()
{
    m_itemTable = engine::IntDictionary::create();
    engine::RefPtr<engine::Array> entries = readTable(m_files.items);
    if (!entries) {
        return;
    }
    for (const auto& element : *entries) {
        if (auto* entry = engine::dynamicCast<engine::Dictionary>(element)) {
            engine::RefPtr<ItemModel> row = ItemModel::create(*entry);
            m_itemTable->setObject(row, row->getID());
        }
    }
}

void ModelManager::loadTrials()
{
    m_trialTable = engine::IntDictionary::create();
    engine::RefPtr<engine::Array> entries = readTable(m_files.trials);
    if (!entries) {
        return;
    }
    int level = 0;
    for (const auto& element : *entries) {
        // Every element takes up a level number, even one that is not a dictionary.
        ++level;
        if (auto* entry = engine::dynamicCast<engine::Dictionary>(element)) {
            m_trialTable->setObject(TrialModel::create(*entry, level), level);
        }
    }
}

void ModelManager::loadFields()
{
    m_fieldTable = engine::IntDictionary::create();
    engine::RefPtr<engine::Array> entries = readTable(m_files.fields);
    if (!entries) {
        return;
    }
    int level = 0;
    for (const auto& element : *entries) {
        // Levels count elements, as for trials: if the second of three is not a dictionary, the
        // keys are 1 and 3.
        ++level;
        if (auto* entry = engine::dynamicCast<engine::Dictionary>(element)) {
            m_fieldTable->setObject(FieldModel::create(*entry, level), level);
        }
    }
}

engine::IntDictionary* ModelManager::getSoldierDictionary()
{
    if (!m_soldierTable) {
        loadSoldiers();
    }
    return m_soldierTable.get();
}

engine::IntDictionary* ModelManager::getItemsDictionary()
{
    if (!m_itemTable) {
        loadItems();
    }
    return m_itemTable.get();
}

engine::IntDictionary* ModelManager::getTrialDictionary()
{
    if (!m_trialTable) {
        loadTrials();
    }
    return m_trialTable.get();
}

engine::IntDictionary* ModelManager::getFieldDictionary()
{
    if (!m_fieldTable) {
        loadFields();
    }
    return m_fieldTable.get();
}

double ModelManager::getMaxSpeed()
{
    // Called for its side effect: m_maxSpeed is set while the soldiers load and would still be 0
    // before that.
    getSoldierDictionary();
    return m_maxSpeed;
}

std::vector<int> ModelManager::getSortedSoldierID()
{
    getSoldierDictionary();
    return m_sortedSoldierID;
}

SoldierModel* ModelManager::modelForSoldier(int id)
{
    return getSoldierDictionary()->objectForKeyAs<SoldierModel>(id);
}

ItemModel* ModelManager::modelForItem(int id)
{
    return getItemsDictionary()->objectForKeyAs<ItemModel>(id);
}

TrialModel* ModelManager::modelForTrial(int level)
{
    return getTrialDictionary()->objectForKeyAs<TrialModel>(level);
}

FieldModel* ModelManager::modelForFieldLevel(int level)
{
    return getFieldDictionary()->objectForKeyAs<FieldModel>(level);
}

engine::RefPtr<engine::Array> ModelManager::getAlchemyMonsterIDArray(int bossLevel)
{
    auto ids = engine::Array::create();
    for (const auto& [id, object] : *getSoldierDictionary()) {
        auto* row = static_cast<SoldierModel*>(object.get());
        if (row->getType() == SoldierType::Monster && row->getRequiredBossLevel() <= bossLevel) {
            ids->addObject(engine::Integer::create(static_cast<int>(id)));
        }
    }
    return ids;
}

void ModelManager::insertToSorted(std::vector<SoldierSpeed>& list, int id, double speed)
{
    auto position = list.begin();
    // Steps past entries of equal speed too. With speeds 1, 5, 8, a new 5 goes in at index 2,
    // after the existing 5. The list must already be in rising order.
    while (position != list.end() && !(position->speed > speed)) {
        ++position;
    }
    list.insert(position, SoldierSpeed{id, speed});
}
