// The game's data tables (assets/data): read through ModelManager as the game reads them, checked for
// complete rows, prices that rise with level, the content the first Demon King win announces, an item
// shop that can sell every item, and (against the built assets) icons, backgrounds and figures that
// exist.
#include "Logic/GameRulesReset.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "TestSupport.h"
#include "engine/files/PlistReader.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tables as edited in the source tree. Most tests read these; the copy in kAssets is only
// compared with them byte by byte, so what holds for one then holds for the other.
const fs::path kData = QUILL_DATA_DIR;
const fs::path kAssets = QUILL_ASSETS_DIR;
const char* const kTableFiles[] = {"fellows.plist", "items.plist", "items_fields.plist", "trial.plist"};
const char* const kLaunchAtlases[] = {"main_gameimage_character.plist", "main_gameimage_bg.plist",
                                      "main_gameimage_ui.plist",        "main_gameimage_item.plist",
                                      "main_gameimage_alchemy.plist",   "main_gameimage_back_boss.plist",
                                      "main_gameimage_back2.plist"};

// Ties each file to the role ModelManager gives it. A swapped pair would load rows of the wrong
// kind, so a renamed table has to be changed here and in kTableFiles.
ModelManager::TableFiles tablesIn(const fs::path& dir)
{
    ModelManager::TableFiles files;
    files.soldiers = (dir / "fellows.plist").string();
    files.items = (dir / "items.plist").string();
    files.fields = (dir / "items_fields.plist").string();
    files.trials = (dir / "trial.plist").string();
    return files;
}

// Entries that are not of the asked type are left out silently, so comparing the number of rows
// with entriesInFile() also reveals those. The pointers are borrowed from the table and must not
// be used after it has let its objects go. Rows come in the dictionary's own order, so a test that
// needs another one sorts them.
template <typename Row> std::vector<Row*> rowsOf(engine::IntDictionary* table)
{
    std::vector<Row*> rows;
    for (const auto& [key, object] : *table) {
        if (auto* row = dynamic_cast<Row*>(object.get())) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Number of entries in the top-level array of a table file, as written.
std::size_t entriesInFile(const fs::path& path)
{
    // Counts without building rows, which makes it an independent measure for the loaded tables. A
    // file that gives no array counts as 0 entries.
    engine::RefPtr<engine::Array> entries = engine::PlistReader::arrayWithContentsOfFile(path.string());
    return entries ? entries->count() : 0;
}

// Strict: 10, 20, 30 passes but 10, 20, 20 does not. A list of one value or none passes, so
// callers check separately that there is something to compare. The negated form also makes a value
// that is not a number fail.
bool rises(const std::vector<double>& values)
{
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (!(values[i] > values[i - 1])) {
            return false;
        }
    }
    return true;
}

// ModelManager is shared by the whole process, so the rules are reset before the tables are loaded
// and again afterwards; other tests then do not meet these tables. Derived fixtures with their own
// SetUp() must call this one.
class DataTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameRules();
        ModelManager::loadFromFiles(tablesIn(kData));
    }
    void TearDown() override { resetGameRules(); }
    ModelManager* tables() { return ModelManager::sharedManager(); }
};

TEST_F(DataTables, EveryValueIsWrittenAsAText)
{
    // The rows read every value as a text: an <integer> price would read as a text too here, but a
    // <true/> or <real> is a trap for the next editor, so the files keep to strings throughout.
    const std::set<std::string> allowed = {"plist", "array", "dict", "key", "string"};
    for (const char* name : kTableFiles) {
        SCOPED_TRACE(name);
        // Parsed as plain XML because the loaded rows no longer tell which element a value was
        // written in.
        std::string text = quilltest::readFile((kData / name).string());
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
        ASSERT_NE(root, nullptr);
        const tinyxml2::XMLElement* array = root->FirstChildElement();
        ASSERT_NE(array, nullptr);
        ASSERT_STREQ(array->Name(), "array");
        // An explicit stack visits each element below the array, however deeply nested. The order
        // does not matter, since only the set of foreign element names is kept.
        std::vector<const tinyxml2::XMLElement*> stack = {array};
        std::set<std::string> found;
        while (!stack.empty()) {
            const tinyxml2::XMLElement* element = stack.back();
            stack.pop_back();
            if (!allowed.count(element->Name())) {
                found.insert(element->Name());
            }
            for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                stack.push_back(child);
            }
        }
        // The message is evaluated only when the expectation fails, so the first element is read
        // only when the set has one.
        EXPECT_TRUE(found.empty()) << "elements other than texts: " << *found.begin();
        for (auto* entry = array->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            EXPECT_STREQ(entry->Name(), "dict") << "every entry is a row";
        }
    }
}

