/*
 * Exercises the store that holds cleanup history in memory and writes it to a JSON file on each
 * append. Most tests append through one store and open a second one on the same path, so that what
 * they compare has passed through the disk. An append returns nothing on success and an error text
 * on failure. Beyond the mapping of reports to entries, the tests cover damaged files, failed
 * writes, links, sudden process death and several processes writing at once.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/ChildProcesses.hpp"
#include "support/ISO8601Time.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::isoTime;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Builds a run with two deletions, two skips and one failure. The argument sets how much free
// space the volume gains, which decides whether the entry records regained space.
DeletionReport sampleReport(std::int64_t reclaimed) {
    DeletionReport report;
    report.timestamp = isoTime("2025-07-01T10:00:00Z");
    report.bytesMovedToTrash = 300;
    // Kept apart from the 300 above: the recorded total is expected to be 300, not 350.
    report.bytesRemovedDirectly = 50;
    report.deletedItems.emplace_back("/home/ann/Library/Caches/a", 300, "A", true);
    report.deletedItems.emplace_back("/home/ann/Library/Developer/runtime", 50, std::nullopt,
                                     false);
    report.skippedItems.emplace_back("/home/ann/s1", std::nullopt, "Kept for safety.", true,
                                     DeletionRoute::cache());
    report.skippedItems.emplace_back("/home/ann/s2", std::nullopt, "Hidden skip.", false,
                                     DeletionRoute::cache());
    report.failedItems.emplace_back("/home/ann/f", std::nullopt, CleanFailureReason::inUse, 9,
                                    DeletionRoute::cache());
    report.capacityBefore = VolumeCapacity{1'000'000'000'000, 100'000'000};
    // The total stays the same and only the free space grows, so the difference between the
    // readings is exactly the argument.
    report.capacityAfter = VolumeCapacity{1'000'000'000'000, 100'000'000 + reclaimed};
    return report;
}

// Stand-ins shaped like the model-set and iCloud records the store is given.
struct ModelSet {
    // The store accepts these local types, so its functions must be templates that bind by member
    // name; renaming a field here stops the tests from compiling.
    std::string name;
    std::string title;
};
struct SetReading {
    ModelSet set;
    // Empty when the size is not known; such a set is recorded with 0 bytes.
    std::optional<std::int64_t> latestBytes;
};
struct Reading {
    std::vector<SetReading> sets;
};
struct Removal {
    std::string path;
    std::int64_t bytesFreed;
};
struct Skip {
    std::string path;
    // Stored unchanged as the reason of the skipped item.
    std::string reasonKey;
};
struct ICloudReport {
    std::chrono::system_clock::time_point date;
    std::vector<Removal> removed;
    std::vector<Skip> skipped;
};

}  // namespace

TEST(CleanupHistoryStore, RecordsARemovalRunAndReadsItBackAfterARestart) {
    TempDir dir;
    const std::string path = dir / "cleanup_history.json";
    const UUID id = UUID::random();
    {
        CleanupHistoryStore store(path);
        // 67,108,864 is 64 × 1024 × 1024, exactly the threshold, and is recorded. The second run
        // regains one byte less and must leave the field empty.
        EXPECT_EQ(store.append(id, CleanupTrigger::scheduled, sampleReport(67'108'864)),
                  std::nullopt);
        EXPECT_EQ(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(67'108'863)),
                  std::nullopt);
        ASSERT_EQ(store.archive().entries.size(), 2u);
    }
    // The first store is gone by now, so what is read here can only come from the file.
    CleanupHistoryStore reopened(path);
    // Held in a named object because the reference below points into it.
    const CleanupHistoryFile archive = reopened.archive();
    const auto& entries = archive.entries;
    ASSERT_EQ(entries.size(), 2u);
    // Newest first; below 64 MiB of regained space nothing is reported.
    EXPECT_FALSE(entries[0].bytesReclaimedOnVolume.has_value());
    // The run appended first, now in second place behind the newer one.
    const CleanupHistoryEntry& entry = entries[1];
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.trigger, CleanupTrigger::scheduled);
    EXPECT_EQ(entry.date, isoTime("2025-07-01T10:00:00Z"));
    EXPECT_FALSE(entry.kind.has_value());
    EXPECT_EQ(entry.bytesMovedToTrash, 300);  // bytes removed directly are not recorded
    EXPECT_EQ(entry.bytesReclaimedOnVolume, 67'108'864);
    EXPECT_EQ(entry.deletedItems, (std::vector<CleanupHistoryDeletedItemDTO>{
                                      {"/home/ann/Library/Caches/a", 300, true},
                                      {"/home/ann/Library/Developer/runtime", 50, false}}));
    EXPECT_EQ(entry.skippedItems,
              (std::vector<CleanupHistorySkippedItemDTO>{{"/home/ann/s1", "Kept for safety.", true},
                                                         {"/home/ann/s2", "Hidden skip.", false}}));
    // The reason is compared as the word that also appears in the JSON.
    EXPECT_EQ(entry.failedItems,
              (std::vector<CleanupHistoryFailedItemDTO>{{"/home/ann/f", 9, "inUse"}}));
}

TEST(CleanupHistoryStore, RecordsModelSetAndICloudRemovalsWithTheirKinds) {
    TempDir dir;
    CleanupHistoryStore store(dir / "cleanup_history.json");
    // Set up for three outcomes: "a" has a size, "b" is listed without one, and "c", removed
    // below, is not listed at all.
    Reading before{{{{"a", "Set A"}, 700}, {{"b", "Set B"}, std::nullopt}}};
    EXPECT_EQ(store.appendAppleIntelligenceRemoval(
                  std::vector<ModelSet>{{"a", "Set A"}, {"b", "Set B"}, {"c", "Set C"}}, before,
                  std::optional<std::int64_t>(123)),
              std::nullopt);
    // Copied out, since the next append puts another entry in front and this one is compared again
    // at the end.
    const CleanupHistoryEntry models = store.archive().entries.front();
    EXPECT_EQ(models.kind, CleanupHistoryKind::appleIntelligenceModels);
    EXPECT_EQ(models.trigger, CleanupTrigger::manual);
    EXPECT_EQ(models.bytesMovedToTrash, 0);
    // Recorded although 123 is far below 64 MiB: the caller hands over this figure, and the
    // threshold for ordinary runs does not apply.
    EXPECT_EQ(models.bytesReclaimedOnVolume, 123);
    // A set the reading does not list, or lists without a size, counts 0.
    EXPECT_EQ(
        models.deletedItems,
        (std::vector<CleanupHistoryDeletedItemDTO>{
            {"Set A", 700, std::nullopt}, {"Set B", 0, std::nullopt}, {"Set C", 0, std::nullopt}}));

    ICloudReport icloud{isoTime("2025-08-01T08:00:00Z"),
                        {{"/home/ann/Docs/a.pdf", 42}},
                        {{"/home/ann/Docs/b.pdf", "notDownloaded"}}};
    EXPECT_EQ(store.appendICloudDownloadRemoval(icloud), std::nullopt);
    const CleanupHistoryEntry removal = store.archive().entries.front();
    EXPECT_EQ(removal.kind, CleanupHistoryKind::iCloudDownloadsRemoved);
    EXPECT_EQ(removal.date, icloud.date);
    EXPECT_FALSE(removal.bytesReclaimedOnVolume.has_value());
    // The flag is false and not absent, because removing a local download does not go through the
    // Trash.
    EXPECT_EQ(removal.deletedItems,
              (std::vector<CleanupHistoryDeletedItemDTO>{{"/home/ann/Docs/a.pdf", 42, false}}));
    EXPECT_EQ(removal.skippedItems, (std::vector<CleanupHistorySkippedItemDTO>{
                                        {"/home/ann/Docs/b.pdf", "notDownloaded", true}}));
    // The callers pass no id for these records, so the store has to give each its own.
    EXPECT_NE(removal.id, models.id);
    // On disk as in memory (dates to the whole second).
    EXPECT_EQ(CleanupHistoryStore(dir / "cleanup_history.json").archive().encode(),
              store.archive().encode());
}

TEST(CleanupHistoryStore, ADamagedFileIsMovedAsideBeforeItIsReplaced) {
    struct Case {
        const char* name;
        std::string contents;
        std::size_t entriesRead;
    };
    const std::string good = R"({"id":"11111111-1111-4111-8111-111111111111",
        "date":"2025-01-01T00:00:00Z","trigger":"manual","bytesMovedToTrash":5,"deletedItems":[]})";
    // The torn file yields 0 entries although its first one is complete, because the text as a
    // whole does not parse. With one bad entry the JSON is sound, so the good one is read.
    const Case cases[] = {
        {"torn file", R"({"entries":[)" + good + R"(,{"id":"2222)", 0},
        {"one bad entry", R"({"entries":[)" + good + R"(,{"id":"nope"}]})", 1},
        {"wrong shape", R"([1,2,3])", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.writeFile("cleanup_history.json", c.contents);
        CleanupHistoryStore store(path);
        EXPECT_EQ(store.archive().entries.size(), c.entriesRead);
        EXPECT_EQ(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)),
                  std::nullopt);

        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            // Only the beginning of the name is compared, as what follows the prefix is not fixed.
            if (entry.path().filename().string().starts_with("cleanup_history.json.damaged-")) {
                aside.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(AtomicFile::read(aside[0]), c.contents);  // nothing of the old file is lost
        // The readable entries are carried over beside the new one: 0 + 1 for the torn file, 1 + 1
        // for the one with a bad entry.
        EXPECT_EQ(CleanupHistoryStore(path).archive().entries.size(), c.entriesRead + 1);

        // Moved aside once: the next rewrite replaces the healthy file.
        EXPECT_EQ(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)),
                  std::nullopt);
        std::size_t damagedFiles = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            // The comparison adds 1 or 0, so the sum is the number of files set aside.
            damagedFiles += entry.path().filename().string().find(".damaged-") != std::string::npos;
        }
        EXPECT_EQ(damagedFiles, 1u);
    }
}

TEST(CleanupHistoryStore, AHealthyOrMissingFileIsRewrittenInPlace) {
    TempDir dir;
    const std::string path = dir / "cleanup_history.json";
    {
        CleanupHistoryStore store(path);  // no file yet
        EXPECT_TRUE(store.archive().entries.empty());
        EXPECT_EQ(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)),
                  std::nullopt);
    }  // the queued write finishes before the store goes
    {
        CleanupHistoryStore store(path);
        ASSERT_EQ(store.archive().entries.size(), 1u);
        EXPECT_EQ(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)),
                  std::nullopt);
    }
    // Counts every name in the folder, so a copy set aside or a temporary file left behind would
    // show as well.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(CleanupHistoryStore(path).archive().entries.size(), 2u);
}

TEST(CleanupHistoryStore, TheFileLivesInTheDataFolderWhichIsCreatedFirst) {
    TempDir home;
    // HOME is redirected too, so a path derived from it would still stay inside the temporary
    // folder.
    ScopedEnv homeEnv("HOME", home.path());
    ScopedEnv dataEnv("XDG_DATA_HOME", home / "data");
    const std::string path = CleanupHistoryStore::fileURL();
    EXPECT_EQ(path, home / "data/local.glimbrook.vavez.orvell.app/cleanup_history.json");
    // Asking for the path creates the folder, but not the file, which appears with the first
    // write.
    EXPECT_TRUE(fs::is_directory(home / "data/local.glimbrook.vavez.orvell.app"));
    EXPECT_FALSE(fs::exists(path));
}

TEST(CleanupHistoryStore, AnEntryIsOnDiskWhenAppendReturns) {
    TempDir dir;
    const std::string path = dir / "cleanup_history.json";
    std::vector<UUID> appended;
    for (int round = 0; round < 30; ++round) {
        const UUID id = UUID::random();
        // Inserted at the front because the archive lists the newest first.
        appended.insert(appended.begin(), id);
        // Each round runs in its own process, which must read what the earlier ones left and add
        // to it; after 30 rounds the ids have to match in number and order.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CleanupHistoryStore store(path);
            // A returned value means failure. The child then leaves through _exit, which skips the
            // test framework's cleanup, and the parent notices because the child did not die from
            // a signal. SIGKILL in turn lets no destructor or exit handler run, so a write still
            // pending would be lost.
            if (store.append(id, CleanupTrigger::manual, sampleReport(0))) {
                ::_exit(1);
            }
            ::raise(SIGKILL);  // the moment the call has returned
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << round;
    }
    std::vector<UUID> found;
    for (const CleanupHistoryEntry& entry : CleanupHistoryStore(path).archive().entries) {
        found.push_back(entry.id);
    }
    EXPECT_EQ(found, appended);
}

TEST(CleanupHistoryStore, TwoProcessesRecordingAtOnceLoseNoEntry) {
    TempDir dir;
    const std::string path = dir / "cleanup_history.json";
    // Two processes with 40 entries each make 80, and the later append makes 81, so the store's
    // own cap must lie no lower than that.
    constexpr int entriesEach = 40;
    // Its view of the file is empty and soon outdated. The append at the end must take in the 80
    // entries from disk, or it would replace them with a single one.
    CleanupHistoryStore early(path);  // read before the others wrote
    ASSERT_TRUE(vorlo::testing::inChildProcesses(2, [&](int) {
        CleanupHistoryStore store(path);
        int failures = 0;
        for (int i = 0; i < entriesEach; ++i) {
            // Adds 1 for each append that returned an error. The child reports through its return
            // value, since a failed expectation there would not reach the parent process.
            failures +=
                store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)).has_value();
        }
        return failures == 0;
    }));
    EXPECT_EQ(CleanupHistoryStore(path).archive().entries.size(), 2u * entriesEach);
    ASSERT_EQ(early.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)), std::nullopt);
    EXPECT_EQ(CleanupHistoryStore(path).archive().entries.size(), 2u * entriesEach + 1);
}

TEST(CleanupHistoryStore, AFailedWriteKeepsADamagedFileWhereItWas) {
    TempDir dir;
    // One good entry and one bad one: the file counts as damaged, yet a single entry can be read
    // from it.
    const std::string damaged =
        R"({"entries":[{"id":"11111111-1111-4111-8111-111111111111","date":"2025-01-01T00:00:00Z",)"
        R"("trigger":"manual","bytesMovedToTrash":5,"deletedItems":[]},{"id":"nope"}]})";
    const std::string path = dir.writeFile("cleanup_history.json", damaged);
    CleanupHistoryStore store(path);
    {
        // The fault lasts until the end of this block, so the append further down can succeed.
        AtomicFile::ScopedWriteFault fullDisk(ENOSPC, 100);
        EXPECT_TRUE(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)));
    }
    // Nothing moved, nothing left over: the next start reads what it read before.
    EXPECT_EQ(AtomicFile::read(path), damaged);
    // The distance to the end iterator is the number of names in the folder, so a partly written
    // file would be counted too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // One entry read from the file plus the one whose write failed.
    EXPECT_EQ(store.archive().entries.size(), 2u);  // memory stays ahead of the file

    ASSERT_EQ(store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0)), std::nullopt);
    // The next successful write brings the failed entry along: one read, one held in memory and
    // one new make three.
    EXPECT_EQ(CleanupHistoryStore(path).archive().entries.size(), 3u);
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // Collects any name besides the history file, so the count below also rules out other
        // leftovers.
        if (entry.path() != fs::path(path)) {
            aside.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(
        fs::path(aside[0]).filename().string().starts_with("cleanup_history.json.damaged-"));
    EXPECT_EQ(AtomicFile::read(aside[0]), damaged);
}

TEST(CleanupHistoryStore, ALinkInPlaceOfTheFileIsReportedAndItsTargetNeverWritten) {
    TempDir dir;
    // The target holds a valid, empty history, so only the link itself can be the reason for the
    // refusal.
    const std::string target = dir.writeFile("elsewhere.json", R"({"entries":[]})");
    const std::string path = dir / "cleanup_history.json";
    fs::create_symlink(target, path);
    CleanupHistoryStore store(path);
    auto failure = store.append(UUID::random(), CleanupTrigger::manual, sampleReport(0));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("symbolic link"), std::string::npos) << *failure;
    // Writing a new file and renaming it over the path would turn the link into a regular file, so
    // the link has to be noticed before anything is replaced.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(AtomicFile::read(target), R"({"entries":[]})");
}
