/*
 * Drives deleteUserSelectedFiles and retryDeleteItem on real files in a temporary home, with
 * eligibility, move errors and the helper's answer scripted by the fixture. A picked path is
 * skipped unless a rule admits it, then moved to a private Trash. If the move fails, the error
 * becomes a reason, and a path the caller allowed may go to the helper, whose answer is folded
 * into the report. The fixture's lists are read when an effect is called, so a test may change
 * them after building a FileDeleter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DeletionTestSupport.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Trash/Trash.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using Event = DeletionProgressEvent;
using PathSet = FileDeleter::PathSet;

// Picked files in a fixture home. The screens' eligibility rules answer from
// fixed lists; moves go to a private Trash unless a path is set to fail.
class UserSelectedTest : public ::testing::Test {
  protected:
    // Declared first because home and the data folder below are built from it, and members are
    // constructed in this order.
    testing::TempDir dir;
    std::string home = dir.makeDir("Users/ann");
    testing::ScopedEnv homeEnv{"HOME", home};
    // The desktop Trash lies under XDG_DATA_HOME, so real moves made by these tests end up in the
    // temporary folder.
    testing::ScopedEnv dataEnv{"XDG_DATA_HOME", dir / "data"};

    PathSet largeFiles, aiModels, uninstallable, commandLineTools;
    // Maps a path to the errno its move to the Trash reports. The lookup takes the path as
    // spelled, while the lists above are asked for the standardized path.
    std::map<std::string, int> failWith;
    std::vector<std::vector<std::string>> helperRequests;
    PrivilegedMoveResult helperAnswer;
    // While false, helperAnswer is ignored and the request is answered as if no helper were
    // installed.
    bool helperAnswers = false;
    std::vector<Event> events;

    FileDeleter::Effects effects() {
        // Starts from the live effects and replaces some of them, so whatever is not set below
        // keeps its live behaviour.
        FileDeleter::Effects fx = Composition::liveDeleterEffects();
        fx.home = home;
        // The lambda returned keeps a reference to the set, which holds because the sets are
        // fields of the fixture and outlive the call.
        auto member = [](const PathSet& set) {
            return [&set](const std::string& path) {
                return set.count(PathContainment::standardized(path)) > 0;
            };
        };
        fx.userSelected.largeFileEligible =
            [this, member](const std::string& path, const std::string& h, const std::string&) {
                EXPECT_EQ(h, home);
                return member(largeFiles)(path);
            };
        fx.userSelected.aiModelEligible = [this, member](
                                              const std::string& path, const std::string&,
                                              const FileDeleter::Environment&, std::int64_t floor) {
            // 100 times 1024 times 1024 bytes, the floor handed to the AI rule.
            EXPECT_EQ(floor, 104'857'600);
            return member(aiModels)(path);
        };
        fx.userSelected.uninstallEligible = [this, member](const std::string& path,
                                                           const std::string&) {
            return member(uninstallable)(path);
        };
        fx.userSelected.commandLineToolPaths = [this](const std::string&) {
            return commandLineTools;
        };
        // A bundle counts as real once it has an Info.plist, which is why the tests write that
        // file and not just the folder.
        fx.appBundles.isRealAppBundle = [](const std::string& bundle) {
            return itemExists(bundle + "/Contents/Info.plist");
        };
        fx.appBundles.appFolderRoots = [this](const std::string&) {
            return std::vector<std::string>{dir / "Applications", home + "/Applications",
                                            dir / "Other/Applications"};
        };
        fx.appBundles.folderDepth = [](const std::string& bundle,
                                       const std::vector<std::string>& roots,
                                       const std::string&) -> std::optional<int> {
            for (const std::string& root : roots) {
                if (PathContainment::isInside(bundle, root)) {
                    return 1;
                }
            }
            return std::nullopt;
        };
        // The other volume of this fixture is the folder "Other".
        fx.appBundles.isOnHomeVolume = [this](const std::string& path, const std::string&) {
            return !PathContainment::isSameOrInside(path, dir / "Other");
        };
        fx.appBundles.builtInRoots = [this](const std::string&) {
            return std::vector<std::string>{dir / "Applications", home + "/Applications"};
        };
        fx.appBundles.reachDepth = [](const std::string& bundle,
                                      const std::vector<std::string>& roots) -> std::optional<int> {
            for (const std::string& root : roots) {
                if (PathContainment::isInside(bundle, root)) {
                    return 1;
                }
            }
            return std::nullopt;
        };
        fx.fullDiskAccessGranted = [] { return false; };
        // An error set for the path returns before anything is moved, so the file stays on disk.
        // No value means the move succeeded.
        fx.trash = [this](const std::string& path) -> std::optional<PlatformError> {
            if (auto found = failWith.find(path); found != failWith.end()) {
                return PlatformError::posix(found->second);
            }
            TrashOutcome outcome = Trash::live().moveToTrash(path);
            return outcome ? std::nullopt : std::optional<PlatformError>(outcome.error().error);
        };
        fx.privilegedMover = [this](const std::vector<std::string>& paths) {
            helperRequests.push_back(paths);
            return helperAnswers ? helperAnswer : PrivilegedMover::helperNotInstalled(paths);
        };
        return fx;
    }

    DeletionProgressCallback record() {
        return [this](const Event& event) { events.push_back(event); };
    }
};

TEST_F(UserSelectedTest, EachPickedItemIsJudgedByTheRuleOfItsScreen) {
    const std::string outside = dir.writeFile("Users/ann/Documents/tax.pdf", 10);
    const std::string large = dir.writeFile("Users/ann/Movies/big.mov", 3000);
    const std::string model = dir.writeFile("Users/ann/models/m.gguf", 10);
    const std::string modelAsLarge = dir.writeFile("Users/ann/models/n.gguf", 10);
    const std::string looseWeight = dir.writeFile("Users/ann/Downloads/w.safetensors", 10);
    const std::string tool = dir.makeDir("Users/ann/.tool");
    // modelAsLarge passes the large file rule, but the call below lists it as an AI model and
    // aiModels does not hold it. It must be skipped, with no falling back on the other rule.
    largeFiles = {large, modelAsLarge};
    aiModels = {model, looseWeight};
    commandLineTools = {tool};

    // After the paths come names, expected sizes, the paths listed as AI models, those the helper
    // may be given, the chosen bundles and the progress callback.
    DeletionReport report = FileDeleter(effects()).deleteUserSelectedFiles(
        {outside, large, model, modelAsLarge, looseWeight, tool}, {{large, "Big"}}, {{model, 10}},
        {model, modelAsLarge}, {}, {}, record());

    // Not eligible anywhere; and an AI model item judged by the AI rule alone.
    ASSERT_EQ(report.skippedItems.size(), 2u);
    EXPECT_EQ(report.skippedItems[0].path, outside);
    EXPECT_EQ(report.skippedItems[0].reason, "This file was skipped for safety");
    // The first flag says the path was listed as an AI model, the second that the helper may be
    // given it.
    EXPECT_EQ(report.skippedItems[0].route, DeletionRoute::userSelected(false, false));
    EXPECT_EQ(report.skippedItems[1].path, modelAsLarge);
    EXPECT_EQ(report.skippedItems[1].route, DeletionRoute::userSelected(true, false));

    // A file the AI rule admits is eligible without being listed as a model;
    // a folder without an expected size is recorded with size 0.
    ASSERT_EQ(report.deletedItems.size(), 4u);
    EXPECT_EQ(report.deletedItems[0].sizeBytes, 3000);
    EXPECT_EQ(report.deletedItems[0].displayName, "Big");
    EXPECT_EQ(report.deletedItems[2].path, looseWeight);
    EXPECT_EQ(report.deletedItems[3].path, tool);
    EXPECT_EQ(report.deletedItems[3].sizeBytes, 0);
    // 3000 for large and 10 each for model and looseWeight; the folder adds 0.
    EXPECT_EQ(report.bytesMovedToTrash, 3000 + 10 + 10);
    EXPECT_TRUE(helperRequests.empty());
    // Skipped items raise no events, and a name not given falls back to the last path component.
    EXPECT_EQ(events,
              (std::vector<Event>{Event::itemStarted("Big"), Event::itemFinished(3000),
                                  Event::itemStarted("m.gguf"), Event::itemFinished(10),
                                  Event::itemStarted("w.safetensors"), Event::itemFinished(10),
                                  Event::itemStarted(".tool"), Event::itemFinished(0)}));
    EXPECT_FALSE(itemExists(large));
    EXPECT_TRUE(itemExists(outside));
}

TEST_F(UserSelectedTest, OnlyEligibleFailuresWithAFittingReasonGoToTheHelper) {
    const std::string a = dir.writeFile("Users/ann/Movies/a.mov", 1);
    const std::string b = dir.writeFile("Users/ann/Movies/b.mov", 1);
    const std::string admin = dir.writeFile("Users/ann/Movies/admin.mov", 1);
    const std::string notEligible = dir.writeFile("Users/ann/Movies/c.mov", 1);
    largeFiles = {a, b, admin, notEligible};
    // Unknown causes: errors the classification cannot name.
    failWith = {{a, EIO}, {b, EIO}, {admin, EIO}, {notEligible, EIO}};

    helperAnswers = true;
    // The answer is scripted and a stays on disk, so the report shows that the helper's word is
    // taken for a moved item without a look at the disk.
    helperAnswer.moved = {a};
    helperAnswer.failed = {b};
    helperAnswer.failureCodes = {{b, 16}};
    DeletionReport report = FileDeleter(effects()).deleteUserSelectedFiles(
        {a, b, admin, notEligible}, {}, {{a, 11}, {b, 22}, {admin, 33}, {notEligible, 44}}, {},
        {a, b}, {}, record());
    ASSERT_EQ(helperRequests.size(), 1u);
    EXPECT_EQ(helperRequests[0], (std::vector<std::string>{a, b}));
    ASSERT_EQ(report.deletedItems.size(), 1u);
    EXPECT_EQ(report.deletedItems[0].path, a);
    // The 11 is the expected size passed in; the file on disk holds 1 byte.
    EXPECT_EQ(report.bytesMovedToTrash, 11);
    ASSERT_EQ(report.failedItems.size(), 3u);
    // b gets inUse from code 16 in the answer, while admin was not sent and keeps unknown.
    EXPECT_EQ(report.failedItems[0].path, b);
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::inUse);
    EXPECT_EQ(report.failedItems[0].route, DeletionRoute::userSelected(false, true));
    EXPECT_EQ(report.failedItems[1].reason, CleanFailureReason::unknown);
    EXPECT_EQ(report.failedItems[2].route, DeletionRoute::userSelected(false, false));

    // Without eligible paths the fallback does not run at all.
    helperRequests.clear();
    FileDeleter(effects()).deleteUserSelectedFiles({b}, {}, {}, {}, {}, {});
    EXPECT_TRUE(helperRequests.empty());
}

TEST_F(UserSelectedTest, APermissionFailureOfAPlainFileIsNotSentToTheHelper) {
    const std::string item = dir.writeFile("Users/ann/Movies/a.mov", 1);
    largeFiles = {item};
    // Without Full Disk Access a permission error reads needsFullDiskAccess;
    // the helper only takes unknown causes and chosen bundles.
    failWith = {{item, EACCES}};
    // The item is allowed to reach the helper but is not a chosen bundle. In the next test a
    // chosen bundle fails with the same EACCES and is sent.
    DeletionReport report =
        FileDeleter(effects()).deleteUserSelectedFiles({item}, {}, {}, {}, {item}, {});
    EXPECT_TRUE(helperRequests.empty());
    ASSERT_EQ(report.failedItems.size(), 1u);
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::needsFullDiskAccess);
}

TEST_F(UserSelectedTest, ChosenBundlesTheHelperCannotReachAreLeftToTheFinder) {
    const std::string away = dir.writeFile("Other/Applications/Away.app/Contents/Info.plist", 1);
    const std::string awayBundle = dir / "Other/Applications/Away.app";
    const std::string local = dir.writeFile("Applications/Local.app/Contents/Info.plist", 1);
    const std::string localBundle = dir / "Applications/Local.app";
    uninstallable = {awayBundle, localBundle};
    // EIO sent the plain files above to the helper; for Away.app its place on the other volume
    // holds it back. EACCES on Local.app does not, because it is a chosen bundle.
    failWith = {{awayBundle, EIO}, {localBundle, EACCES}};
    DeletionReport report = FileDeleter(effects()).deleteUserSelectedFiles(
        {awayBundle, localBundle}, {}, {}, {}, {awayBundle, localBundle},
        {awayBundle, localBundle});
    // The bundle on the other volume: moveInFinder, not sent. The one in
    // /Applications with a permission error: sent (the helper is not
    // installed here, so it needs an administrator's setup).
    ASSERT_EQ(helperRequests.size(), 1u);
    EXPECT_EQ(helperRequests[0], std::vector<std::string>{localBundle});
    ASSERT_EQ(report.failedItems.size(), 2u);
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::moveInFinder);
    EXPECT_EQ(report.failedItems[1].reason, CleanFailureReason::needsAdministrator);
    EXPECT_TRUE(itemExists(away) && itemExists(local));
}

TEST_F(UserSelectedTest, AnImmutableChosenBundleIsSystemProtected) {
    dir.writeFile("Applications/Locked.app/Contents/Info.plist", 1);
    const std::string bundle = dir / "Applications/Locked.app";
    if (!makeImmutable(bundle, true)) {
        GTEST_SKIP() << "the immutable flag cannot be set here";
    }
    // The bundle is eligible, allowed and chosen, and still no request goes out: the immutable
    // flag turns EPERM into systemProtected, which the helper is not asked about.
    uninstallable = {bundle};
    failWith = {{bundle, EPERM}};
    DeletionReport report =
        FileDeleter(effects()).deleteUserSelectedFiles({bundle}, {}, {}, {}, {bundle}, {bundle});
    // Cleared ahead of the checks, since a failing ASSERT leaves the test at once and the
    // temporary folder could not be removed with the flag still set.
    makeImmutable(bundle, false);
    EXPECT_TRUE(helperRequests.empty());
    ASSERT_EQ(report.failedItems.size(), 1u);
    EXPECT_EQ(report.failedItems[0].reason, CleanFailureReason::systemProtected);
}

TEST_F(UserSelectedTest, RetriesFollowTheRouteOfTheRow) {
    const std::string large = dir.writeFile("Users/ann/Movies/a.mov", 1);
    const std::string refusedPick = dir.writeFile("Users/ann/Documents/b.txt", 1);
    largeFiles = {large};
    FileDeleter deleter(effects());

    // A locked uninstall waits for the uninstall's own road; the disk is not touched.
    RetryOutcome locked =
        deleter.retryDeleteItem(large, "A", 1, DeletionRoute::lockedUninstall(), std::nullopt);
    // large passes the large file rule, so the route is what keeps it in place.
    EXPECT_EQ(locked.kind, RetryOutcome::Kind::stillFailed);
    EXPECT_EQ(locked.reason, CleanFailureReason::needsAdministrator);
    EXPECT_TRUE(itemExists(large));

    // Nothing lies at this path, which for an item without a runtime is an outcome of its own and
    // not a failure.
    EXPECT_EQ(
        deleter
            .retryDeleteItem(home + "/gone", std::nullopt, 1, DeletionRoute::cache(), std::nullopt)
            .kind,
        RetryOutcome::Kind::alreadyGone);

    // refusedPick is in none of the lists: a retry asks the eligibility rules again rather than
    // relying on the first run.
    RetryOutcome skipped = deleter.retryDeleteItem(
        refusedPick, std::nullopt, 1, DeletionRoute::userSelected(false, false), std::nullopt);
    EXPECT_EQ(skipped.kind, RetryOutcome::Kind::stillFailed);
    EXPECT_EQ(skipped.reason, CleanFailureReason::safetySkipped);

    // The 500 passed in is credited, although the file holds 1 byte.
    RetryOutcome cleared = deleter.retryDeleteItem(
        large, std::nullopt, 500, DeletionRoute::userSelected(false, false), std::nullopt);
    EXPECT_EQ(cleared.kind, RetryOutcome::Kind::cleared);
    EXPECT_EQ(cleared.bytes, 500);
    EXPECT_TRUE(cleared.movedToTrash);
    EXPECT_TRUE(cleared.remainingFailures.empty());
    EXPECT_FALSE(itemExists(large));

    const std::string busy = dir.writeFile("Users/ann/Movies/busy.mov", 1);
    largeFiles.insert(busy);
    failWith = {{busy, EBUSY}};
    RetryOutcome still = FileDeleter(effects()).retryDeleteItem(
        busy, std::nullopt, 1, DeletionRoute::userSelected(false, false), std::nullopt);
    EXPECT_EQ(still.kind, RetryOutcome::Kind::stillFailed);
    EXPECT_EQ(still.reason, CleanFailureReason::inUse);
}

// The path does not exist, which gave alreadyGone for the cache item in the test above. The
// runtime identifier RT passed last changes that, and the remover is called all the same.
TEST_F(UserSelectedTest, ARuntimeRetryAlwaysRunsTheRemoval) {
    FileDeleter::Effects fx = effects();
    int removals = 0;
    fx.simulatorRuntimeRemover = [&removals](const std::string&, std::stop_token) {
        ++removals;
        // 1 << 27 is 134217728 bytes, and this measured gain is what the outcome credits instead
        // of the 9 passed in.
        return SimulatorRuntimeRemoval::removed(VolumeCapacityReader::SettledGain::gained(1 << 27),
                                                RuntimeDownloadAfterRemoval::kept(5), false);
    };
    RetryOutcome outcome = FileDeleter(fx).retryDeleteItem(home + "/no/such/runtime", "iOS 16", 9,
                                                           DeletionRoute::cache(), "RT");
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(outcome.kind, RetryOutcome::Kind::cleared);
    EXPECT_EQ(outcome.bytes, 1 << 27);
    EXPECT_FALSE(outcome.movedToTrash);
    // The 5 kept as a download is reported under the display name of the row, iOS 16.
    EXPECT_EQ(outcome.keptRuntimeDownloads, (std::vector<KeptRuntimeDownload>{{"iOS 16", 5}}));
}

}  // namespace
}  // namespace vorlo
