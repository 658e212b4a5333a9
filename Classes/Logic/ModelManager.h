// The game's fixed content: the soldier, item, field and trial tables, read from their property lists
// on first use and kept for the run. Rows are read-only; a missing file gives an empty table, and a
// missing or malformed value falls back to its getter's default, so bad content never stops the game.
#pragma once

#include "Logic/FieldModel.h"
#include "Logic/ItemModel.h"
#include "Logic/SoldierModel.h"
#include "Logic/TrialModel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <string>
#include <vector>

class ModelManager {
public:
    struct SoldierSpeed {
        int id = 0;
        // EXP per second.
        double speed = 0;
    };

    // The table files, looked up through the engine's file search paths.
    struct TableFiles {
        std::string soldiers = "fellows.plist";
        std::string items = "items.plist";
        std::string fields = "items_fields.plist";
        std::string trials = "trial.plist";
    };

    static ModelManager* sharedManager();
    // Destroys the shared manager; the next sharedManager() starts with empty, unloaded tables.
    static void purgeManager();
    // For tests and tools: replaces the shared manager by one that reads these files (plain paths or
    // names resolved through the search paths).
    static void loadFromFiles(const TableFiles& files);

    ModelManager();
    explicit ModelManager(TableFiles files);
    virtual ~ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    virtual bool init() { return true; }
    // The tables, keyed by id (soldiers, items) or by 1-based level (trials, fields).
    virtual engine::IntDictionary* getSoldierDictionary();
    virtual engine::IntDictionary* getItemsDictionary();
    virtual engine::IntDictionary* getTrialDictionary();
    // EXP per second of every soldier at level 100, times the last field level's multiplier.
    virtual double getMaxSpeed();
    virtual engine::IntDictionary* getFieldDictionary();
    // The fellow menu's order: 1001, 1002, then fellows, monsters and special attacks by speed.
    virtual std::vector<int> getSortedSoldierID();

    // Rows, or null.
    SoldierModel* modelForSoldier(int id);
    ItemModel* modelForItem(int id);
    TrialModel* modelForTrial(int level);
    FieldModel* modelForFieldLevel(int level);

    // Ids (engine Integers) of the monsters whose "Boss_lock" is at most bossLevel, in file order.
    engine::RefPtr<engine::Array> getAlchemyMonsterIDArray(int bossLevel);

    // Inserts before the first entry of greater speed, so equal speeds keep their arrival order.
    static void insertToSorted(std::vector<SoldierSpeed>& list, int id, double speed);

private:
    void loadSoldiers();
    void loadItems();
    void loadTrials();
    void loadFields();

    TableFiles m_files;
    engine::RefPtr<engine::IntDictionary> m_soldierTable;
    engine::RefPtr<engine::IntDictionary> m_itemTable;
    engine::RefPtr<engine::IntDictionary> m_trialTable;
    double m_maxSpeed = 0;
    engine::RefPtr<engine::IntDictionary> m_fieldTable;
    std::vector<SoldierSpeed> m_soldierSpeeds;
    std::vector<int> m_sortedSoldierID;
};
