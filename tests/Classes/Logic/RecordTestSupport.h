// Set-up shared by the record tests: the sample data tables, a settable clock, and a writable folder
// of the test's own for the saved files.
#pragma once

#include "Logic/GameRulesReset.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "RecordSamples.h"
#include "Storage/JSONUtils.h"
#include "Storage/SavedGameStore.h"
#include "TestSupport.h"
#include "engine/base/Clock.h"
#include "engine/files/FileUtils.h"

#include <gtest/gtest.h>
#include <string>

namespace recordtest {

inline void loadSampleTables()
{
    ModelManager::TableFiles files;
    auto dir = quilltest::fixturePath("Classes/Logic/fixtures/sample");
    files.soldiers = (dir / "fellows.plist").string();
    files.items = (dir / "items.plist").string();
    files.fields = (dir / "items_fields.plist").string();
    files.trials = (dir / "trial.plist").string();
    ModelManager::loadFromFiles(files);
}

// A state filled from a record, or null when the record is refused.
inline engine::RefPtr<UserDataModel> fromRecord(engine::Dictionary* record)
{
    auto model = engine::RefPtr<UserDataModel>::adopt(new UserDataModel());
    return model->init(record) ? model : nullptr;
}
inline engine::RefPtr<UserDataModel> fromRecord(const engine::RefPtr<engine::Dictionary>& record)
{
    return fromRecord(record.get());
}

// The record as the reader sees it after a trip through JSON text.
inline engine::RefPtr<engine::Dictionary> throughText(const engine::RefPtr<engine::Dictionary>& record)
{
    return JSONUtils::dictionaryFromString(JSONUtils::JSONStringFromParamsDictionary(record));
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameRules();
        loadSampleTables();
        engine::Clock::setSource(&m_clock);
        engine::FileUtils::getInstance()->setWritablePath(m_dir.path().string() + "/");
    }
    void TearDown() override { resetGameRules(); }
    std::string savedPath() const { return m_dir.file("user-data.dat.bin"); }

    // Half an hour into the sample game.
    engine::ManualClock m_clock{recordsamples::kStartSeconds + 1800};
    quilltest::TempDir m_dir;
};

} // namespace recordtest