TEST_F(DataTables, SoldierRowsAreCompleteAndLevelsCostMoreAndMore)
{
    std::vector<SoldierModel*> rows = rowsOf<SoldierModel>(tables()->getSoldierDictionary());
    // Rows are stored under their id, so a repeated id replaces the earlier row and the table ends
    // up with fewer rows than the file has entries.
    EXPECT_EQ(rows.size(), entriesInFile(kData / "fellows.plist")) << "ids repeat";
    // A kind that never occurs reads as 0 through the subscript, so the counts at the end fail
    // properly for a kind that is missing altogether.
    std::map<SoldierType, int> kinds;
    for (SoldierModel* row : rows) {
        SCOPED_TRACE("soldier " + std::to_string(row->getID()));
        SoldierType type = row->getType();
        ++kinds[type];
        EXPECT_NE(type, SoldierType::None);
        EXPECT_GT(row->getID(), 0);
        EXPECT_FALSE(row->getName().empty());
        EXPECT_GT(row->getExpIncreaseBase(), 0.0);
        ASSERT_GE(row->getMaxLevel(), 1);
        std::vector<double> prices;
        // Prices are asked for the level to be reached, from 1 up to and including the maximum. A
        // soldier with a single level has one price and passes the rising test as it stands.
        for (int level = 1; level <= row->getMaxLevel(); ++level) {
            prices.push_back(row->getCostUpgradeToLevel(level));
            // A price at or above this bound counts as one nobody can pay, so a level that reaches
            // it would be a dead end.
            EXPECT_LT(prices.back(), SoldierModel::kUnpayableEXP) << "level " << level << " cannot be paid";
        }
        EXPECT_TRUE(rises(prices)) << "a level is not dearer than the one before";
        if (type == SoldierType::Monster) {
            MonsterCost* cost = row->getCostMonster();
            ASSERT_NE(cost, nullptr) << "a monster without a summoning cost can never join";
            // Any one kind of stone is enough; the sum is 0 only when no stone is asked for,
            // provided none is negative.
            EXPECT_GT(cost->getStoneRed() + cost->getStoneGreen() + cost->getStoneBlue() +
                          cost->getStoneYellow() + cost->getStoneSpecial(),
                      0);
            EXPECT_GT(row->getUnlockRequirement(), 0);
        }
    }
    // The tap bonus multiplies the tap factor by its value per level, so it must be above 1.
    SoldierModel* tap = tables()->modelForSoldier(1001);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getType(), SoldierType::Click);
    EXPECT_GT(tap->getExpIncreaseBase(), 1.0);
    SoldierModel* offline = tables()->modelForSoldier(UserDataModel::kOfflineBoostSoldierID);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->getType(), SoldierType::Offline);
    EXPECT_EQ(kinds[SoldierType::Click], 1);
    EXPECT_EQ(kinds[SoldierType::Offline], 1);
    EXPECT_GE(kinds[SoldierType::Fellow], 6) << "a party has six places";
}

