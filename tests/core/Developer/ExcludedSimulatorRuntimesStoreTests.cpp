/*
 * Checks the store of simulator runtimes a user has excluded, from the lookups down to the JSON
 * file it keeps. The fixture points XDG_DATA_HOME at a temporary folder and resets the store
 * around each test, since the store's functions share state that outlives a single test. The tests
 * write entries or plant a file by hand, then look at both the store's answers and the text on
 * disk. Damaged input costs only the entries that cannot be read, and the next write keeps the old
 * file under another name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;
namespace Store = vorlo::ExcludedSimulatorRuntimesStore;

namespace {

// Sets the fields these tests look at; the headline is what the store saves as displayName.
SimulatorRuntime runtime(const std::string& id, const std::string& build,
                         const std::string& headline, std::int64_t size = 1000) {
    SimulatorRuntime value;
    value.id = id;
    value.build = build;
    value.sizeBytes = size;
    value.safetyInfo.headline = headline;
    return value;
}

// The members depend on their order: root must exist before dataHome can point into it, and
// reverse destruction restores the variable before the folder is removed.
class ExcludedRuntimes : public ::testing::Test {
  protected:
    void SetUp() override { Store::resetForTesting(); }
    void TearDown() override { Store::resetForTesting(); }

    std::string folder() const { return root / "data/local.glimbrook.vavez.orvell.app"; }
    std::string file() const { return folder() + "/excluded_simulator_runtimes.json"; }
    // A file that cannot be read gives empty text, so a test fails on its own expectation instead
    // of on an empty optional.
    std::string fileText() const { return AtomicFile::read(file()).value_or(""); }
    int damagedCopies() const {
        int count = 0;
        std::error_code error;
        // With the error code overload a missing folder yields an end iterator, so the count is 0
        // and nothing is thrown for it.
        for (const auto& entry : fs::directory_iterator(folder(), error)) {
            // The comparison adds 1 for a name containing the marker and 0 otherwise.
            count += entry.path().filename().string().find(".damaged-") != std::string::npos;
        }
        return count;
    }

    TempDir root;
    ScopedEnv dataHome{"XDG_DATA_HOME", root / "data"};
    const std::chrono::system_clock::time_point may = *ISO8601Date::parse("2025-05-01T10:00:00Z");
};

}  // namespace

TEST_F(ExcludedRuntimes, MatchesByImageOrBuildAndWritesTheFileFormat) {
    EXPECT_FALSE(Store::isExcluded("ANY", "21C62"));
    EXPECT_TRUE(Store::allEntries().empty());

    ASSERT_TRUE(Store::write(runtime("IMG-1", "21C62", "iOS 17.2 Runtime"), may));
    EXPECT_TRUE(Store::isExcluded("IMG-1", "other"));
    // The image differs, so the build alone matches, after trimming blanks and ignoring case: "
    // 21c62\n" equals 21C62.
    EXPECT_TRUE(Store::isExcluded("IMG-2", " 21c62\n"));
    EXPECT_FALSE(Store::isExcluded("IMG-2", "21C63"));

    const std::string text = fileText();
    // Key order is checked by position in the raw text, because the comparison of parsed JSON
    // below does not see it. That comparison in turn catches a key that is missing.
    EXPECT_LT(text.find("\"build\""), text.find("\"dateAdded\""));
    EXPECT_LT(text.find("\"dateAdded\""), text.find("\"displayName\""));
    EXPECT_LT(text.find("\"displayName\""), text.find("\"imageID\""));
    EXPECT_LT(text.find("\"imageID\""), text.find("\"sizeBytes\""));
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(R"({"IMG-1": {"build": "21C62",
                  "dateAdded": "2025-05-01T10:00:00Z", "displayName": "iOS 17.2 Runtime",
                  "imageID": "IMG-1", "sizeBytes": 1000}})"));

    // The same runtime again: one entry, the later date; read back after a restart.
    const auto june = *ISO8601Date::parse("2025-06-01T10:00:00Z");
    ASSERT_TRUE(Store::write(runtime("IMG-1", "21C62", "iOS 17.2 Runtime"), june));
    // Dropping the state in memory forces allEntries to load from disk, so the later date is shown
    // to have been saved.
    Store::resetForTesting();
    const auto entries = Store::allEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dateAdded, june);
}

TEST_F(ExcludedRuntimes, EntriesAreListedInTheFindersOrder) {
    // Written in the reverse of the expected order, so neither insertion order nor image ID order
    // explains the result. Digits compare as numbers: 9.3 comes before 17.2, although as text "1"
    // sorts before "9".
    ASSERT_TRUE(Store::write(runtime("C", "3", "watchOS 10.2 Runtime"), may));
    ASSERT_TRUE(Store::write(runtime("B", "2", "iOS 17.2 Runtime"), may));
    ASSERT_TRUE(Store::write(runtime("A", "1", "iOS 9.3 Runtime"), may));
    std::vector<std::string> names;
    for (const auto& entry : Store::allEntries()) {
        names.push_back(entry.displayName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"iOS 9.3 Runtime", "iOS 17.2 Runtime",
                                               "watchOS 10.2 Runtime"}));
}

TEST_F(ExcludedRuntimes, ABadEntryCostsNoOtherAndTheFileIsKeptAside) {
    // BAD lacks sizeBytes, which is enough to reject that entry while GOOD still loads from the
    // same file.
    root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_simulator_runtimes.json", R"({
      "GOOD": {"build": "21C62", "dateAdded": "2025-01-01T00:00:00Z",
               "displayName": "iOS 17.2 Runtime", "imageID": "GOOD", "sizeBytes": 5},
      "BAD": {"build": "20E247", "dateAdded": "2025-01-01T00:00:00Z",
              "displayName": "iOS 16.4 Runtime", "imageID": "BAD"}
    })");
    EXPECT_TRUE(Store::isExcluded("GOOD", "x"));
    EXPECT_FALSE(Store::isExcluded("BAD", "20E247"));
    // This write replaces the file with the entries that could be read plus the new one, so BAD
    // survives only in the copy set aside.
    ASSERT_TRUE(Store::write(runtime("NEW", "21S364", "watchOS 10.2 Runtime"), may));
    const auto written = nlohmann::json::parse(fileText());
    EXPECT_TRUE(written.contains("GOOD"));
    EXPECT_TRUE(written.contains("NEW"));
    EXPECT_FALSE(written.contains("BAD"));
    EXPECT_EQ(damagedCopies(), 1);  // the original, bad entry included, is kept aside
}

TEST_F(ExcludedRuntimes, AnUnreadableFileReadsAsEmptyAndIsKeptAside) {
    root.writeFile("data/local.glimbrook.vavez.orvell.app/excluded_simulator_runtimes.json",
                   "{not json");
    EXPECT_TRUE(Store::allEntries().empty());
    ASSERT_TRUE(Store::write(runtime("NEW", "1", "iOS 17.2 Runtime"), may));
    // The new file holds NEW alone, as nothing could be recovered from the broken text.
    EXPECT_EQ(nlohmann::json::parse(fileText()).size(), 1u);
    EXPECT_EQ(damagedCopies(), 1);
}
