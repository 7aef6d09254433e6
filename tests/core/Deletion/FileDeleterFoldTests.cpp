/*
 * Checks how FileDeleter turns the answer of a privileged move into deleted items, failure reasons
 * and byte counts, and the small rules it uses for paths, sizes, listings and removed runtimes.
 * The fold tests seed failed items, write a PrivilegedMoveResult by hand and pass the ids of the
 * items sent, so the outcome rests on that result and on files in a temporary folder. Ids have to
 * be read before the fold, since it drops moved items and may give others a new id.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeletionTestSupport.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Deletion/FileProtection.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using Event = DeletionProgressEvent;

FailedDeletionItem failed(const std::string& path, CleanFailureReason reason, std::int64_t size,
                          std::optional<std::string> name = std::nullopt) {
    return FailedDeletionItem(path, std::move(name), reason, size, DeletionRoute::cache());
}

// Holds the lists and the byte total that foldPrivilegedResult updates. They are never reset, so a
// second scenario needs a new Fold; the tests with loops build one in each round.
struct Fold {
    std::int64_t bytes = 0;
    std::vector<DeletedItem> deleted;
    std::vector<FailedDeletionItem> failures;
    std::vector<std::string> warnings;
    std::vector<Event> events;

    // Candidates are ids of failures, not paths: a failure whose id is absent is left as it was.
    void run(const PrivilegedMoveResult& result, const std::set<UUID>& candidates,
             const FileDeleter::PathMap<std::string>& names = {}) {
        FileDeleter::foldPrivilegedResult(result, candidates, bytes, deleted, failures, warnings,
                                          names,
                                          [this](const Event& event) { events.push_back(event); });
    }
};

// Five failed items cover the outcomes side by side: two moved, one reported busy, one never sent
// and one sent but missing from the answer.
TEST(FoldPrivilegedResult, MovedItemsBecomeDeletedAndTheRestGetTheHelpersReason) {
    testing::TempDir dir;
    const std::string moved = dir.writeFile("a/moved", 1);
    // Neither a/x nor a/twice is created. The item matches the moved path a/twice once x/.. is
    // folded out of its text; comparing the raw strings would miss it.
    const std::string alsoOddlySpelled = dir.path() + "/a/x/../twice";
    const std::string busy = dir.writeFile("a/busy", 1);
    const std::string untouched = dir.writeFile("a/untouched", 1);
    const std::string leftOut = dir.writeFile("a/leftOut", 1);

    Fold fold;
    fold.failures = {failed(moved, CleanFailureReason::unknown, 100, "Moved"),
                     failed(untouched, CleanFailureReason::inUse, 5),
                     failed(alsoOddlySpelled, CleanFailureReason::unknown, 20),
                     failed(busy, CleanFailureReason::unknown, 30),
                     failed(leftOut, CleanFailureReason::needsFullDiskAccess, 40)};
    // Copied before the fold, because moved items leave the list and index 1 then points at
    // another item.
    const FailedDeletionItem untouchedBefore = fold.failures[1];
    PrivilegedMoveResult result;
    // Moved wins even when the same path is also indeterminate or has a code.
    result.moved = {moved, dir.path() + "/a/twice"};
    result.indeterminate = {moved};
    result.failed = {busy};
    // An incomplete ownership change does not undo the move: the item still counts as deleted, and
    // its path is added to the warnings.
    result.ownershipIncomplete = {moved};
    // Two spellings of one path: the first code met is used.
    result.failureCodes = {{moved, 1}, {busy, 16}, {dir.path() + "/a/./busy", 13}};
    // The id of index 1 is left out, which marks untouched as an item the helper was not sent. The
    // map's name for moved competes with the name Moved stored in the item, and the map has to
    // win.
    fold.run(result,
             {fold.failures[0].id, fold.failures[2].id, fold.failures[3].id, fold.failures[4].id},
             {{moved, "From the map"}});

    ASSERT_EQ(fold.deleted.size(), 2u);
    EXPECT_EQ(fold.deleted[0].path, moved);
    EXPECT_EQ(fold.deleted[0].displayName, "From the map");
    EXPECT_TRUE(fold.deleted[0].movedToTrash);
    EXPECT_EQ(fold.deleted[1].path, alsoOddlySpelled);
    // With no name in the map or the item, the last path component is used.
    EXPECT_EQ(fold.deleted[1].displayName, "twice");
    // 100 for moved and 20 for the oddly spelled item; the 30 and 40 of the failed ones add
    // nothing.
    EXPECT_EQ(fold.bytes, 120);
    EXPECT_EQ(fold.warnings, std::vector<std::string>{moved});
    EXPECT_EQ(fold.events, (std::vector<Event>{Event::itemFinished(100), Event::itemFinished(20)}));

    // The three that did not move keep their relative order. Code 16 reads as inUse, while 13,
    // stored under the other spelling of busy, would have given unknown.
    ASSERT_EQ(fold.failures.size(), 3u);
    EXPECT_EQ(fold.failures[0], untouchedBefore);
    EXPECT_EQ(fold.failures[1].path, busy);
    EXPECT_EQ(fold.failures[1].reason, CleanFailureReason::inUse);
    EXPECT_EQ(fold.failures[2].path, leftOut);
    // Sent, left out of the answer, no code: unknown.
    EXPECT_EQ(fold.failures[2].reason, CleanFailureReason::unknown);
}

// Both items carry the same code, so the entry in leftInTrash is what separates their
// explanations.
TEST(FoldPrivilegedResult, AnItemSwappedDuringTheMoveSaysWhereWhatTookItsPlaceLies) {
    testing::TempDir dir;
    const std::string swapped = dir.writeFile("Item", 1);
    const std::string alsoSwapped = dir.writeFile("Other", 1);
    Fold fold;
    fold.failures = {failed(swapped, CleanFailureReason::unknown, 1),
                     failed(alsoSwapped, CleanFailureReason::unknown, 1)};
    PrivilegedMoveResult result;
    result.failed = {swapped, alsoSwapped};
    result.failureCodes = {{swapped, EAGAIN}, {alsoSwapped, EAGAIN}};
    // The other one went back where it was: nothing is in the Trash.
    result.leftInTrash = {{swapped, "/home/u/.local/share/Trash/files/Item 1"}};
    fold.run(result, {fold.failures[0].id, fold.failures[1].id});

    ASSERT_EQ(fold.failures.size(), 2u);
    EXPECT_EQ(fold.failures[0].reason, CleanFailureReason::unknown);
    // The text names the last component of the Trash path, here Item 1, which differs from the
    // item's own name.
    EXPECT_EQ(fold.failures[0].cause,
              "It was swapped for another item while it was moved; that item is in the Trash as "
              "“Item 1”");
    EXPECT_EQ(fold.failures[1].cause, PlatformError::posix(EAGAIN).localizedDescription);
}

// A missing helper outranks the refusal: with helperAvailable false the reason is
// needsAdministrator even though refusal says notAdministrator.
TEST(FoldPrivilegedResult, WithoutAHelperOrAsANonAdministratorNothingMoves) {
    testing::TempDir dir;
    const std::string a = dir.writeFile("a", 1);
    const std::string b = dir.writeFile("b", 1);
    for (const bool available : {false, true}) {
        Fold fold;
        fold.failures = {failed(a, CleanFailureReason::unknown, 1),
                         failed(b, CleanFailureReason::needsFullDiskAccess, 1)};
        // Replacing the reason gives the item a new id, so the old one must be saved here for the
        // comparison below.
        const UUID oldID = fold.failures[0].id;
        PrivilegedMoveResult result;
        result.failed = {a, b};
        result.helperAvailable = available;
        result.refusal = HelperMoveRefusal::notAdministrator;
        // In an accepted move code 16 would read as inUse; here the missing helper or the refusal
        // decides first.
        result.failureCodes = {{a, 16}};
        fold.run(result, {fold.failures[0].id, fold.failures[1].id});
        const CleanFailureReason expected = available
                                                ? CleanFailureReason::needsAdministratorAccount
                                                : CleanFailureReason::needsAdministrator;
        ASSERT_EQ(fold.failures.size(), 2u);
        EXPECT_EQ(fold.failures[0].reason, expected);
        EXPECT_EQ(fold.failures[1].reason, expected);
        EXPECT_NE(fold.failures[0].id, oldID);
        EXPECT_TRUE(fold.deleted.empty());
        EXPECT_TRUE(fold.events.empty());
    }
}

// A move the helper turns down as a whole while an earlier one of the user's
// still waits for an administrator says so on every item it was sent; any
// other refusal of the whole leaves the plain "couldn't be removed".
TEST(FoldPrivilegedResult, AMoveRefusedWhileAnEarlierOneWaitsForApprovalSaysSo) {
    testing::TempDir dir;
    const std::string a = dir.writeFile("a", 1);
    const std::string b = dir.writeFile("b", 1);
    const std::string waiting =
        "An earlier request of yours is still waiting for an administrator's approval; answer it "
        "first, then try again";
    const std::pair<HelperMoveRefusal, std::string> cases[] = {
        {HelperMoveRefusal::approvalPending, waiting},
        {HelperMoveRefusal::approvalUnavailable, ""},
        {HelperMoveRefusal::invalidTrash, ""},
    };
    for (const auto& [refusal, cause] : cases) {
        SCOPED_TRACE(static_cast<int>(refusal));
        Fold fold;
        fold.failures = {failed(a, CleanFailureReason::needsFullDiskAccess, 1),
                         failed(b, CleanFailureReason::unknown, 1)};
        PrivilegedMoveResult result;
        result.failed = {a, b};
        result.refusal = refusal;
        fold.run(result, {fold.failures[0].id, fold.failures[1].id});
        ASSERT_EQ(fold.failures.size(), 2u);
        for (const FailedDeletionItem& item : fold.failures) {
            EXPECT_EQ(item.reason, CleanFailureReason::unknown);
            EXPECT_EQ(item.cause, cause);
        }
    }
}

// The helper's answer never came: what left its place was moved; what is
// still there was not, and its row says the helper never confirmed it rather
// than giving a bare "couldn't be removed".
TEST(FoldPrivilegedResult, IndeterminateItemsAreJudgedByTheDisk) {
    testing::TempDir dir;
    const std::string vanished = dir.path() + "/vanished";
    const std::string stillThere = dir.writeFile("still", 1);
    const std::string stillUnknown = dir.writeFile("unknown", 1);
    const std::string stillBusy = dir.writeFile("busy", 1);
    Fold fold;
    // The helper confirmed none of the four, so for an item still on disk the earlier reason
    // decides: needsFullDiskAccess is replaced, unknown gets an explanation and inUse is kept
    // whole.
    fold.failures = {failed(vanished, CleanFailureReason::unknown, 70),
                     failed(stillThere, CleanFailureReason::needsFullDiskAccess, 1),
                     failed(stillUnknown, CleanFailureReason::unknown, 1),
                     failed(stillBusy, CleanFailureReason::inUse, 1)};
    const FailedDeletionItem fdaBefore = fold.failures[1];
    const FailedDeletionItem unknownBefore = fold.failures[2];
    const FailedDeletionItem busyBefore = fold.failures[3];
    PrivilegedMoveResult result;
    result.indeterminate = {vanished, stillThere, stillUnknown, stillBusy};
    fold.run(result,
             {fold.failures[0].id, fold.failures[1].id, fold.failures[2].id, fold.failures[3].id});

    ASSERT_EQ(fold.deleted.size(), 1u);
    EXPECT_EQ(fold.deleted[0].path, vanished);
    // The 70 comes from the failed item itself, as a vanished file can no longer be measured.
    EXPECT_EQ(fold.bytes, 70);
    EXPECT_EQ(fold.events, std::vector<Event>{Event::itemFinished(70)});
    ASSERT_EQ(fold.failures.size(), 3u);
    const std::string unconfirmed =
        "The helper stopped before it confirmed the move, and the item is still where it was";
    EXPECT_EQ(fold.failures[0].reason, CleanFailureReason::unknown);
    EXPECT_NE(fold.failures[0].id, fdaBefore.id);
    EXPECT_EQ(fold.failures[0].cause, unconfirmed);
    EXPECT_EQ(fold.failures[1].reason, CleanFailureReason::unknown);
    // The reason was unknown before and stays so, so the item keeps its id, unlike the one above
    // whose reason changed.
    EXPECT_EQ(fold.failures[1].id, unknownBefore.id);
    EXPECT_EQ(fold.failures[1].cause, unconfirmed);
    EXPECT_EQ(fold.failures[2], busyBefore);
}

// The refusal of the whole move is looked at before the code of the single item. Code 16 gives
// inUse when the move was accepted, but unknown under invalidTrash and needsAdministratorAccount
// under notAdministrator.
TEST(FileDeleterHelpers, ReasonAfterAHelperFailure) {
    testing::TempDir dir;
    const std::string plain = dir.writeFile("plain", 1);
    struct Case {
        HelperMoveRefusal refusal;
        std::optional<int> code;
        CleanFailureReason expected;
    };
    const Case cases[] = {
        {HelperMoveRefusal::notAdministrator, 16, CleanFailureReason::needsAdministratorAccount},
        {HelperMoveRefusal::invalidTrash, 16, CleanFailureReason::unknown},
        {HelperMoveRefusal::invalidPeer, std::nullopt, CleanFailureReason::unknown},
        {HelperMoveRefusal::approvalUnavailable, 13, CleanFailureReason::unknown},
        {HelperMoveRefusal::approvalPending, std::nullopt, CleanFailureReason::unknown},
        {HelperMoveRefusal::accepted, std::nullopt, CleanFailureReason::unknown},
        {HelperMoveRefusal::accepted, 16, CleanFailureReason::inUse},
        {HelperMoveRefusal::accepted, 13, CleanFailureReason::unknown},
        {HelperMoveRefusal::accepted, 1, CleanFailureReason::unknown},
        {HelperMoveRefusal::accepted, 28, CleanFailureReason::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileDeleter::reasonAfterHelperFailure(plain, c.code, c.refusal), c.expected)
            << static_cast<int>(c.refusal) << " " << c.code.value_or(-1);
    }
    // Raw values 6 and 9 both read as accepted, so for them the code of the item goes on to decide
    // the reason.
    EXPECT_EQ(helperMoveRefusalFromRawValue(9), HelperMoveRefusal::accepted);
    EXPECT_EQ(helperMoveRefusalFromRawValue(1), HelperMoveRefusal::notAdministrator);
    EXPECT_EQ(helperMoveRefusalFromRawValue(5), HelperMoveRefusal::approvalPending);
    EXPECT_EQ(helperMoveRefusalFromRawValue(6), HelperMoveRefusal::accepted);
}

TEST(FileDeleterHelpers, PermissionCodesOnAnImmutableItemMeanSystemProtected) {
    testing::TempDir dir;
    const std::string item = dir.writeFile("locked", 1);
    if (!makeImmutable(item, true)) {
        GTEST_SKIP() << "the immutable flag cannot be set here";
    }
    EXPECT_TRUE(FileProtection::blocksRemoval(item));
    // Codes 13 and 1 gave unknown on the ordinary file of the test above; the flag is what makes
    // them systemProtected.
    EXPECT_EQ(FileDeleter::reasonAfterHelperFailure(item, 13, HelperMoveRefusal::accepted),
              CleanFailureReason::systemProtected);
    EXPECT_EQ(FileDeleter::reasonAfterHelperFailure(item, 1, HelperMoveRefusal::accepted),
              CleanFailureReason::systemProtected);
    // A permission failure while Full Disk Access is granted has this cause.
    EXPECT_EQ(CleanFailureClassification::resolved(PlatformError::posix(EPERM), item,
                                                   [] { return true; }),
              CleanFailureReason::systemProtected);
    // The flag has to come off before dir is destroyed, or the file could not be deleted with it.
    // The checks above are EXPECT and not ASSERT, so a failing one still reaches this line.
    makeImmutable(item, false);
}

// The device folder must sit directly in CoreSimulator/Devices and have a UUID as its name. A
// trailing slash is ignored, the letter case is handed back as found, and a path one level deeper
// is not a device.
TEST(FileDeleterHelpers, RecognisesSimulatorDeviceFolders) {
    struct Case {
        std::string path;
        std::optional<std::string> udid;
    };
    const std::string uuid = "0D6F0E5B-2E0C-4C39-9B0B-6A0B1C2D3E4F";
    const Case cases[] = {
        {"/Users/a/Library/Developer/CoreSimulator/Devices/" + uuid, uuid},
        {"/Users/a/Library/Developer/CoreSimulator/Devices/" + uuid + "/", uuid},
        {"/Users/a/Library/Developer/CoreSimulator/Devices/0d6f0e5b-2e0c-4c39-9b0b-6a0b1c2d3e4f",
         "0d6f0e5b-2e0c-4c39-9b0b-6a0b1c2d3e4f"},
        {"/Users/a/Library/Developer/CoreSimulator/Other/" + uuid, std::nullopt},
        {"/Users/a/Library/Developer/CoreSimulator/Devices/not-a-uuid", std::nullopt},
        {"/Users/a/Devices/" + uuid, std::nullopt},
        {"/Users/a/Library/Developer/CoreSimulator/Devices/" + uuid + "/data", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileDeleter::coreSimulatorDeviceUDID(c.path), c.udid) << c.path;
    }
    // A device folder is removed directly even when the set is empty. The runtime path needs an
    // entry in the set, compared after tidying: /r/./runtime matches /r/runtime.
    EXPECT_TRUE(FileDeleter::removesDirectly(cases[0].path, {}));
    EXPECT_TRUE(FileDeleter::removesDirectly("/r/./runtime", {"/r/runtime"}));
    EXPECT_FALSE(FileDeleter::removesDirectly("/r/other", {"/r/runtime"}));
}

TEST(FileDeleterHelpers, StillOnDiskOnlyWhenTheItemCanBeSeenGone) {
    testing::TempDir dir;
    const std::string file = dir.writeFile("file", 1);
    const std::string dangling = dir / "dangling";
    // A link whose target does not exist. Asking about the target would call it gone, although the
    // link itself still lies on disk.
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), dangling.c_str()), 0);
    EXPECT_TRUE(FileDeleter::stillOnDisk(file));
    EXPECT_TRUE(FileDeleter::stillOnDisk(dangling));
    EXPECT_FALSE(FileDeleter::stillOnDisk(dir / "missing"));
    // A path below a regular file fails with ENOTDIR rather than ENOENT, and it counts as gone as
    // well.
    EXPECT_FALSE(FileDeleter::stillOnDisk(file + "/below"));
}

TEST(FileDeleterHelpers, SizesFolderEntriesWithoutFollowingLinks) {
    testing::TempDir dir;
    const std::string file = dir.writeFile("parent/file", 10000);
    const std::string folder = dir.makeDir("parent/folder");
    dir.writeFile("parent/folder/big", 200000);
    const std::string link = dir / "parent/link";
    // Followed, the link would report the 200000 bytes of the folder; the check for less than
    // 10000 shows that the link itself is measured.
    ASSERT_EQ(::symlink(folder.c_str(), link.c_str()), 0);
    const std::string missing = dir / "parent/missing";

    EXPECT_TRUE(FileDeleter::contentsEntrySizes({}).empty());
    FileDeleter::PathMap<std::int64_t> sizes =
        FileDeleter::contentsEntrySizes({file, folder, link, missing});
    // Four entries mean that the missing path gets one too, instead of being dropped.
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_GE(sizes[file], 10000);
    EXPECT_GE(sizes[folder], 200000);
    EXPECT_LT(sizes[link], 10000);
    EXPECT_EQ(sizes[missing], 0);
}

TEST(FileDeleterHelpers, ListsVisibleContentsSortedOrFailsWithTheError) {
    testing::TempDir dir;
    dir.writeFile("f/b", 1);
    dir.writeFile("f/a", 1);
    dir.writeFile("f/.hidden", 1);
    FileDeleter::Listing listing = FileDeleter::visibleContents(dir / "f/");
    ASSERT_TRUE(listing);
    EXPECT_EQ(*listing, (std::vector<std::string>{dir / "f/a", dir / "f/b"}));
    // A folder that cannot be listed gives an error and not an empty list, so a caller can tell
    // the two apart.
    FileDeleter::Listing missing = FileDeleter::visibleContents(dir / "none");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

// A measured gain is credited as it is: 3 and not the 5 passed first, even with a download kept.
// With the gain unknown, the 5 counts when the download is notKept and the last flag is false; a
// download state of unknown or a true flag gives 0. A gain below the noise floor gives 0 as well.
TEST(FileDeleterHelpers, CreditsRemovedRuntimes) {
    using Gain = VolumeCapacityReader::SettledGain;
    EXPECT_EQ(FileDeleter::runtimeRemovedBytes(5, Gain::gained(3),
                                               RuntimeDownloadAfterRemoval::kept(9), true),
              3);
    EXPECT_EQ(FileDeleter::runtimeRemovedBytes(5, Gain::unknown(),
                                               RuntimeDownloadAfterRemoval::notKept(), false),
              5);
    EXPECT_EQ(FileDeleter::runtimeRemovedBytes(5, Gain::unknown(),
                                               RuntimeDownloadAfterRemoval::unknown(), false),
              0);
    EXPECT_EQ(FileDeleter::runtimeRemovedBytes(5, Gain::unknown(),
                                               RuntimeDownloadAfterRemoval::notKept(), true),
              0);
    EXPECT_EQ(FileDeleter::runtimeRemovedBytes(5, Gain::belowNoiseFloor(),
                                               RuntimeDownloadAfterRemoval::notKept(), false),
              0);
}

}  // namespace
}  // namespace vorlo