TEST_F(DataTables, DemonKingWinsOpenWhatTheNoticeAnnounces)
{
    // After the first win the root scene announces four new special attacks and six new monsters.
    struct Expect {
        SoldierType type;
        // Compared for equality: a row with lock 1 does not count towards the cases with lock 0.
        int bossLevel;
        // True asks for the exact count, as for what the notice announces; false takes the count
        // as a minimum, so more rows may be added freely.
        bool exactly;
        int count;
    };
    const Expect cases[] = {
        {SoldierType::SpecialAttack, 1, true, 4}, {SoldierType::Monster, 1, true, 6},
        {SoldierType::Fellow, 0, false, 6},       {SoldierType::SpecialAttack, 0, false, 1},
        {SoldierType::Monster, 0, false, 1},      {SoldierType::Click, 0, true, 1},
        {SoldierType::Offline, 0, true, 1},
    };
    std::vector<SoldierModel*> rows = rowsOf<SoldierModel>(tables()->getSoldierDictionary());
    for (const Expect& expect : cases) {
        int count = static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](SoldierModel* row) {
            return row->getType() == expect.type && row->getRequiredBossLevel() == expect.bossLevel;
        }));
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(expect.type)) + " boss lock " +
                     std::to_string(expect.bossLevel));
        if (expect.exactly) {
            EXPECT_EQ(count, expect.count);
        } else {
            EXPECT_GE(count, expect.count);
        }
    }
    for (SoldierModel* row : rows) {
        // Locks run from 0, open from the start, to 2. A higher number would be a row that waits
        // for more wins than the tables provide for.
        EXPECT_GE(row->getRequiredBossLevel(), 0);
        EXPECT_LE(row->getRequiredBossLevel(), 2) << row->getID();
    }
    // The summoning list of a new game offers exactly the monsters without a lock.
    engine::RefPtr<engine::Array> first = tables()->getAlchemyMonsterIDArray(0);
    engine::RefPtr<engine::Array> afterFirstWin = tables()->getAlchemyMonsterIDArray(1);
    ASSERT_TRUE(first && afterFirstWin);
    // Must agree with the monster case with lock 1 in the list above: both say six, one by
    // counting rows and one through the list the game itself asks for. A change in the data has to
    // be carried into both.
    EXPECT_EQ(afterFirstWin->count() - first->count(), 6u);
}

TEST_F(DataTables, TheShopCanSellEveryItemAndStrongerItemsCostMore)
{
    std::vector<ItemModel*> rows = rowsOf<ItemModel>(tables()->getItemsDictionary());
    // As with the soldiers, a repeated id would leave fewer rows than entries.
    EXPECT_EQ(rows.size(), entriesInFile(kData / "items.plist")) << "ids repeat";
    std::map<ItemType, std::vector<ItemModel*>> byKind;
    for (ItemModel* row : rows) {
        SCOPED_TRACE("item " + std::to_string(row->getID()));
        EXPECT_FALSE(row->getName().empty());
        EXPECT_FALSE(row->getDescription().empty());
        EXPECT_LT(row->getCostBuy(), ItemModel::kUnpayableGold);
        EXPECT_GT(row->getEffectTimeInSeconds(), 0);
        // The shop sells an item only when a player may hold one of its kind: a kind the rules do not
        // know can never be bought.
        auto fresh = UserDataModel::createDefault();
        EXPECT_TRUE(fresh->isCanBuyItemType(row->getType())) << "the shop could never sell it";
        // The player receives the item's price on top of what a new game holds, so a refusal
        // cannot be due to a lack of gold.
        fresh->increaseCoin(static_cast<std::int64_t>(row->getCostBuy()));
        // Items that ask for a defeated boss are not tried, since the player here is a new one.
        if (row->getRequiredKilledBoss() == 0) {
            EXPECT_TRUE(fresh->buyItem(row->getID()));
        }
        // Its effect is 0 percent, so its strength would come out as 0 and put it in the wrong
        // place among the rising prices. It has checks of its own below.
        if (row->getID() != UserDataModel::kRevivalItemID) {
            byKind[row->getType()].push_back(row);
        }
    }

    ItemModel* revival = tables()->modelForItem(UserDataModel::kRevivalItemID);
    ASSERT_NE(revival, nullptr);
    EXPECT_EQ(revival->getEffectPercent(), 0) << "the revival item changes no speed";
    // The online item pass drops items of its kinds once their time is over: the revival item lasts
    // longer than any game so that it is there when the party falls.
    EXPECT_GE(revival->getEffectTimeInSeconds(), 2 * UserDataModel::kGameLengthSeconds);
    // The constant is converted to the unsigned type of the price so that the two are compared as
    // like types.
    EXPECT_LT(revival->getCostBuy(), static_cast<std::uint64_t>(UserDataModel::kRevivalPriceGold))
        << "bought ahead, it should cost less than reviving with gold";

    for (ItemType kind : {ItemType::Click, ItemType::Offline, ItemType::Online, ItemType::StopClock}) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)));
        // The subscript creates an empty list for a kind without items, which the next assertion
        // catches.
        std::vector<ItemModel*>& items = byKind[kind];
        ASSERT_FALSE(items.empty());
        // Strength is time multiplied by effect: 60 seconds at 50 percent is 3000 and outranks 100
        // seconds at 20 percent with 2000. Items of the StopClock kind are ranked by time alone.
        auto strength = [kind](ItemModel* item) {
            double seconds = static_cast<double>(item->getEffectTimeInSeconds());
            return kind == ItemType::StopClock ? seconds : seconds * item->getEffectPercent();
        };
        std::sort(items.begin(), items.end(),
                  [&](ItemModel* a, ItemModel* b) { return strength(a) < strength(b); });
        std::vector<double> prices;
        for (ItemModel* item : items) {
            prices.push_back(static_cast<double>(item->getCostBuy()));
        }
        // With the items sorted from weak to strong, no two of a kind may share a price.
        EXPECT_TRUE(rises(prices)) << "a stronger item is not dearer";
    }
}

