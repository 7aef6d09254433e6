/*
 * Builds a throwaway home folder with planted leftovers, runs the orphan scanner over it and
 * checks which items come back, then tests the index and policy functions behind that result. Home
 * sets up the folders, redirected environment, fake workspace, owner ledger and dot-folder
 * catalog, and its scan() hands these to a scanner along with an InstalledAppIndex chosen by the
 * test. completeIndex() is the baseline index, and tests copy and damage it to show what changes.
 * Planted files are backdated before scanning, because recent data is not reported as an orphan.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include "core/Apps/Leftovers/OrphanCandidates.hpp"
#include "core/Apps/Leftovers/OrphanLeftoverScanner.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeWorkspace.hpp"
#include "support/InstalledAppFixture.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using namespace vorlo::OrphanLeftoverScanPolicy;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using Clock = std::chrono::system_clock;

namespace {

// Fixed once at start-up, so the dates written by age() and the later comparisons use the same
// instant, 200 days back.
const Clock::time_point old = Clock::now() - std::chrono::hours(24 * 200);

// Dates everything below `path` (and it) to `date`, contents first.
void age(const std::string& path, Clock::time_point date) {
    // Whole seconds only: the fraction is cut off, so a stamped file can be up to one second older
    // than `date`. The scan test allows for this.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder is not entered. Together with
    // AT_SYMLINK_NOFOLLOW below, a link such as ~/.linked gets its own date and its target is
    // dated only through its real path.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            age(entry.path().string(), date);
        }
    }
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Five apps on disk and the team "ZZZZZZZZZ9" claimed by code: complete.
InstalledAppIndex completeIndex() {
    // Five is the smallest count the tests accept as complete; four is refused. App names are
    // stored in lower case, as makeInstalledAppIndex also produces them. The signature count must
    // be above zero, or owns() treats an unknown team's group as owned.
    InstalledAppIndex index;
    index.diskBundleIDs = {"com.example.editor", "com.example.a", "com.example.b", "com.example.c",
                           "com.example.d"};
    index.diskAppNames = {"editor", "photo studio"};
    index.onDiskAppCount = 5;
    index.evidence.userAppSignaturesRead = 5;
    index.evidence.teamIDs = {"ZZZZZZZZZ9"};
    return index;
}

// Member order matters: `dir` must exist before the paths and environment overrides built from it,
// and `workspace` before the scope that refers to it. Destruction runs in reverse, so the
// overrides end before the temporary folder goes.
struct Home {
    TempDir dir;
    std::string root = dir.makeDir("root");
    std::string home = dir.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    vorlo::testing::FakeWorkspace workspace;
    vorlo::testing::ScopedWorkspace scopedWorkspace{workspace};
    UserDefaults defaults{dir / "defaults.json"};
    LeftoverOwnerLedger ledger;
    // Two entries name ~/.dotapp, yet the scan reports it once, for the first entry. ~/.linked is
    // a symlink and gives no item, and ~/.editor belongs to an app that completeIndex() lists as
    // installed.
    AppDotFolderCatalog catalog{{{"com.gone.dotapp", "Dot App", {"~/.dotapp"}},
                                 {"com.gone.second", "Second", {"~/.dotapp", "~/.linked"}},
                                 {"com.example.Editor", "Editor", {"~/.editor"}}}};

    // Relative to the home folder, with no leading slash, so callers can put either "~/" or the
    // real home path in front.
    std::string support(const std::string& name) { return "Library/Application Support/" + name; }

    Home() {
        Locations::setSystemRoot(root);
        const std::string lib = "home/Library/";
        // Most entries probe one rule. Clued has one matching preference file, while Twice has two
        // candidate owners and so gets none. Photo is in the ledger but shares its name with the
        // installed "photo studio". ZZZZZZZZZ9 is a team still in use, abcde12345 is not upper
        // case, and com.gone.other lacks the .savedState suffix.
        for (const char* folder :
             {"Application Support/com.gone.app", "Application Support/GoneProduct",
              "Application Support/Clued", "Application Support/Twice",
              "Application Support/com.example.Editor", "Application Support/com.apple.thing",
              "Application Support/.com.gone.hidden", "Application Support/com.gone.excluded",
              "Application Support/Photo", "HTTPStorages/com.gone.app",
              "Containers/E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
              "Group Containers/ABCDE12345.com.gone.group",
              "Group Containers/ZZZZZZZZZ9.com.team.group",
              "Group Containers/abcde12345.com.gone.lower",
              "Saved Application State/com.gone.app.savedState",
              "Saved Application State/com.gone.other"}) {
            dir.writeFile(lib + folder + "/data", std::int64_t{3000});
        }
        // A plain file directly in Application Support is not reported, whereas the .binarycookies
        // file in HTTPStorages is.
        dir.writeFile(lib + "Application Support/com.gone.file", "x");
        dir.writeFile(lib + "HTTPStorages/com.gone.app.binarycookies", "x");
        // The files in Preferences and Caches act as evidence for Clued and Twice; they do not
        // appear as results themselves.
        dir.writeFile(lib + "Preferences/com.vendor.clued.plist", "x");
        dir.writeFile(lib + "Preferences/com.one.twice.plist", "x");
        dir.writeFile(lib + "Caches/com.two.Twice/x", "x");
        // The container folder is named by a UUID, so its owner can only come from this metadata:
        // the scan reports com.gone.container.
        vorlo::testing::writePropertyList(dir,
                                          lib +
                                              "Containers/E621E1F8-C36C-495A-93FC-0C247A3E6E5F/"
                                              ".com.apple.containermanagerd.metadata.plist",
                                          {{"MCMMetadataIdentifier", "com.gone.container"}}, true);
        dir.writeFile("home/.dotapp/state", "x");
        dir.writeFile("home/.editor/state", "x");
        dir.writeFile("home/.elsewhere/state", "x");
        fs::create_symlink(home + "/.elsewhere", home + "/.linked");
        // Must come after the old files and before com.gone.recent. Backdating later would make
        // the recent folder look abandoned and add an unexpected row to the scan.
        age(home, old);
        dir.writeFile(lib + "Application Support/com.gone.recent/new", "x");
        ledger.record("com.gone.product", "Gone Product", {"~/" + support("GoneProduct")}, old);
        ledger.record("com.gone.photo", "Photo", {"~/" + support("Photo")}, old);
    }

    // The index, ledger and catalog are injected, so a scan depends on the fixture and not on the
    // apps of the machine running it. Items arrive through a callback that may run on another
    // thread, hence the lock. wait() has to finish before `items` is returned, since the callback
    // holds references to locals of this function.
    std::vector<UninstallItem> scan(const InstalledAppIndex& index) {
        OrphanLeftoverScanner scanner(
            home, defaults, [](const UserDefaults&) { return 0; }, [index] { return index; },
            [this](const std::string&) { return ledger; }, catalog);
        std::vector<UninstallItem> items;
        std::mutex lock;
        auto stream = scanner.orphanStream([&](UninstallItem item) {
            std::lock_guard guard(lock);
            items.push_back(std::move(item));
        });
        stream->wait();
        return items;
    }

    // Cuts home.size() characters without checking the prefix, so the path must lie under `home`.
    // The result has the form "~/Library/...", which keeps the expected rows free of the temporary
    // folder's name.
    std::string shown(const std::string& path) const {
        return "~" + PathContainment::standardized(path).substr(home.size());
    }
};

}  // namespace

TEST(OrphanLeftoverScan, FindsWhatGoneAppsLeftAndNothingOfInstalledOrRecentOnes) {
    Home h;
    // Written after Home has redirected the environment and before the scan, so com.gone.excluded
    // is left out although its owner is gone.
    ExcludedPathsStore::write(h.home + "/" + h.support("com.gone.excluded"), "x", Clock::now());
    const auto items = h.scan(completeIndex());
    struct Row {
        std::string path;
        UninstallCategory category;
        MatchReason reason;
        std::string name;
        std::vector<std::string> owners;
    };
    using C = UninstallCategory;
    using R = MatchReason;
    // Order is part of the check, as rows are compared by position: Application Support first,
    // upper case before lower case, and home dot folders last. The group container has a display
    // name but no owner IDs, because a group is not tied to one bundle ID.
    const std::vector<Row> expected = {
        {"~/Library/Application Support/Clued",
         C::applicationSupport,
         R::libraryCrossEvidence,
         "Clued",
         {"com.vendor.clued"}},
        {"~/Library/Application Support/GoneProduct",
         C::applicationSupport,
         R::ownerLedger,
         "Gone Product",
         {"com.gone.product"}},
        {"~/Library/Application Support/com.gone.app",
         C::applicationSupport,
         R::bundleID,
         "com.gone.app",
         {"com.gone.app"}},
        {"~/Library/HTTPStorages/com.gone.app",
         C::caches,
         R::bundleID,
         "com.gone.app",
         {"com.gone.app"}},
        {"~/Library/HTTPStorages/com.gone.app.binarycookies",
         C::caches,
         R::bundleID,
         "com.gone.app",
         {"com.gone.app"}},
        {"~/Library/Containers/E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
         C::containers,
         R::bundleID,
         "com.gone.container",
         {"com.gone.container"}},
        {"~/Library/Group Containers/ABCDE12345.com.gone.group",
         C::groupContainers,
         R::bundleID,
         "com.gone.group",
         {}},
        {"~/Library/Saved Application State/com.gone.app.savedState",
         C::savedState,
         R::bundleID,
         "com.gone.app",
         {"com.gone.app"}},
        {"~/.dotapp", C::homeFolderData, R::dotFolderCatalog, "Dot App", {"com.gone.dotapp"}},
    };
    // ASSERT, not EXPECT: on a size mismatch the loop would index past the end of `expected`.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const UninstallItem& item = items[i];
        const Row& row = expected[i];
        EXPECT_EQ(h.shown(item.path), row.path);
        EXPECT_EQ(item.category, row.category) << row.path;
        EXPECT_EQ(item.matchReason, row.reason) << row.path;
        EXPECT_EQ(item.safetyInfo.headline, row.name) << row.path;
        EXPECT_EQ(item.safetyInfo.level, SafetyLevel::medium);
        EXPECT_EQ(item.ownerBundleIDs, row.owners) << row.path;
        EXPECT_FALSE(item.isSelected);
        EXPECT_FALSE(item.keptForApp);
        // The two bounds accept a date from `old` down to just under two seconds earlier, which
        // covers the fraction dropped by age().
        EXPECT_LE(item.lastModified, old);
        EXPECT_GT(item.lastModified, old - std::chrono::seconds(2));
    }
    // Index 2 is Application Support/com.gone.app, which holds one 3000-byte file. A lower bound
    // leaves room for whatever else the measured size includes.
    EXPECT_GE(items[2].sizeBytes, 3000);
}

// With too few known apps, or an app folder that could not be read, an installed app might be
// taken for a gone one, so the scan returns nothing rather than a partial list.
TEST(OrphanLeftoverScan, AnIncompleteIndexFindsNothing) {
    Home h;
    InstalledAppIndex four = completeIndex();
    four.diskBundleIDs.erase("com.example.d");
    four.onDiskAppCount = 4;
    EXPECT_TRUE(h.scan(four).empty());
    InstalledAppIndex unreadable = completeIndex();
    unreadable.rootsReadable = false;
    EXPECT_TRUE(h.scan(unreadable).empty());
    InstalledAppIndex remembered = four;  // drive apps never complete an index
    // The ID set is back to five entries but onDiskAppCount is still 4, so the count decides and
    // not the size of the set.
    remembered.diskBundleIDs.insert("com.drive.app");
    EXPECT_FALSE(remembered.looksComplete());
}

TEST(InstalledAppIndex, OwnershipAndOrphans) {
    vorlo::testing::FakeWorkspace workspace;
    workspace.applications["com.registered.app"] = {"/Applications/R.app"};
    vorlo::testing::ScopedWorkspace scoped(workspace);
    InstalledAppIndex index = completeIndex();
    // Gives the index an ID longer than "com.example.tool", to show that matching runs one way: an
    // installed com.example.a owns com.example.a.helper.agent, but com.example.tool.x does not own
    // its own prefix.
    index.diskBundleIDs.insert("com.example.tool.x");
    EXPECT_TRUE(index.owns("Com.Example.A.Helper.Agent"));  // a prefix is on disk
    EXPECT_FALSE(index.owns("com.example.tool"));           // only a longer one is
    EXPECT_FALSE(index.owns("com"));
    EXPECT_TRUE(index.owns("com.registered.app.sub"));
    // A team seen in the installed apps' signatures owns the group whatever its name. Otherwise
    // the team prefix is set aside and the rest is looked up: com.gone.group is unknown,
    // com.example.b is on disk.
    EXPECT_TRUE(index.owns("ANY.group.name", "ZZZZZZZZZ9"));
    EXPECT_FALSE(index.owns("ABCDE12345.com.gone.group", "ABCDE12345"));
    EXPECT_TRUE(index.owns("ABCDE12345.com.example.b", "ABCDE12345"));
    InstalledAppIndex unjudged = index;
    // With no signatures read, the list of teams proves nothing, so an unknown team's group counts
    // as owned.
    unjudged.evidence.userAppSignaturesRead = 0;
    EXPECT_TRUE(unjudged.owns("ABCDE12345.com.gone.group", "ABCDE12345"));

    // None of these is in the index, so the refusal comes from the ID itself: empty, containing
    // com.apple even in the middle, or reserved regardless of letter case.
    for (const std::string id :
         {"", "com.apple.Safari", "org.x.com.apple.y", "local.glimbrook.vavez.orvell.app",
          "LOCAL.GLIMBROOK.VAVEZ.ORVELL.APP"}) {
        EXPECT_FALSE(isOrphanBundleID(id, index)) << id;
    }
    EXPECT_TRUE(isOrphanBundleID("com.gone.app", index));
    // Names match on whole words and ignore case: "Photo" matches the first word of "photo
    // studio", "Phot" does not.
    EXPECT_TRUE(installedAppSharesName("Photo", index));  // "photo studio"
    EXPECT_FALSE(installedAppSharesName("Phot", index));
    EXPECT_FALSE(installedAppSharesName("", index));

    workspace.running = {
        {42, "com.loose.app", "/tmp/Loose.app", "/tmp/Loose.app/Contents/MacOS/L"}};
    // isOwnerPresent takes no index and asks the workspace, where being either running or
    // registered is enough. Unlike owns(), it needs the full ID, so com.registered finds nothing.
    EXPECT_TRUE(isOwnerPresent("com.loose.app"));
    EXPECT_TRUE(isOwnerPresent("com.registered.app"));
    EXPECT_FALSE(isOwnerPresent("com.registered"));
    EXPECT_FALSE(isOwnerPresent(""));
}

TEST(InstalledAppIndex, BuiltFromTheAppFoldersWithACompletenessGuard) {
    Home h;
    vorlo::testing::FakeWorkspace workspace;
    vorlo::testing::ScopedWorkspace scoped(workspace);
    EXPECT_FALSE(makeInstalledAppIndex(h.home).looksComplete());  // no app folder at all
    // Four apps under the redirected system root stay one short of complete. The fifth, in the
    // home Applications folder, tips it over, so both folders count towards one total.
    for (int i = 0; i < 4; ++i) {
        vorlo::testing::writeInstalledApp(h.dir, "root/Applications/A" + std::to_string(i) + ".app",
                                          "com.example.a" + std::to_string(i), std::nullopt,
                                          {{"CFBundleName", "App " + std::to_string(i)}});
    }
    auto four = makeInstalledAppIndex(h.home);
    EXPECT_EQ(four.onDiskAppCount, 4);
    EXPECT_FALSE(four.looksComplete());
    EXPECT_EQ(four.diskAppNames.count("app 2"), 1u);
    vorlo::testing::writeInstalledApp(h.dir, "home/Applications/Fifth.app", "com.example.fifth");
    EXPECT_TRUE(makeInstalledAppIndex(h.home).looksComplete());
    // Root ignores permission bits, so the folder would still be readable and the check would
    // fail.
    if (::geteuid() != 0) {
        // One app folder that cannot be walked makes the index incomplete.
        fs::permissions(h.home + "/Applications", fs::perms::none);
        const auto locked = makeInstalledAppIndex(h.home);
        // Restored before the assertions, so the temporary folder can be cleaned up whatever they
        // report.
        fs::permissions(h.home + "/Applications", fs::perms::owner_all);
        EXPECT_FALSE(locked.rootsReadable);
        EXPECT_FALSE(locked.looksComplete());
    }
}

TEST(OrphanLeftoverPolicy, KeepsAtConfirmTable) {
    const InstalledAppIndex index = completeIndex();
    InstalledAppIndex incomplete = index;
    incomplete.rootsReadable = false;
    using C = UninstallCategory;
    using R = MatchReason;
    // One row per decision, made when the user confirms: `present` holds owners found at that
    // moment, and `index` points at one of the two locals above.
    struct Case {
        std::vector<std::string> owners;
        std::string folder;
        C category;
        R evidence;
        const InstalledAppIndex* index;
        std::set<std::string> present;
        bool kept;
    };
    // A group container without owners is not kept, even with an incomplete index. With an owner,
    // an incomplete index or a present owner keeps the item, and one installed owner out of two is
    // enough. The last two rows differ only in evidence: the folder name "Editor" matches an
    // installed app's name, which counts against ledger evidence but not against a bundle ID.
    const std::vector<Case> cases = {
        {{}, "ABCDE12345.g", C::groupContainers, R::bundleID, &incomplete, {}, false},
        {{"com.gone.app"}, "com.gone.app", C::containers, R::bundleID, &incomplete, {}, true},
        {{"com.gone.app"}, "com.gone.app", C::containers, R::bundleID, &index, {}, false},
        {{"com.gone.app"},
         "com.gone.app",
         C::containers,
         R::bundleID,
         &index,
         {"com.gone.app"},
         true},
        {{"com.gone.x", "com.example.a"},
         "X",
         C::applicationSupport,
         R::ownerLedger,
         &index,
         {},
         true},
        {{"com.gone.x"}, "Editor", C::applicationSupport, R::ownerLedger, &index, {}, true},
        {{"com.gone.x"}, "Editor", C::applicationSupport, R::bundleID, &index, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keepsAtConfirm(c.owners, c.folder, c.category, c.evidence, *c.index, c.present),
                  c.kept)
            << c.folder;
    }
}

TEST(OrphanLeftoverPolicy, FriendlyNamesAndOwnerShapes) {
    const auto named = [](std::optional<std::string> name) {
        return [name](const std::string&) { return name; };
    };
    // The looked-up name is used only if it adds something: one equal to the folder name, with or
    // without .app, a UUID or no name at all gives the fallback "fb". "Pretty.app" loses its
    // extension.
    EXPECT_EQ(friendlyName("fb", "/x/Thing", named("Thing")), "fb");
    EXPECT_EQ(friendlyName("fb", "/x/Thing.app", named("Thing")), "fb");
    EXPECT_EQ(friendlyName("fb", "/x/abc", named("Pretty.app")), "Pretty");
    EXPECT_EQ(friendlyName("fb", "/x/abc", named("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")), "fb");
    EXPECT_EQ(friendlyName("fb", "/x/abc", named(std::nullopt)), "fb");
    // The team prefix must be ten characters, upper-case letters or digits: the first has nine,
    // the second a lower-case "e".
    EXPECT_EQ(groupContainerOwner("ABCDE1234.com.x.y"), std::nullopt);
    EXPECT_EQ(groupContainerOwner("ABCDe12345.com.x.y"), std::nullopt);
    EXPECT_EQ(groupContainerOwner("ABCDE12345.com.x.y")->displayName(), "com.x.y");
    // Saved state needs its .savedState suffix to name an owner; for HTTP storage the
    // .binarycookies suffix is stripped to reach the ID.
    EXPECT_EQ(savedStateBundleID("com.x.y"), std::nullopt);
    EXPECT_EQ(httpStorageBundleID("com.x.y.binarycookies"), LeftoverOwner::bundleID("com.x.y"));
    EXPECT_EQ(orphanRoots("/h").size(), 5u);
}
