// A damaged saved file never loads as a different game: every single-bit flip, every truncation and
// a digest that does not match fall back to the previous save, and the previous save survives the
// next write. A file written before the digest existed still loads as it always did.
#include "RecordTestSupport.h"
#include "Storage/Cryptor.h"

#include <filesystem>

using recordtest::RecordTest;
namespace fs = std::filesystem;

namespace {

std::string blocksOf(const std::string& text)
{
    return Cryptor::encryptAES128ToBlocks(SavedGameStore::getPassword(), text);
}

TEST_F(RecordTest, EveryDamagedFileFallsBackToThePreviousSave)
{
    auto model = recordtest::fromRecord(recordsamples::makeRecord());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    const double previousEXP = model->getEXP();
    model->addEXP(1000);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    const std::string current = quilltest::readFile(savedPath());
    const std::string previous = quilltest::readFile(SavedGameStore::getPreviousPath(savedPath()));
    const std::string json = JSONUtils::JSONStringFromParamsDictionary(model->toDictionary());

    struct Case {
        std::string name;
        std::string bytes;
        bool loadsCurrent; // false: the previous save loads
    };
    std::vector<Case> cases;
    for (std::size_t block = 0; block < current.size() / Cryptor::kBlockSize; ++block) {
        for (int bit : {0, 77}) {
            std::string flipped = current;
            std::size_t at = block * Cryptor::kBlockSize + static_cast<std::size_t>(bit / 8);
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (bit % 8)));
            cases.push_back(
                {"bit " + std::to_string(bit) + " of block " + std::to_string(block), flipped, false});
        }
    }
    cases.push_back({"cut to nothing", "", false});
    cases.push_back({"cut inside a block", current.substr(0, current.size() - 5), false});
    cases.push_back({"last block cut", current.substr(0, current.size() - Cryptor::kBlockSize), false});
    cases.push_back({"half the file", current.substr(0, current.size() / 2), false});
    cases.push_back({"a block added", current + current.substr(0, Cryptor::kBlockSize), false});
    std::string sealed = SavedGameStore::seal(json);
    std::string wrongDigest = sealed;
    wrongDigest[20] = wrongDigest[20] == 'a' ? 'b' : 'a';
    cases.push_back({"a digest that does not match", blocksOf(wrongDigest), false});
    std::string edited = sealed;
    edited.replace(edited.find("\"123456789\""), 11, "\"987654321\"");
    cases.push_back({"the record changed under its digest", blocksOf(edited), false});
    cases.push_back({"written before the digest", blocksOf(json), true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedGameStore::forgetAll();
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            if (entry.path().string().find(".unreadable-") != std::string::npos) {
                fs::remove(entry.path());
            }
        }
        quilltest::writeFile(savedPath(), c.bytes);
        quilltest::writeFile(SavedGameStore::getPreviousPath(savedPath()), previous);
        quilltest::LogCapture log;
        auto loaded = UserDataModel::createFromFile("user-data.dat");
        ASSERT_NE(loaded, nullptr);
        if (c.loadsCurrent) {
            EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(loaded->toDictionary()), json);
            continue;
        }
        EXPECT_EQ(loaded->getEXP(), previousEXP);
        EXPECT_TRUE(log.contains("loaded the previous save")) << (log.count() ? log.lines()[0].text : "");
        // The damaged file is kept aside, and the next save leaves the previous copy as it was.
        EXPECT_FALSE(fs::exists(savedPath()));
        ASSERT_TRUE(loaded->saveToFile("user-data.dat", false));
        EXPECT_EQ(quilltest::readFile(SavedGameStore::getPreviousPath(savedPath())), previous);
    }
}

} // namespace