TEST_F(DataTables, FieldAndTrialLevelsCostMoreAndGiveMore)
{
    std::size_t fieldLevels = entriesInFile(kData / "items_fields.plist");
    ASSERT_GE(fieldLevels, 2u);
    // Together with the lookup of each level from 1 to this count, it proves that the levels run
    // without gaps or repeats.
    EXPECT_EQ(tables()->getFieldDictionary()->count(), fieldLevels);
    std::vector<double> costs;
    std::vector<double> values;
    for (int level = 1; level <= static_cast<int>(fieldLevels); ++level) {
        FieldModel* field = tables()->modelForFieldLevel(level);
        ASSERT_NE(field, nullptr) << level;
        EXPECT_FALSE(field->getName().empty());
        EXPECT_FALSE(field->getDescription().empty());
        values.push_back(field->getEffectValue());
        // Level 1 is where a game starts, so its cost is not compared, and costs holds one value
        // fewer than values.
        if (level > 1) {
            costs.push_back(static_cast<double>(field->getCost()));
            EXPECT_LT(field->getCost(), FieldModel::kUnpayableGold) << level;
        }
    }
    EXPECT_FLOAT_EQ(static_cast<float>(values.front()), 1.0f)
        << "a new game's field neither speeds nor slows";
    EXPECT_TRUE(rises(values));
    EXPECT_TRUE(rises(costs));

    std::size_t trialLevels = entriesInFile(kData / "trial.plist");
    ASSERT_GE(trialLevels, 2u);
    // The lists are used again for the trials; leftover field values would break the rising order.
    costs.clear();
    values.clear();
    for (int level = 1; level <= static_cast<int>(trialLevels); ++level) {
        TrialModel* trial = tables()->modelForTrial(level);
        ASSERT_NE(trial, nullptr) << level;
        values.push_back(trial->getRewardQuantity());
        if (level > 1) {
            costs.push_back(trial->getCost());
            EXPECT_LT(trial->getCost(), TrialModel::kUnpayableEXP) << level;
        }
    }
    EXPECT_GT(values.front(), 0.0);
    EXPECT_TRUE(rises(values));
    EXPECT_TRUE(rises(costs));
    // The cave's top prize stays well below the final fight, which is won by the party, not by luck.
    EXPECT_LT(values.back(), UserDataModel::kBossTwoEXP / 10);
}

// ---- Against the built assets ---------------------------------------------------------------

class BuiltDataTables : public DataTables {
protected:
    void SetUp() override
    {
#if !QUILL_ASSETS_BUILT
        if (!fs::exists(kAssets / "iphonehd")) {
            GTEST_SKIP() << "this configuration does not build the assets and " << kAssets << " holds none";
        }
#endif
        // Comes after the skip, so the tables are not loaded when there is nothing to compare them
        // with. As an override this method replaces the base version, which has to be called by
        // hand.
        DataTables::SetUp();
        for (const char* atlas : kLaunchAtlases) {
            engine::RefPtr<engine::Dictionary> plist =
                engine::PlistReader::dictionaryWithContentsOfFile((kAssets / "iphonehd" / atlas).string());
            // A failed assertion in SetUp() keeps the test body from running, so no test works
            // with a partly filled frame set.
            ASSERT_TRUE(plist) << atlas;
            auto* frames = plist->objectForKeyAs<engine::Dictionary>("frames");
            ASSERT_NE(frames, nullptr) << atlas;
            for (const std::string& name : frames->allKeys()) {
                m_frames.insert(name);
            }
        }
    }

