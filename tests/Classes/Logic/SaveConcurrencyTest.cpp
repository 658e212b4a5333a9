// Background saves racing resetData(): the saving threads touch only their own copy of the text and
// the store's bookkeeping, and every write holds the save lock, so a thread sanitizer run finds no
// race, and the file ends with the last save made.
#include "RecordTestSupport.h"

using recordtest::fromRecord;
using recordtest::RecordTest;

namespace {

TEST_F(RecordTest, BackgroundSavesRacingAResetLeaveTheLastSave)
{
    auto model = fromRecord(recordsamples::makeRecord());
    ASSERT_NE(model, nullptr);
    std::uint64_t finished = SavedGameStore::getFinishedCount();
    int started = 0;
    for (int i = 0; i < 120; ++i) {
        model->addEXP(1);
        model->increaseCoin(1);
        started += model->saveToFile("user-data.dat", true) ? 1 : 0;
        if (i % 17 == 16) {
            model->resetData();
        }
    }
    model->addEXP(7);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    ASSERT_TRUE(SavedGameStore::waitForFinished(finished + started + 1, 60.0));

    auto loaded = UserDataModel::createFromFile("user-data.dat");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getEXP(), model->getEXP());
    EXPECT_EQ(loaded->getCoin(), model->getCoin());
    EXPECT_EQ(loaded->getStartTime(), 0) << "the last reset is saved";
}

} // namespace
