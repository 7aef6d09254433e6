/*
 * Runs whole batches through FileDeleter on files in a temporary home and checks the report, the
 * progress events, the log and what is left on disk. The fixture starts from the live effects and
 * replaces the gate, the Full Disk Access question and the move with callbacks that read its own
 * sets, so a test fills the sets, builds a deleter from effects() and calls deleteItems. Moves
 * that are not told to fail go to a real Trash below the temporary data folder. Tests for
 * runtimes, devices, routes and the privileged helper replace one more effect each on their copy.
 * The small route classes write what they are asked into a vector that the test owns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stop_token>
#include <tuple>

#include "DeletionTestSupport.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Deletion/CleanFailureItem.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Deletion/RemovalRoute.hpp"
#include "core/Deletion/RemovalRun.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "platform/Trash/Trash.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using Event = DeletionProgressEvent;
using PathSet = FileDeleter::PathSet;

using vorlo::testing::readText;

// Gives the space a file takes on disk, not its length: st_blocks counts units of 512 bytes, so 16
// blocks read as 8192. A symbolic link is measured itself, not its target.
std::int64_t allocated(const std::string& path) {
    // The zeroed struct makes a path that lstat cannot read count as 0 bytes, since the call's
    // result is not looked at.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

// Every path the home trash holds, mapped to the "Path=" line of its record.
std::map<std::string, std::string> trashRecords(const std::string& trash) {
    // Keys are record names without their last extension, so "data.2.trashinfo" becomes "data.2"
    // and "Cache.db.trashinfo" becomes "Cache.db". Values are the raw text after "Path=", with no
    // percent-decoding, so the paths a test compares must not need escaping.
    std::map<std::string, std::string> records;
    std::error_code ec;
    // With the error code passed in, a missing info folder gives an empty loop, and so an empty
    // map, instead of an exception.
    for (const auto& entry : fs::directory_iterator(trash + "/info", ec)) {
        std::istringstream lines(readText(entry.path().string()));
        std::string line;
        while (std::getline(lines, line)) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test; the prefix is five characters long, hence substr(5).
            if (line.rfind("Path=", 0) == 0) {
                records[entry.path().stem().string()] = line.substr(5);
            }
        }
    }
    return records;
}

// A Mac-shaped home in a temporary folder, a private home trash, and a gate
// that answers from fixed lists.
class FileDeleterBatchTest : public ::testing::Test {
  protected:
    // The order of these members matters, as they are initialized in the order they are declared:
    // home needs dir, and homeEnv needs home. The trash path has to agree with dataEnv, because
    // the home trash is the "Trash" folder below XDG_DATA_HOME.
    testing::TempDir dir;
    std::string home = dir.makeDir("Users/ann");
    testing::ScopedEnv homeEnv{"HOME", home};
    testing::ScopedEnv dataEnv{"XDG_DATA_HOME", dir / "data"};
    std::string trash = dir / "data/Trash";

    // The gate callbacks look these four up by standardized path, so entries must be in
    // standardized form or they will not match.
    PathSet notOffered, protectedPaths, notAllowListed, contentsOnly;
    // These two are matched against the path exactly as the move effect receives it, without
    // standardizing.
    std::set<std::string> failWithPermission, failWithBusy;
    // Counts how often a run asks about Full Disk Access, so that a test can show that many
    // failures lead to one question.
    int fullDiskAccessQuestions = 0;
    bool fullDiskAccess = false;
    std::vector<Event> events;

    // The callbacks hold a pointer to the fixture and read its sets when they are called, so sets
    // changed after this returns still count. Each call returns a separate value, which a test may
    // alter further without touching another deleter.
    FileDeleter::Effects effects() {
        FileDeleter::Effects effects = Composition::liveDeleterEffects();
        effects.home = home;
        effects.gate.isOfferedForCleanup = [this](const std::string& path) {
            return notOffered.count(PathContainment::standardized(path)) == 0;
        };
        effects.gate.evaluate = [this](const std::string& path) {
            const std::string key = PathContainment::standardized(path);
            // Protection is checked first, so a path in both sets reads as protected, and a path
            // in neither is allowed.
            if (protectedPaths.count(key) > 0) {
                return DeletionSafetyDecision::protected_;
            }
            return notAllowListed.count(key) > 0 ? DeletionSafetyDecision::notAllowListed
                                                 : DeletionSafetyDecision::allowed;
        };
        effects.gate.shouldDeleteContentsOnly = [this](const std::string& path) {
            return contentsOnly.count(PathContainment::standardized(path)) > 0;
        };
        effects.fullDiskAccessGranted = [this] {
            ++fullDiskAccessQuestions;
            return fullDiskAccess;
        };
        // Root (which runs the tests in CI) may move any file whatever its
        // mode, so permission and busy failures come from a move effect that
        // fails for chosen paths with the error the system would give, and
        // moves everything else to the real Trash.
        effects.trash = [this](const std::string& path) -> std::optional<PlatformError> {
            // A chosen failure returns before the Trash is touched, so the file stays where it was
            // and the tests can check that it still exists.
            if (failWithPermission.count(path) > 0) {
                return PlatformError::posix(EACCES);
            }
            if (failWithBusy.count(path) > 0) {
                return PlatformError::posix(EBUSY);
            }
            // An empty optional means that the item moved. The Trash wraps its platform error in a
            // larger one, and only the inner error is handed on.
            TrashOutcome outcome = Trash::live().moveToTrash(path);
            return outcome ? std::nullopt : std::optional<PlatformError>(outcome.error().error);
        };
        return effects;
    }

    DeletionProgressCallback record() {
        return [this](const Event& event) { events.push_back(event); };
    }
};

// One batch of nine items covers the possible ends together, so the order of the report lists and
// of the events can be checked across them. Each list keeps the order of the input: deletedItems
// holds allowed, sameNameA, sameNameB and emptied at 0 to 3.
TEST_F(FileDeleterBatchTest, ABatchEndsEveryItemAsDeletedFailedOrSkipped) {
    const std::string allowed = dir.writeFile("Users/ann/Library/Caches/com.a/Cache.db", 4000);
    const std::string sameNameA = dir.writeFile("Users/ann/Library/Caches/com.b/data", "b");
    const std::string sameNameB = dir.writeFile("Users/ann/Library/Logs/com.c/data", "c");
    const std::string isProtected = dir.writeFile("Users/ann/Library/Keychains/k.db", 10);
    const std::string notListed = dir.writeFile("Users/ann/Documents/notes.txt", 10);
    const std::string refused = dir.writeFile("Users/ann/Library/Caches/com.mail/m", 10);
    // Nothing is created at this path, so its move finds no file.
    const std::string gone = home + "/Library/Caches/com.gone";
    const std::string denied = dir.writeFile("Users/ann/Library/Caches/com.locked/x", 10);
    const std::string emptied = dir.makeDir("Users/ann/Library/Caches/com.browser");
    const std::string child1 = dir.writeFile("Users/ann/Library/Caches/com.browser/one", 5000);
    const std::string child2 = dir.writeFile("Users/ann/Library/Caches/com.browser/two", 9000);
    const std::string busyChild = dir.writeFile("Users/ann/Library/Caches/com.browser/busy", 7);
    // The gate refuses this child, and the next file is hidden. Both stay in the folder, and
    // neither gets an entry among the failed or skipped items.
    const std::string keptChild = dir.writeFile("Users/ann/Library/Caches/com.browser/kept", 7);
    dir.writeFile("Users/ann/Library/Caches/com.browser/.hidden", 7);
    // The sizes must be taken before the batch runs, because afterwards the children are no longer
    // at these paths.
    const std::int64_t child1Size = allocated(child1);
    const std::int64_t child2Size = allocated(child2);

    protectedPaths = {isProtected};
    notAllowListed = {notListed};
    notOffered = {refused, keptChild};
    contentsOnly = {emptied};
    failWithPermission = {denied};
    failWithBusy = {busyChild};

    const std::vector<std::string> items = {allowed, sameNameA, sameNameB, isProtected, notListed,
                                            refused, gone,      denied,    emptied};
    FileDeleter deleter(effects());
    Log::Capture log;
    // The size map has no entry for the emptied folder or its children, so their figures come from
    // the disk. Where the map does have a size, that figure is reported as given.
    DeletionReport report = deleter.deleteItems(
        items, {{allowed, "Cache A"}, {emptied, "Browser"}},
        {{allowed, 4000}, {sameNameA, 1}, {sameNameB, 1}, {gone, 50}, {denied, 10}}, {}, record());

    // Deleted: three moves and the emptied folder (with the sum of its moved children).
    ASSERT_EQ(report.deletedItems.size(), 4u);
    EXPECT_EQ(report.deletedItems[0].path, allowed);
    EXPECT_EQ(report.deletedItems[0].displayName, "Cache A");
    EXPECT_EQ(report.deletedItems[1].displayName, std::nullopt);
    EXPECT_EQ(report.deletedItems[3].path, emptied);
    // Only the two children that moved count; the busy, refused and hidden ones add nothing.
    EXPECT_EQ(report.deletedItems[3].sizeBytes, child1Size + child2Size);
    EXPECT_TRUE(report.deletedItems[3].movedToTrash);
    // The records name what went: the children, not the folder that stays.
    ASSERT_EQ(report.deletedItems[3].movedEntries.size(), 2u);
    EXPECT_EQ(report.deletedItems[3].movedEntries[0].path, child1);
    EXPECT_EQ(report.deletedItems[3].movedEntries[0].sizeBytes, child1Size);
    EXPECT_EQ(report.deletedItems[3].movedEntries[1].path, child2);
    EXPECT_TRUE(report.deletedItems[0].movedEntries.empty());
    EXPECT_EQ(report.bytesMovedToTrash, 4000 + 1 + 1 + child1Size + child2Size);
    EXPECT_EQ(report.bytesRemovedDirectly, 0);
    // The emptied folder counts once, although two of its children moved: three files and one
    // folder make 4.
    EXPECT_EQ(report.movedToTrashCount(), 4);

    // Failed: the denied item (no Full Disk Access) and the busy child.
    ASSERT_EQ(report.failedItems.size(), 2u);
    EXPECT_EQ(report.failedItems[0].path, denied);
    // The move failed with EACCES while fullDiskAccess is false. With access granted, the same
    // error reads as unknown.
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::needsFullDiskAccess);
    EXPECT_EQ(report.failedItems[0].sizeBytes, 10);
    EXPECT_EQ(report.failedItems[1].path, busyChild);
    // The child has no entry in the name map, so its file name is used.
    EXPECT_EQ(report.failedItems[1].displayName, "busy");
    EXPECT_EQ(report.failedItems[1].reason, CleanFailureReason::inUse);
    EXPECT_EQ(report.failedItems[1].route, DeletionRoute::cache());

    // Skipped: protected (not shown), not allow-listed and refused (shown).
    ASSERT_EQ(report.skippedItems.size(), 3u);
    EXPECT_EQ(report.skippedItems[0].path, isProtected);
    EXPECT_EQ(report.skippedItems[0].reason, "Protected location — not eligible for deletion.");
    EXPECT_FALSE(report.skippedItems[0].isUserVisible);
    EXPECT_EQ(report.skippedItems[1].reason, "This file was skipped for safety");
    EXPECT_TRUE(report.skippedItems[1].isUserVisible);
    EXPECT_EQ(report.skippedItems[2].path, refused);
    EXPECT_TRUE(report.skippedItems[2].isUserVisible);
    // Two failures and two visible skips make 4; the protected item is left out because its skip
    // is not user visible.
    EXPECT_EQ(report.userVisibleFailures().size(), 4u);

    // The vanished item is only logged.
    EXPECT_TRUE(log.contains("Glimbrook: item already gone, skipping " + gone));
    EXPECT_TRUE(report.capacityBefore.has_value());
    EXPECT_TRUE(report.capacityAfter.has_value());

    // Items held back by the gate send no event at all, while the vanished and the denied item
    // start but do not finish. The emptied folder finishes with 0 because its bytes were already
    // sent child by child; adding up bytesMoved and itemFinished therefore gives the same total as
    // bytesMovedToTrash, with nothing counted twice.
    const std::vector<Event> expected = {
        Event::itemStarted("Cache A"),  Event::itemFinished(4000),
        Event::itemStarted("data"),     Event::itemFinished(1),
        Event::itemStarted("data"),     Event::itemFinished(1),
        Event::itemStarted("com.gone"), Event::itemStarted("x"),
        Event::itemStarted("Browser"),  Event::bytesMoved(child1Size),
        Event::bytesMoved(child2Size),  Event::itemFinished(0),
    };
    EXPECT_EQ(events, expected);

    // The Trash holds what moved, each record naming the original path; the
    // two items named "data" are both kept.
    const std::map<std::string, std::string> records = trashRecords(trash);
    const std::map<std::string, std::string> expectedRecords = {
        {"Cache.db", allowed}, {"data", sameNameA}, {"data.2", sameNameB},
        {"one", child1},       {"two", child2},
    };
    EXPECT_EQ(records, expectedRecords);
    EXPECT_EQ(readText(trash + "/files/data.2"), "c");
    EXPECT_TRUE(itemExists(isProtected) && itemExists(notListed) && itemExists(refused) &&
                itemExists(denied));
    EXPECT_TRUE(itemExists(busyChild) && itemExists(keptChild) && itemExists(emptied + "/.hidden"));
    EXPECT_EQ(fullDiskAccessQuestions, 1);
}

// What a record kept while the clean runs hears: each hand-over before its
// item moves (still on disk then), and each item that went after it is gone;
// a refused or vanished item gets no "moved", and a folder's entries name it.
TEST_F(FileDeleterBatchTest, EveryHandOverIsNoticedBeforeItsMoveAndWhatWentAfter) {
    const std::string allowed = dir.writeFile("Users/ann/Library/Caches/com.a/Cache.db", 40);
    const std::string denied = dir.writeFile("Users/ann/Library/Caches/com.locked/x", 10);
    const std::string gone = home + "/Library/Caches/com.gone";
    const std::string emptied = dir.makeDir("Users/ann/Library/Caches/com.browser");
    const std::string child = dir.writeFile("Users/ann/Library/Caches/com.browser/one", 50);
    const std::string busyChild = dir.writeFile("Users/ann/Library/Caches/com.browser/busy", 7);
    contentsOnly = {emptied};
    failWithPermission = {denied};
    failWithBusy = {busyChild};
    // One notice as it looked when it arrived. onDisk has to be sampled inside the callback, since
    // after the batch it could no longer tell a notice sent before the move from one sent after
    // it.
    struct Heard {
        RemovalNotice::Kind kind;
        std::vector<std::string> paths;
        std::optional<std::string> folder;
        bool onDisk;
    };
    std::vector<Heard> heard;
    const RemovalNoticeCallback listen = [&](const RemovalNotice& notice) {
        // An ASSERT here leaves only the callback, not the test. It guards the access to items[0],
        // and the missing entry then shows in the count checked after the run.
        ASSERT_EQ(notice.items.size(), 1u);
        const RemovedPath& item = notice.items[0];
        heard.push_back({notice.kind, {item.path}, item.folder, fs::exists(item.path)});
    };
    FileDeleter deleter(effects());
    deleter.deleteItems({allowed, denied, gone, emptied}, {{allowed, "Cache A"}},
                        {{allowed, 40}, {gone, 5}}, {}, {}, {}, listen);

    using Kind = RemovalNotice::Kind;
    ASSERT_EQ(heard.size(), 7u);
    // Four items give seven notices: two for the allowed file, one each for the denied and the
    // vanished one, one for the busy child and two for the child that moved. The vanished path is
    // announced as moving although it is not on disk, so a "moving" notice does not prove that the
    // file exists. The emptied folder gets no notice of its own.
    const std::vector<std::tuple<Kind, std::string, bool>> expected = {
        {Kind::moving, allowed, true},   {Kind::moved, allowed, false},
        {Kind::moving, denied, true},    {Kind::moving, gone, false},
        {Kind::moving, busyChild, true}, {Kind::moving, child, true},
        {Kind::moved, child, false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].kind, std::get<0>(expected[i]));
        EXPECT_EQ(heard[i].paths, std::vector<std::string>{std::get<1>(expected[i])});
        EXPECT_EQ(heard[i].onDisk, std::get<2>(expected[i]));
        // Entries 0 to 3 are items of the batch itself and have no folder; entries 4 to 6 are
        // children and name the folder they came from.
        EXPECT_EQ(heard[i].folder, i >= 4 ? std::optional<std::string>(emptied) : std::nullopt);
    }
}
TEST_F(FileDeleterBatchTest, PermissionFailuresAskForAccessOnceAndReadAsUnknownWhenGranted) {
    // With access granted, a permission error can't be blamed on missing access, so the reason
    // expected below is unknown instead of needsFullDiskAccess.
    fullDiskAccess = true;
    std::vector<std::string> items;
    for (int i = 0; i < 10; ++i) {
        items.push_back(dir.writeFile("Users/ann/Library/Caches/locked" + std::to_string(i), 1));
        failWithPermission.insert(items.back());
    }
    DeletionReport report = FileDeleter(effects()).deleteItems(items, {}, {}, {});
    ASSERT_EQ(report.failedItems.size(), 10u);
    for (const auto& failed : report.failedItems) {
        EXPECT_EQ(failed.reason, CleanFailureReason::unknown);
    }
    // Ten failures, one question: the answer is reused for the rest of the batch.
    EXPECT_EQ(fullDiskAccessQuestions, 1);
}

TEST_F(FileDeleterBatchTest, ABrokenTrashFailsEachItemWithTheTrashAsItsCause) {
    // A file stands where the Trash folder belongs.
    ASSERT_EQ(dir.writeFile("data/Trash", 1), trash);
    // Both files lie where the gate allows them and are in no failure set, so the real Trash is
    // what refuses them.
    const std::string a = dir.writeFile("Users/ann/Library/Caches/a", 1);
    const std::string b = dir.writeFile("Users/ann/Library/Caches/b", 1);
    const FileDeleter deleter(effects());
    DeletionReport report = deleter.deleteItems({a, b}, {}, {}, {});
    ASSERT_EQ(report.failedItems.size(), 2u);
    for (const auto& failed : report.failedItems) {
        EXPECT_EQ(failed.reason, CleanFailureReason::unknown);
        EXPECT_EQ(failed.cause, "The Trash folder can't be used (Not a directory)");
        // The cause must survive the conversion from the report's entry to a CleanFailureItem.
        EXPECT_EQ(CleanFailureItem(failed).cause, failed.cause);
    }
    EXPECT_TRUE(itemExists(a));
    EXPECT_TRUE(itemExists(b));

    // A retry meets the same cause and says so again.
    const RetryOutcome again =
        deleter.retryDeleteItem(a, std::nullopt, 1, DeletionRoute::cache(), std::nullopt);
    // The failed batch left the file in place, so the retry has something to move and meets the
    // broken Trash itself instead of finding the item gone.
    EXPECT_EQ(again.kind, RetryOutcome::Kind::stillFailed);
    EXPECT_EQ(again.reason, CleanFailureReason::unknown);
    EXPECT_EQ(again.cause, "The Trash folder can't be used (Not a directory)");
}

TEST_F(FileDeleterBatchTest, AStopRequestEndsTheBatchAfterTheItemInHand) {
    const std::string first = dir.writeFile("Users/ann/Library/Caches/first", 3);
    const std::string second = dir.writeFile("Users/ann/Library/Caches/second", 3);
    const std::string third = dir.writeFile("Users/ann/Library/Caches/third", 3);
    std::stop_source stop;
    // The app goes away while the first item moves.
    auto progress = [&](const DeletionProgressEvent& event) {
        // The first event is the start of the first item, so the stop is requested before that
        // item has moved. It is still finished, which shows that the stop is heeded between items.
        // Later events ask again without effect.
        events.push_back(event);
        stop.request_stop();
    };
    DeletionReport report = FileDeleter(effects()).deleteItems({first, second, third}, {}, {}, {},
                                                               progress, stop.get_token());
    // The second and third file are in neither the deleted nor the failed list: items that were
    // not reached are left out, not reported as failures.
    ASSERT_EQ(report.deletedItems.size(), 1u);
    EXPECT_EQ(report.deletedItems[0].path, first);
    EXPECT_FALSE(itemExists(first));
    EXPECT_TRUE(itemExists(second) && itemExists(third));
    EXPECT_TRUE(report.failedItems.empty());
}

TEST_F(FileDeleterBatchTest, AnEmptyBatchReadsCapacitiesAndSendsNothing) {
    DeletionReport report = FileDeleter(effects()).deleteItems({}, {}, {}, {}, record());
    EXPECT_EQ(report.bytesMovedToTrash + report.bytesRemovedDirectly, 0);
    EXPECT_TRUE(report.deletedItems.empty() && report.failedItems.empty() &&
                report.skippedItems.empty());
    // Both capacities are read even when there is nothing to delete, so a reader of the report
    // need not treat an empty batch as a special case.
    EXPECT_TRUE(report.capacityBefore && report.capacityAfter);
    EXPECT_TRUE(events.empty());
}

TEST_F(FileDeleterBatchTest, LooksUpByTheStandardizedPathButRecordsThePathAsGiven) {
    const std::string file = dir.writeFile("Users/ann/Library/Caches/com.x/blob", 3);
    // The same file as above, written with "/./" and a trailing slash. The two maps are keyed by
    // the clean form, so name and size are found only if the deleter standardizes the path before
    // it looks them up.
    const std::string given = home + "/Library/Caches/./com.x/blob/";
    DeletionReport report =
        FileDeleter(effects()).deleteItems({given}, {{file, "Blob"}}, {{file, 77}}, {}, record());
    ASSERT_EQ(report.deletedItems.size(), 1u);
    EXPECT_EQ(report.deletedItems[0].path, given);
    // The size is the 77 from the map, not the 3 bytes on disk, which proves that the lookup
    // succeeded.
    EXPECT_EQ(report.deletedItems[0].sizeBytes, 77);
    EXPECT_EQ(report.deletedItems[0].displayName, "Blob");
    EXPECT_FALSE(itemExists(file));
}

TEST_F(FileDeleterBatchTest, ContentsOnlyFoldersWithNothingToMoveGetNoRecord) {
    const std::string refusedAll = dir.makeDir("Users/ann/Library/Caches/com.r");
    const std::string child = dir.writeFile("Users/ann/Library/Caches/com.r/c", 3);
    const std::string empty = dir.makeDir("Users/ann/Library/Caches/com.empty");
    // This folder is not created, so listing its contents fails.
    const std::string unlistable = home + "/Library/Caches/com.missing";
    contentsOnly = {refusedAll, empty, unlistable};
    notOffered = {child};
    // The 12 bytes listed for the missing folder must not turn up anywhere, as nothing was moved
    // for it.
    DeletionReport report = FileDeleter(effects()).deleteItems({refusedAll, empty, unlistable}, {},
                                                               {{unlistable, 12}}, {}, record());
    EXPECT_TRUE(report.deletedItems.empty());
    // A folder that cannot be listed is handled like a failed move: this one is
    // gone, so it is only logged.
    EXPECT_TRUE(report.failedItems.empty());
    // Each folder is announced but none finishes, so a listener can't count on an itemFinished for
    // every itemStarted.
    EXPECT_EQ(events,
              (std::vector<Event>{Event::itemStarted("com.r"), Event::itemStarted("com.empty"),
                                  Event::itemStarted("com.missing")}));
    EXPECT_TRUE(itemExists(child));
}

TEST_F(FileDeleterBatchTest, AgentFoldersMustPassTheirOwnBoundary) {
    // Allowed by the gate, but a Cursor project folder that the leftover
    // policy does not whitelist, and a worktree that is not a registered,
    // orphaned git worktree.
    const std::string cursor = dir.makeDir("Users/ann/.cursor/projects/Users-ann-real-project");
    const std::string worktree = dir.makeDir("Users/ann/.cursor/worktrees/app/feature");
    DeletionReport report = FileDeleter(effects()).deleteItems({cursor, worktree}, {}, {}, {});
    // The fixture's sets are empty here, so its gate allows both folders and the skips can only
    // come from a further check on agent folders.
    ASSERT_EQ(report.skippedItems.size(), 2u);
    EXPECT_EQ(report.skippedItems[0].reason, "This file was skipped for safety");
    EXPECT_TRUE(report.skippedItems[1].isUserVisible);
    EXPECT_TRUE(itemExists(cursor) && itemExists(worktree));
}

TEST_F(FileDeleterBatchTest, SimulatorRuntimesAreCreditedByHowTheirSpaceSettled) {
    using Gain = VolumeCapacityReader::SettledGain;
    // One outcome of the remover, the bytes the report should credit for it, and the kept download
    // it should list, if there is one.
    struct Case {
        SimulatorRuntimeRemoval removal;
        std::int64_t credited;
        std::optional<KeptRuntimeDownload> kept;
    };
    const std::int64_t listed = 5'000'000'000;
    // A measured gain decides the credit by itself: 3'000'000'000 in the fourth case, although a
    // download was kept, and 0 below the noise floor. With an unknown gain the listed
    // 5'000'000'000 is credited only if no download was kept and the last argument is false;
    // otherwise the credit is 0, as in the second and third case. A download of unknown state, as
    // in the last case, is not listed as kept.
    const Case cases[] = {
        {SimulatorRuntimeRemoval::removed(Gain::unknown(), RuntimeDownloadAfterRemoval::notKept(),
                                          false),
         listed, std::nullopt},
        {SimulatorRuntimeRemoval::removed(Gain::unknown(), RuntimeDownloadAfterRemoval::notKept(),
                                          true),
         0, std::nullopt},
        {SimulatorRuntimeRemoval::removed(Gain::unknown(),
                                          RuntimeDownloadAfterRemoval::kept(4'000'000'000), false),
         0, KeptRuntimeDownload{"iOS 17.2", 4'000'000'000}},
        {SimulatorRuntimeRemoval::removed(Gain::gained(3'000'000'000),
                                          RuntimeDownloadAfterRemoval::kept(std::nullopt), true),
         3'000'000'000, KeptRuntimeDownload{"iOS 17.2", std::nullopt}},
        {SimulatorRuntimeRemoval::removed(Gain::belowNoiseFloor(),
                                          RuntimeDownloadAfterRemoval::unknown(), false),
         0, std::nullopt},
    };
    const std::string path = home + "/Library/Developer/CoreSimulator/Images/runtime";
    for (const Case& c : cases) {
        FileDeleter::Effects fx = effects();
        std::vector<std::string> asked;
        // The callback refers to this round's asked and c, which is sound because the deleter runs
        // and ends within the same round.
        fx.simulatorRuntimeRemover = [&](const std::string& id, std::stop_token) {
            asked.push_back(id);
            return c.removal;
        };
        // The gate is not asked for runtimes: refuse everything to show it.
        fx.gate.isOfferedForCleanup = [](const std::string&) { return false; };
        events.clear();
        DeletionReport report = FileDeleter(fx).deleteItems(
            {path}, {{path, "iOS 17.2"}}, {{path, listed}}, {{path, "RUNTIME-ID"}}, record());
        // The remover is given the identifier from the fourth argument, not the path. That map is
        // also what marks the item as a runtime.
        EXPECT_EQ(asked, std::vector<std::string>{"RUNTIME-ID"});
        ASSERT_EQ(report.deletedItems.size(), 1u);
        EXPECT_FALSE(report.deletedItems[0].movedToTrash);
        // A runtime is removed by a tool and does not pass through the Trash, so its bytes count
        // as removed directly and the Trash count stays 0.
        EXPECT_EQ(report.bytesRemovedDirectly, c.credited);
        EXPECT_EQ(report.movedToTrashCount(), 0);
        EXPECT_EQ(report.keptRuntimeDownloads, c.kept ? std::vector<KeptRuntimeDownload>{*c.kept}
                                                      : std::vector<KeptRuntimeDownload>{});
        EXPECT_EQ(events, (std::vector<Event>{Event::itemStarted("iOS 17.2"),
                                              Event::itemFinished(c.credited)}));
    }
}

TEST_F(FileDeleterBatchTest, RefusedAndFailedRuntimesAreSkippedOrFailedWithLogLines) {
    const std::string refusedPath = home + "/rt/refused";
    const std::string failedPath = home + "/rt/failed";
    FileDeleter::Effects fx = effects();
    // The two outcomes must end differently: a refusal becomes a visible skip with the general
    // safety text, a failure becomes a failed item with reason unknown. The details "held by
    // download" and "exit 3" are checked in the log.
    fx.simulatorRuntimeRemover = [](const std::string& id, std::stop_token) {
        return id == "R1" ? SimulatorRuntimeRemoval::refused("held by download")
                          : SimulatorRuntimeRemoval::failed("exit 3");
    };
    Log::Capture log;
    DeletionReport report =
        FileDeleter(fx).deleteItems({refusedPath, failedPath}, {}, {{failedPath, 900}},
                                    {{refusedPath, "R1"}, {failedPath, "R2"}}, record());
    ASSERT_EQ(report.skippedItems.size(), 1u);
    EXPECT_EQ(report.skippedItems[0].reason, "This file was skipped for safety");
    EXPECT_TRUE(report.skippedItems[0].isUserVisible);
    ASSERT_EQ(report.failedItems.size(), 1u);
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::unknown);
    EXPECT_EQ(report.failedItems[0].sizeBytes, 900);
    EXPECT_TRUE(log.contains("Skipped simulator runtime R1: held by download"));
    EXPECT_TRUE(log.contains("Glimbrook: failed to delete simulator runtime R2 — exit 3"));
}

TEST_F(FileDeleterBatchTest, SimulatorDevicesAreRemovedByTheToolWithTheirMeasuredSize) {
    const std::string devices = "Users/ann/Library/Developer/CoreSimulator/Devices/";
    const std::string removed =
        dir.writeFile(devices + "0D6F0E5B-2E0C-4C39-9B0B-6A0B1C2D3E4F/data/x", 8192);
    const std::string failing =
        dir.writeFile(devices + "A1B2C3D4-0000-4000-8000-123456789ABC/data/y", 8192);
    // Two steps up lead from ".../<device>/data/x" to ".../<device>", the folder that is handed to
    // the deleter.
    const std::string removedFolder = fs::path(removed).parent_path().parent_path().string();
    const std::string failingFolder = fs::path(failing).parent_path().parent_path().string();
    FileDeleter::Effects fx = effects();
    std::vector<std::pair<std::string, std::string>> asked;
    // No identifiers are passed to deleteItems, so the udid that arrives here has been taken from
    // the folder's path.
    fx.simulatorDeviceRemover = [&](const std::string& udid, const std::string& folder) {
        asked.emplace_back(udid, folder);
        return udid == "0D6F0E5B-2E0C-4C39-9B0B-6A0B1C2D3E4F"
                   ? SimulatorDeviceRemoval::removed()
                   : SimulatorDeviceRemoval::failed(CleanFailureReason::simulatorToolsMissing,
                                                    "could not launch simctl");
    };
    Log::Capture log;
    DeletionReport report = FileDeleter(fx).deleteItems({removedFolder, failingFolder}, {}, {}, {});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].first, "A1B2C3D4-0000-4000-8000-123456789ABC");
    ASSERT_EQ(report.deletedItems.size(), 1u);
    EXPECT_FALSE(report.deletedItems[0].movedToTrash);
    // No sizes are passed in, so the deleter measures the folder. The check is a lower bound
    // because the space taken on disk can be more than the 8192 bytes written.
    EXPECT_GE(report.bytesRemovedDirectly, 8192);
    ASSERT_EQ(report.failedItems.size(), 1u);
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::simulatorToolsMissing);
    EXPECT_GE(report.failedItems[0].sizeBytes, 8192);
    EXPECT_TRUE(
        log.contains("simctl could not delete simulator "
                     "A1B2C3D4-0000-4000-8000-123456789ABC: could not launch simctl"));
    // The tool deletes them: nothing went to the Trash.
    EXPECT_TRUE(itemExists(removed));
}

// A route that claims the items whose name starts with its prefix, records
// what it is asked, and reports each item it removes as deleted.
class RecordingRoute final : public RemovalRoute {
  public:
    // The route keeps a reference to the vector, so the test's vector has to outlive the route.
    // The reference is also what lets the const methods below add to it.
    RecordingRoute(Stage stage, std::string prefix, std::vector<std::string>& calls)
        : stage_(stage), prefix_(std::move(prefix)), calls_(calls) {}
    Stage stage() const override { return stage_; }
    bool claims(const RemovalItem& item, const RemovalRun&) const override {
        // True when the file name starts with the prefix, so "early-a" is claimed by a route for
        // "early" and by one for "ear".
        return fs::path(item.path).filename().string().rfind(prefix_, 0) == 0;
    }
    void remove(const RemovalItem& item, RemovalRun& run) const override {
        calls_.push_back(prefix_ + " removes " + item.name + " (" + std::to_string(item.size) +
                         ")");
        // Only the report is changed; the file itself stays on disk. The final false marks the
        // item as not moved to the Trash.
        run.deletedItems.emplace_back(item.path, item.size, item.mappedName, false);
    }
    void finish(RemovalRun&) const override { calls_.push_back(prefix_ + " finishes"); }

  private:
    Stage stage_;
    std::string prefix_;
    std::vector<std::string>& calls_;
};

TEST_F(FileDeleterBatchTest, ListedRoutesAreAskedInOrderAroundTheGateBeforeTheTrash) {
    using Stage = RemovalRoute::Stage;
    const std::string early = dir.writeFile("Users/ann/Library/Caches/early-a", 10);
    const std::string refused = dir.writeFile("Users/ann/Library/Caches/late-refused", 10);
    const std::string late = dir.writeFile("Users/ann/Library/Caches/late-b", 10);
    const std::string plain = dir.writeFile("Users/ann/Library/Caches/plain", 10);
    // Both paths are protected, but only the late one is held back: the early one is taken by a
    // route that runs before the gate is asked.
    protectedPaths = {PathContainment::standardized(early), PathContainment::standardized(refused)};
    std::vector<std::string> calls;
    FileDeleter::Effects fx = effects();
    // The first claiming route takes the item: "early" twice shows the order.
    fx.routes = {std::make_shared<RecordingRoute>(Stage::beforeGate, "early", calls),
                 std::make_shared<RecordingRoute>(Stage::afterGate, "late", calls),
                 std::make_shared<RecordingRoute>(Stage::beforeGate, "ear", calls)};
    DeletionReport report = FileDeleter(fx).deleteItems(
        {early, refused, late, plain}, {}, {{PathContainment::standardized(late), 7}}, {});
    // "early" and "ear" both match early-a, and the one listed first takes it, with size 0 because
    // the size map has no entry for it. The finishes follow the order of the list, not the stages,
    // and "ear" finishes although it removed nothing.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"early removes early-a (0)", "late removes late-b (7)",
                                        "early finishes", "late finishes", "ear finishes"}));
    // The gate keeps back what only an after-gate route would have taken;
    // an item no route claims goes to the Trash.
    ASSERT_EQ(report.skippedItems.size(), 1u);
    EXPECT_EQ(report.skippedItems[0].path, refused);
    ASSERT_EQ(report.deletedItems.size(), 3u);
    // Entry 2 is the plain file, after early-a and late-b, which their routes reported as not
    // moved to the Trash.
    EXPECT_TRUE(report.deletedItems[2].movedToTrash);
    EXPECT_TRUE(itemExists(early));
    EXPECT_FALSE(itemExists(plain));

    // A stopped run removes nothing more and finishes no route.
    calls.clear();
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the run begins, so not even the first item is taken up.
    FileDeleter(fx).deleteItems({late}, {}, {}, {}, {}, stop.get_token());
    EXPECT_TRUE(calls.empty());
}

// A route after the Trash that notes each item it is asked about with the
// reason of the run's last failure, and holds nothing.
class RefusalRoute final : public RemovalRoute {
  public:
    explicit RefusalRoute(std::vector<std::string>& calls) : calls_(calls) {}
    Stage stage() const override { return Stage::afterTrash; }
    // Claims whatever it is asked about, so the recorded calls show exactly which items the run
    // offers to this stage.
    bool claims(const RemovalItem&, const RemovalRun&) const override { return true; }
    void remove(const RemovalItem& item, RemovalRun& run) const override {
        // Reads the last failure already in the run. "no failure" in the recorded text would mean
        // that the route was asked before the failure was recorded.
        const std::string reason = run.failedItems.empty()
                                       ? "no failure"
                                       : std::string(rawValue(run.failedItems.back().reason));
        calls_.push_back(item.name + " (" + std::to_string(item.size) + ") " + reason);
    }

  private:
    std::vector<std::string>& calls_;
};

// Only a move the Trash refused, once its failure is recorded, reaches the
// routes after the Trash; a moved item and one already gone do not.
TEST_F(FileDeleterBatchTest, RoutesAfterTheTrashHearOnlyOfRecordedFailures) {
    const std::string busy = dir.writeFile("Users/ann/Library/Caches/busy", 10);
    const std::string moved = dir.writeFile("Users/ann/Library/Caches/moved", 10);
    const std::string gone = home + "/Library/Caches/gone";
    failWithBusy = {busy};
    std::vector<std::string> calls;
    FileDeleter::Effects fx = effects();
    fx.routes = {std::make_shared<RefusalRoute>(calls)};
    DeletionReport report = FileDeleter(fx).deleteItems(
        {busy, moved, gone}, {}, {{PathContainment::standardized(busy), 7}}, {});
    // The single entry carries the size 7 from the map and the reason for EBUSY. The moved and the
    // vanished file would have added entries of their own, had the route been asked about them.
    EXPECT_EQ(calls, std::vector<std::string>{"busy (7) inUse"});
    ASSERT_EQ(report.failedItems.size(), 1u);
    EXPECT_EQ(report.deletedItems.size(), 1u);
    EXPECT_FALSE(itemExists(moved));
}

TEST_F(FileDeleterBatchTest, InstallerLeftoversGoToTheHelperInOneRequest) {
    // The system root is shared state outside the fixture, so it is set before the deleter is used
    // and reset at the end of the test. The leftover folder created next lies below this root.
    Locations::setSystemRoot(dir / "root");
    const std::string root = dir.makeDir("root/System/Volumes/Data/macOS Install Data");
    const std::string a = dir.writeFile("root/System/Volumes/Data/macOS Install Data/A", 10);
    const std::string b = dir.writeFile("root/System/Volumes/Data/macOS Install Data/B", 10);
    const std::string locked = root + "/Locked Files";

    FileDeleter::Effects fx = effects();
    std::vector<std::vector<std::string>> requests;
    // Plays a helper that moves the first path and fails the second, so it needs a request with at
    // least two paths. The code 16 given for the second path should come back as the reason inUse.
    fx.privilegedMover = [&](const std::vector<std::string>& paths) {
        requests.push_back(paths);
        PrivilegedMoveResult result;
        result.moved = {paths[0]};
        result.failed = {paths[1]};
        result.ownershipIncomplete = {paths[0]};
        result.failureCodes = {{paths[1], 16}};
        return result;
    };
    bool rule = false;
    // The rule refers to the local flag, so changing the flag later affects the same effects
    // without building them again.
    fx.installLeftoverRule = [&rule] { return rule; };

    DeletionReport refused = FileDeleter(fx).deleteItems({a, b}, {}, {}, {}, record());
    // While the rule says no, the helper is not called at all, and both leftovers become visible
    // skips without any event.
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(refused.skippedItems.size(), 2u);
    EXPECT_TRUE(refused.skippedItems[0].isUserVisible);
    EXPECT_TRUE(events.empty());

    rule = true;
    DeletionReport moved = FileDeleter(fx).deleteItems({a, locked, b}, {{a, "Leftover A"}},
                                                       {{a, 100}, {b, 200}}, {}, record());
    ASSERT_EQ(requests.size(), 1u);
    // The leftovers are collected during the loop and sent together, in batch order, even though
    // another item stood between them.
    EXPECT_EQ(requests[0], (std::vector<std::string>{a, b}));
    ASSERT_EQ(moved.deletedItems.size(), 1u);
    EXPECT_EQ(moved.deletedItems[0].displayName, "Leftover A");
    // Only the moved path counts: 100 for a, while the 200 of b appear with its failure.
    EXPECT_EQ(moved.bytesMovedToTrash, 100);
    // A path can be moved and still carry an ownership warning, so a is in this list as well as
    // among the deleted items.
    EXPECT_EQ(moved.ownershipWarningPaths, std::vector<std::string>{a});
    ASSERT_EQ(moved.failedItems.size(), 1u);
    EXPECT_EQ(moved.failedItems[0].reason, CleanFailureReason::inUse);
    EXPECT_EQ(moved.failedItems[0].sizeBytes, 200);
    // "Locked Files" is no entry of the leftovers: it takes the ordinary road
    // (and is gone). The leftovers announce themselves once, after the loop.
    EXPECT_EQ(events,
              (std::vector<Event>{Event::itemStarted("Locked Files"),
                                  Event::itemStarted("Leftover A"), Event::itemFinished(100)}));
    // Puts the shared system root back, so that later tests in the same process do not resolve
    // paths below this temporary folder.
    Locations::resetForTesting();
}

TEST_F(FileDeleterBatchTest, TheLiveDeleterAsksTheDeletionGate) {
    const std::string document = dir.writeFile("Users/ann/Documents/letter.txt", 10);
    // Uses the effects of the live services instead of the fixture's, so the answer comes from the
    // real gate and not from the sets.
    const auto services = Composition::CoreServices::live();
    // Checks the premise first: if the gate allowed the document, the skip expected below would
    // prove nothing about whether the deleter asks it.
    ASSERT_NE(services.gate->evaluate(document), DeletionSafetyDecision::allowed);
    DeletionReport report =
        FileDeleter(services.deleterEffects()).deleteItems({document}, {}, {}, {}, record());
    ASSERT_EQ(report.skippedItems.size(), 1u);
    EXPECT_EQ(report.skippedItems[0].reason, "This file was skipped for safety");
    EXPECT_TRUE(report.deletedItems.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(itemExists(document));
}

}  // namespace
}  // namespace vorlo