    bool isFrame(const std::string& name) const
    {
        return m_frames.count(name) != 0;
    }

    // Frame names of all launch atlases in one set. Which atlas a frame belongs to is not kept,
    // because the tables name frames only.
    std::set<std::string> m_frames;
};

TEST_F(BuiltDataTables, EveryIconAndBackgroundIsAFrame)
{
    for (SoldierModel* row : rowsOf<SoldierModel>(tables()->getSoldierDictionary())) {
        SCOPED_TRACE("soldier " + std::to_string(row->getID()));
        EXPECT_TRUE(isFrame(row->getStaticIconSpriteName())) << row->getStaticIconSpriteName();
        // Only monsters are summoned, so the icon for the alchemy list is not asked of other
        // kinds.
        if (row->getType() == SoldierType::Monster) {
            EXPECT_TRUE(isFrame(row->getStaticAlchemyIcon())) << row->getStaticAlchemyIcon();
        }
    }
    for (ItemModel* row : rowsOf<ItemModel>(tables()->getItemsDictionary())) {
        SCOPED_TRACE("item " + std::to_string(row->getID()));
        EXPECT_TRUE(isFrame(row->getStaticIconSpriteName())) << row->getStaticIconSpriteName();
        EXPECT_TRUE(isFrame(row->getStaticMiniIconSpriteName())) << row->getStaticMiniIconSpriteName();
    }
    for (FieldModel* row : rowsOf<FieldModel>(tables()->getFieldDictionary())) {
        SCOPED_TRACE("field level " + std::to_string(row->getLevel()));
        EXPECT_TRUE(isFrame(row->getStaticIconName())) << row->getStaticIconName();
        EXPECT_TRUE(isFrame(row->getBackgroundBattle())) << row->getBackgroundBattle();
    }
}

TEST_F(BuiltDataTables, EverySoldierResourceIsAFigureWithTheAnimationsTheFieldRuns)
{
    // Covers soldiers of all kinds, the tap and offline ones included, so these need a figure with
    // both animations too.
    for (SoldierModel* row : rowsOf<SoldierModel>(tables()->getSoldierDictionary())) {
        std::string name = row->getResoucesName();
        SCOPED_TRACE("soldier " + std::to_string(row->getID()) + " figure " + name);
        std::string text = quilltest::readFile((kAssets / "animation_data" / (name + ".xml")).string());
        tinyxml2::XMLDocument doc;
        ASSERT_FALSE(text.empty()) << "no description";
        ASSERT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        std::set<std::string> animations;
        for (auto* anim = root->FirstChildElement("animation"); anim;
             anim = anim->NextSiblingElement("animation")) {
            // A missing name is stored as an empty text, since a string must not be built from a
            // null pointer. It then matches neither of the required animations.
            animations.insert(anim->Attribute("name") ? anim->Attribute("name") : "");
            for (auto* frame = anim->FirstChildElement("frame"); frame;
                 frame = frame->NextSiblingElement("frame")) {
                const char* frameName = frame->Attribute("name");
                // The null test stands in front in both places: it guards the lookup, and it
                // guards the message, which is printed precisely when the name may be missing.
                EXPECT_TRUE(frameName && isFrame(frameName)) << (frameName ? frameName : "(no name)");
            }
        }
        // A fellow or monster in the party loops "animate1" and falls with "die".
        EXPECT_EQ(animations.count("animate1"), 1u);
        EXPECT_EQ(animations.count("die"), 1u);
    }
}

TEST_F(BuiltDataTables, TheBuiltTablesAreTheSources)
{
    for (const char* name : kTableFiles) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(kAssets / name)) << "not copied into the assets folder, where the game looks";
        // Compares whole contents, so even a difference in line endings or spacing counts as a
        // stale copy.
        EXPECT_EQ(quilltest::readFile((kAssets / name).string()),
                  quilltest::readFile((kData / name).string()));
    }
}

} // namespace
