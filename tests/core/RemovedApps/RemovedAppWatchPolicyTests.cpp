/*
 * Checks the decision rules behind the removed-app watch: which paths matter, what became of a
 * vanished bundle, how long to follow it, when to offer a review and which records to accept. Most
 * rules take plain values and are checked from tables whose rows sit on either side of a limit.
 * The rest look at the disk, so those tests build bundles in a temporary folder and point HOME,
 * XDG_DATA_HOME or the system root at it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using namespace vorlo::RemovedAppWatchPolicy;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

InstalledApp app(const std::string& path, std::optional<std::string> bundleID,
                 const std::string& name = "Foo") {
    InstalledApp result;
    result.name = name;
    result.bundleURL = path;
    result.bundleID = std::move(bundleID);
    return result;
}

VavezDuration s(double seconds) {
    return VavezDuration::seconds(seconds);
}

}  // namespace

TEST(RemovedAppWatchPolicy, PathsAndRelevantChanges) {
    // The data volume's prefix and the trailing slash are both dropped, so two spellings of one
    // place compare equal. The next two lines show that a bare root and the bare prefix are left
    // whole.
    EXPECT_EQ(normalizedPath("/System/Volumes/Data/Applications/Foo.app/"),
              "/Applications/Foo.app");
    EXPECT_EQ(normalizedPath("/"), "/");
    EXPECT_EQ(normalizedPath("/System/Volumes/Data"), "/System/Volumes/Data");

    const std::vector<std::string> roots = {"/Applications"};
    // The root itself, bundles and plain subfolders count, since apps can come or go there.
    for (const char* relevant :
         {"/Applications", "/Applications/Foo.app", "/Applications/Utilities",
          "/Applications/Sub/Deeper", "/Applications/"}) {
        EXPECT_TRUE(isRelevantChange(relevant, roots)) << relevant;
    }
    // Utilities itself is relevant, but what lies inside it is not. "/Applicationsfoo" shows that
    // roots are compared by whole path components, not by prefix.
    for (const char* irrelevant :
         {"/Applications/Utilities/Foo.app", "/Applications/.hidden/x", "/Applicationsfoo/x",
          "/Applications/Foo.app/Contents/Info.plist"}) {
        EXPECT_FALSE(isRelevantChange(irrelevant, roots)) << irrelevant;
    }
    std::string deep = "/Applications";
    // 33 levels below the root is too deep to count, which bounds how far changes are followed
    // down.
    for (int i = 0; i < 33; ++i) {
        deep += "/d";
    }
    EXPECT_FALSE(isRelevantChange(deep, roots));

    for (const char* trashed : {"/home/u/.Trash/Foo.app", "/Volumes/X/.Trashes/501/Foo.app",
                                "/media/x/.Trash-1000/files/Foo.app"}) {
        EXPECT_TRUE(isInTrash(trashed)) << trashed;
    }
    EXPECT_FALSE(isInTrash("/Applications/Trash.app"));
}

TEST(RemovedAppWatchPolicy, HomeTrashCountsAsTrash) {
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.makeDir("data"));
    EXPECT_TRUE(isInTrash(dir / "data/Trash/files/Foo.app"));
    EXPECT_EQ(userTrashFolder(), dir / "data/Trash/files");
    // A sibling folder whose name merely starts with "Trash" is not part of it.
    EXPECT_FALSE(isInTrash(dir / "data/Trashy/Foo.app"));
}

TEST(RemovedAppWatchPolicy, DepartedAppsComeByNameAndIgnoreChangedFields) {
    std::map<std::string, InstalledApp> previous = {
        {"/A/beta.app", app("/A/beta.app", "b.b", "beta")},
        {"/A/Alpha.app", app("/A/Alpha.app", "a.a", "Alpha")},
        {"/A/Kept.app", app("/A/Kept.app", "k.k", "Kept")}};
    std::map<std::string, InstalledApp> current = {
        {"/A/Kept.app", app("/A/Kept.app", "k.k", "Kept")}};
    // A changed size does not make an app count as departed as long as its path is still in the
    // map.
    current["/A/Kept.app"].bundleSizeBytes = 99;
    const auto gone = departedApps(previous, current);
    ASSERT_EQ(gone.size(), 2U);
    EXPECT_EQ(gone[0].name, "Alpha");
    EXPECT_EQ(gone[1].name, "beta");
}

TEST(RemovedAppWatchPolicy, DepartureKindsAndFollowDecisions) {
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.makeDir("data"));
    const std::string trashed = dir.makeDir("data/Trash/files/Foo.app");
    const std::string desktop = dir.makeDir("Desktop/Foo.app");
    EXPECT_EQ(departureKind(trashed, fileNumber(trashed)), DepartureKind::trashed);
    EXPECT_EQ(departureKind(desktop, fileNumber(desktop)), DepartureKind::movedElsewhere);
    EXPECT_EQ(departureKind(std::nullopt, fileNumber(desktop)), DepartureKind::deleted);
    // The path exists but holds a file with another number, so the original bundle counts as
    // deleted. Without a recorded number, in the next check, the two cannot be matched and the
    // answer is the same.
    EXPECT_EQ(departureKind(desktop, *fileNumber(desktop) + 1), DepartureKind::deleted);
    EXPECT_EQ(departureKind(desktop, std::nullopt), DepartureKind::deleted);

    const FollowTiming t = FollowTiming::standard();
    struct Case {
        DepartureKind kind;
        bool back;
        double departure;
        std::optional<double> deleted;
        double activity;
        FollowDecision expected;
    };
    // A trashed app is reported at once unless it is back. One moved elsewhere is followed until
    // 60 s after departure. A deleted one is reported after 2 s without activity, or 30 s after
    // the deletion even if activity goes on. The rows with departure at 40 show that the 30 s run
    // from the deletion: 29.9 keeps following, and so does an unknown deletion time.
    const Case cases[] = {
        {DepartureKind::trashed, true, 0, std::nullopt, 0, FollowDecision::stopFollowing},
        {DepartureKind::trashed, false, 0, std::nullopt, 0, FollowDecision::report},
        {DepartureKind::movedElsewhere, false, 59.9, std::nullopt, 99,
         FollowDecision::keepFollowing},
        {DepartureKind::movedElsewhere, false, 60, std::nullopt, 99, FollowDecision::stopFollowing},
        {DepartureKind::deleted, false, 1, 1, 1.9, FollowDecision::keepFollowing},
        {DepartureKind::deleted, false, 1, 1, 2, FollowDecision::report},
        {DepartureKind::deleted, false, 40, 29.9, 1, FollowDecision::keepFollowing},
        {DepartureKind::deleted, false, 40, 30, 1, FollowDecision::report},
        {DepartureKind::deleted, false, 40, std::nullopt, 1, FollowDecision::keepFollowing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            followDecision(c.kind, c.back, s(c.departure),
                           c.deleted ? std::optional<VavezDuration>(s(*c.deleted)) : std::nullopt,
                           s(c.activity), t),
            c.expected)
            << static_cast<int>(c.kind) << " " << c.departure << " " << c.activity;
    }
}

TEST(RemovedAppWatchPolicy, SmallRules) {
    // The delay doubles with each attempt, from 2 s at the first to 32 s at the fifth. The sixth
    // would be 64 and is capped at 60, and from the tenth on there are no more rechecks.
    const std::pair<int, std::optional<double>> delays[] = {
        {0, std::nullopt}, {1, 2}, {5, 32}, {6, 60}, {9, 60}, {10, std::nullopt}};
    for (const auto& [attempt, delay] : delays) {
        const auto got = incompleteRecheckDelay(attempt);
        // Stops the test on a mismatch, because the comparison below reads both values.
        ASSERT_EQ(got.has_value(), delay.has_value()) << attempt;
        if (got) {
            EXPECT_EQ(got->value, *delay) << attempt;
        }
    }
    // Only a second number that differs from the first means the volume is gone. A missing one
    // proves nothing and counts as still there.
    EXPECT_FALSE(rootVolumeIsGone(1, std::nullopt));
    EXPECT_FALSE(rootVolumeIsGone(1, 1));
    EXPECT_TRUE(rootVolumeIsGone(1, 2));

    // The first number is the one to compare with. If the third equals it, nothing changed, even
    // with the second missing. Otherwise the second decides: equal to the first means changed,
    // different means replaced, and both missing means gone. Without a first number there is
    // nothing to compare, so the answer is unchanged.
    EXPECT_EQ(agentHome(7, 7, 9), AgentHome::changed);
    EXPECT_EQ(agentHome(7, 9, 9), AgentHome::replaced);
    EXPECT_EQ(agentHome(7, 7, std::nullopt), AgentHome::changed);
    EXPECT_EQ(agentHome(7, std::nullopt, std::nullopt), AgentHome::gone);
    EXPECT_EQ(agentHome(7, std::nullopt, 7), AgentHome::unchanged);
    EXPECT_EQ(agentHome(std::nullopt, 3, 4), AgentHome::unchanged);

    // Different paths alone do not make the agent stale; the flag must be set too. A trailing
    // slash is no difference.
    EXPECT_FALSE(agentIsStale("/A.app/x", "/B.app/x", false));
    EXPECT_TRUE(agentIsStale("/A.app/x", "/B.app/x", true));
    EXPECT_FALSE(agentIsStale("/A.app/x", "/A.app/x/", true));
}

// A launch for the reviews always goes away; a running app hides only while
// its menu-bar icon keeps it alive; a quit waits for a running clean.
TEST(RemovedAppWatchPolicy, ReviewWindowExit) {
    using E = ReviewWindowExit;
    struct Case {
        bool quitsWhenDone, menuBarIcon, cleaning;
        E expected;
    };
    // All eight combinations of the three flags. quitsWhenDone outranks the menu-bar icon, and
    // cleaning matters just where the answer would be to quit: it delays the quit but does not
    // affect hiding.
    const Case cases[] = {
        {true, true, false, E::quit},   {true, true, true, E::quitWhenCleanEnds},
        {true, false, false, E::quit},  {true, false, true, E::quitWhenCleanEnds},
        {false, true, false, E::hide},  {false, true, true, E::hide},
        {false, false, false, E::quit}, {false, false, true, E::quitWhenCleanEnds},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reviewWindowExit(c.quitsWhenDone, c.menuBarIcon, c.cleaning), c.expected)
            << c.quitsWhenDone << c.menuBarIcon << c.cleaning;
    }
}

TEST(RemovedAppWatchPolicy, ShouldOfferReview) {
    const InstalledApp foo = app("/Applications/Foo.app", "com.Example.Foo");
    // The one accepted call. Those after it change a flag, the identifiers, the path or the app's
    // own identifier, and each change is enough to refuse the review.
    EXPECT_TRUE(shouldOfferReview(foo, false, {}, false, false));
    EXPECT_FALSE(shouldOfferReview(foo, true, {}, false, false));
    EXPECT_FALSE(shouldOfferReview(foo, false, {}, true, false));
    EXPECT_FALSE(shouldOfferReview(foo, false, {}, false, true));
    // The identifier list is in lower case and the app's is not, so this match has to ignore case.
    EXPECT_FALSE(shouldOfferReview(foo, false, {"com.example.foo"}, false, false));
    EXPECT_FALSE(
        shouldOfferReview(app("/System/Applications/Foo.app", "a.b"), false, {}, false, false));
    EXPECT_FALSE(
        shouldOfferReview(app("/Applications/Foo.app", std::nullopt), false, {}, false, false));
    EXPECT_FALSE(shouldOfferReview(app("/Applications/Foo.app", ""), false, {}, false, false));
    // One fixed identifier is refused in any letter case, though the folder and the flags are
    // those of the accepted call.
    EXPECT_FALSE(shouldOfferReview(app("/Applications/G.app", "LOCAL.glimbrook.vavez.orvell.APP"),
                                   false, {}, false, false));
}

TEST(RemovedAppWatchPolicy, RecordValidity) {
    TempDir dir;
    ScopedEnv home("HOME", dir.makeDir("home"));
    const std::string root = dir.makeDir("root/Applications");
    const std::vector<std::string> roots = {root};
    const std::string path = root + "/Foo.app";
    EXPECT_TRUE(isValidRecord(path, "com.example.foo", "Foo", roots));
    // Subfolders of a root, dashes, underscores and digits in the identifier, and spaces around
    // the name are all accepted.
    EXPECT_TRUE(isValidRecord(root + "/Sub/Foo.app", "a-b_c.D9", "  Foo  ", roots));
    // The third bad identifier has a dot and valid letters, so its length alone rules it out: 250
    // letters plus ".abcde" make 256.
    const std::string long256(256, 'a');
    const std::pair<std::string, std::string> badIDs[] = {
        {"nodot", "no dot"},
        {"com.ex ample", "space"},
        {long256.substr(0, 250) + ".abcde", "256"},
        {"", "empty"}};
    for (const auto& [id, why] : badIDs) {
        EXPECT_FALSE(isValidRecord(path, id, "Foo", roots)) << why;
    }
    // A name of blanks, one of 129 characters and one with a tab inside are refused. The check
    // after the loop shows that 128 characters still pass.
    for (const std::string& name :
         {std::string("   "), std::string(129, 'n'), std::string("Fo\to"), std::string()}) {
        EXPECT_FALSE(isValidRecord(path, "a.b", name, roots)) << name.size();
    }
    EXPECT_TRUE(isValidRecord(path, "a.b", std::string(128, 'n'), roots));
    // Paths with "." or ".." steps are refused even though they lead back into the root, as the
    // check goes by the path as written. Places outside the roots, other extensions and hidden
    // folders fail as well.
    for (const std::string& bad :
         {root + "/./Foo.app", root + "/x/../Foo.app", dir / "elsewhere/Foo.app", root + "/Foo.txt",
          root + "/.hidden/Foo.app"}) {
        EXPECT_FALSE(isValidRecord(bad, "a.b", "Foo", roots)) << bad;
    }
}

TEST(RemovedAppWatchPolicy, TrashedCopyAndOtherCopies) {
    TempDir dir;
    ScopedEnv home("HOME", dir.makeDir("home"));
    ScopedEnv data("XDG_DATA_HOME", dir.makeDir("home/.local/share"));
    Locations::setSystemRoot(dir.makeDir("root"));
    const std::string trash = dir.makeDir("home/.local/share/Trash/files");
    // The trashed bundle has a new name, as happens when the name is already taken in the trash.
    // It is found by file number, and Other.app beside it must not be picked instead.
    const std::string copy = dir.makeDir("home/.local/share/Trash/files/Foo 2.app");
    dir.makeDir("home/.local/share/Trash/files/Other.app");
    EXPECT_EQ(trashedCopy(fileNumber(copy), trash), copy);
    EXPECT_FALSE(trashedCopy(std::nullopt, trash));
    EXPECT_FALSE(trashedCopy(1, dir / "missing"));

    const InstalledApp gone = app(dir / "root/Applications/Foo.app", "com.example.foo");
    // Three things that are no other copy: the app's own path spelled with a slash, a bundle in
    // the trash, and a path where nothing exists.
    EXPECT_FALSE(countsAsOtherCopy(gone.bundleURL + "/", gone));
    EXPECT_FALSE(countsAsOtherCopy(copy, gone));
    EXPECT_FALSE(countsAsOtherCopy(dir / "home/Applications/Missing.app", gone));
    EXPECT_FALSE(otherCopyExists(gone));
    // Another file name in another root, with the identifier in other letter case, still counts as
    // a copy.
    const std::string other =
        vorlo::testing::writeAppBundle(dir, "home/Applications/Foo Copy.app", "com.Example.Foo");
    EXPECT_TRUE(countsAsOtherCopy(other, gone));
    EXPECT_TRUE(otherCopyExists(gone));
    // Without an identifier there is nothing to match copies by, so none is found even though Foo
    // Copy.app is still there.
    EXPECT_FALSE(otherCopyExists(app(gone.bundleURL, std::nullopt)));
    // The checks above are all EXPECT, so a failed one does not skip this reset and leave the
    // temporary root set for later tests.
    Locations::resetForTesting();
}
