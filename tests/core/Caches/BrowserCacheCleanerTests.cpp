#include <gtest/gtest.h>

#include <filesystem>

#include "core/Caches/BrowserCacheCleaner.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Workspace/Workspace.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/FakeDiskUsage.hpp"
#include "support/TempDir.hpp"

namespace cleaner = vorlo::BrowserCacheCleaner;
namespace fs = std::filesystem;
namespace Locations = vorlo::Locations;
using vorlo::BrowserCacheEntry;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using vorlo::testing::writeAppBundle;
using Strings = std::vector<std::string>;

namespace {

class BrowserCacheCleanerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Puts a temporary folder in the place of /Applications, so that apps installed on the
        // machine running the tests cannot show up in the results.
        Locations::setOverride("/Applications", system.makeDir("Applications"));
        vorlo::testing::installFakeDiskUsage(tools);
        vorlo::Workspace::setSharedForTesting(&workspace);
    }
    void TearDown() override {
        // The global workspace pointer refers to a fixture member, so it is cleared here, before
        // the members are destroyed.
        vorlo::Workspace::setSharedForTesting(nullptr);
        Locations::resetForTesting();
    }
    std::string dir(const std::string& relative) const { return home.makeDir(relative); }
    // A Chromium user-data folder below Application Support.
    std::string chromiumUserData(const std::string& relative) const {
        // The Local State file is what marks the folder as Chromium data; a folder holding nothing
        // but caches would not be recognised.
        home.writeFile("Library/Application Support/" + relative + "/Local State", "{}");
        return home / ("Library/Application Support/" + relative);
    }

    // Declaration order matters: homeEnv reads the path of home, and workspace is built on
    // noProcesses, so both depend on members declared above them.
    TempDir home;
    TempDir system;
    TempDir tools;
    ScopedEnv homeEnv{"HOME", home.path()};
    vorlo::FakeProcessTable noProcesses;
    vorlo::LinuxWorkspace workspace{noProcesses};
};

// A Trash that records what it was given and refuses paths named in `refuse`.
struct FakeTrash {
    Strings moved;
    Strings refuse;
    // The closure points back to this object, which must outlive the clean. A refused path returns
    // false and is not recorded; an accepted one is recorded but stays on disk.
    cleaner::MoveToTrash effect() {
        return [this](const std::string& path) {
            if (std::find(refuse.begin(), refuse.end(), path) != refuse.end()) {
                return false;
            }
            moved.push_back(path);
            return true;
        };
    }
};

}  // namespace

TEST_F(BrowserCacheCleanerTest, IdentifiersThatCouldLeaveTheCacheFoldersGiveNothing) {
    // Each of these would name a folder outside "Library/Caches/<id>" if used as
    // a path component; none is even tried.
    dir("Library/Caches");
    dir("Library/Caches/x");
    // The newline tests the end of the string, where a loose pattern match could let it pass, and
    // the last entry tests bytes outside ASCII.
    for (const std::string id : {"", ".", "..", "a b", "a/b", ".hidden", "../Caches", "x/..",
                                 "com.example\n", "caf\xc3\xa9"}) {
        EXPECT_FALSE(cleaner::isAcceptedBundleID(id)) << id;
        EXPECT_TRUE(cleaner::folders(id, home.path()).empty()) << id;
    }
    // Dots and hyphens inside an identifier are fine.
    EXPECT_TRUE(cleaner::isAcceptedBundleID("app.zen-browser.zen"));
}

TEST_F(BrowserCacheCleanerTest, GeckoProfilesAfterTheIdentifierFolder) {
    const auto own = dir("Library/Caches/org.mozilla.firefox");
    const auto first = dir("Library/Caches/Firefox/Profiles/abc.default/cache2");
    const auto second = dir("Library/Caches/Firefox/Profiles/def.dev/cache2");
    // A profile without a cache2 folder contributes nothing.
    dir("Library/Caches/Firefox/Profiles/ghi.empty");
    const auto hidden = dir("Library/Caches/Firefox/Profiles/.hidden/cache2");
    // The identifier's own folder leads, then the profiles in name order. Hidden profiles count,
    // and a dot sorts before letters, so .hidden comes first.
    EXPECT_EQ(cleaner::folders("org.mozilla.firefox", home.path()),
              (Strings{own, hidden, first, second}));
}

TEST_F(BrowserCacheCleanerTest, ChromiumCachesOnlyOfTheSixNamesAndTheContainerCache) {
    const auto container =
        dir("Library/Containers/com.google.Chrome/Data/Library/Caches/com.google.Chrome");
    const auto ud = chromiumUserData("Google/Chrome");
    dir("Library/Application Support/Google/Chrome/GrShaderCache");
    dir("Library/Application Support/Google/Chrome/CachedData");  // a direct cache, not one of the
                                                                  // six
    dir("Library/Application Support/Google/Chrome/Default/Code Cache");
    dir("Library/Application Support/Google/Chrome/Default/GPUCache");
    // Both exist on disk and are still left out. Cache discovery does list DawnWebGPUCache in a
    // profile, so the set of names cleaned here is deliberately a narrower one.
    dir("Library/Application Support/Google/Chrome/Default/DawnWebGPUCache");
    dir("Library/Application Support/Google/Chrome/Default/GraphiteDawnCache");
    // The container cache comes before the user-data caches, which follow in path order: Default
    // before GrShaderCache.
    EXPECT_EQ(cleaner::folders("com.google.Chrome", home.path()),
              (Strings{container, ud + "/Default/Code Cache", ud + "/Default/GPUCache",
                       ud + "/GrShaderCache"}));
}

// Covers a link in two places, as the cache folder itself and as a parent of the data folder.
// Following either would let a clean move files from outside the home's cache folders.
TEST_F(BrowserCacheCleanerTest, LinkedFoldersAreNeverCacheFolders) {
    const auto outside = system.makeDir("elsewhere/cache");
    dir("Library/Caches");
    fs::create_directory_symlink(outside, home / "Library/Caches/com.brave.Browser");
    // The whole vendor folder is a link: the real caches lie behind it.
    system.writeFile("brave/Brave-Browser/Local State", "{}");
    system.makeDir("brave/Brave-Browser/Default/GPUCache");
    dir("Library/Application Support");
    fs::create_directory_symlink(system / "brave",
                                 home / "Library/Application Support/BraveSoftware");
    EXPECT_TRUE(cleaner::folders("com.brave.Browser", home.path()).empty());
}

TEST_F(BrowserCacheCleanerTest, InstalledBrowsersByKnownIdentifierOrByBothWebSchemes) {
    // Declares no web schemes, so only the known identifier makes it a browser.
    writeAppBundle(system, "Applications/Firefox.app", "org.mozilla.firefox", {}, "Firefox");
    writeAppBundle(system, "Applications/Beta 10.app", "com.example.beta10", {"http", "https"});
    const auto beta9 =
        writeAppBundle(system, "Applications/Beta 9.app", "com.example.beta9", {"https", "http"});
    // The next four are turned down: one handles https alone, one spells HTTP in capitals and
    // scheme names are compared exactly, and two declare both schemes but carry an identifier that
    // is not accepted.
    writeAppBundle(system, "Applications/Reader.app", "com.example.reader", {"https"});
    writeAppBundle(system, "Applications/Shouty.app", "com.example.shouty", {"HTTP", "https"});
    writeAppBundle(system, "Applications/Bad.app", "bad id", {"http", "https"});
    writeAppBundle(system, "Applications/Sneaky.app", "..", {"http", "https"});
    writeAppBundle(system, "Applications/Brave.app", "com.brave.Browser", {}, "Brave");
    const auto userBrave =
        writeAppBundle(home, "Applications/Brave Browser.app", "com.brave.Browser");
    const auto braveCache = dir("Library/Caches/com.brave.Browser");

    const auto browsers = cleaner::installedBrowsers();
    Strings names;
    for (const auto& browser : browsers) {
        names.push_back(browser.name);
    }
    // Numbers inside names are compared by value; in plain text order "Beta 10" would come before
    // "Beta 9".
    EXPECT_EQ(names, (Strings{"Beta 9", "Beta 10", "Brave Browser", "Firefox"}));
    EXPECT_EQ(browsers[0].id, "com.example.beta9");
    EXPECT_EQ(browsers[0].application, beta9);
    // Installed twice: the copy met last wins, named after its folder.
    EXPECT_EQ(browsers[2].application, userBrave);
    EXPECT_EQ(browsers[2].folders, Strings{braveCache});
}

// The folders listed in an entry are not taken at their word. Each must turn up again when the
// folders of that browser's identifier are looked up, and a path is handled once even if several
// entries name it.
TEST_F(BrowserCacheCleanerTest, CleanMovesOnlyFoldersDerivedAgainAndCountsTheRest) {
    const auto chrome = dir("Library/Caches/com.google.Chrome");
    home.writeFile("Library/Caches/com.google.Chrome/a", "1");
    home.writeFile("Library/Caches/com.google.Chrome/b", "2");
    const auto firefox = dir("Library/Caches/org.mozilla.firefox");
    home.writeFile("Library/Caches/org.mozilla.firefox/c", "3");
    const auto vanished = dir("Library/Caches/Firefox/Profiles/p/cache2");
    const auto refused =
        dir("Library/Containers/com.google.Chrome/Data/Library/Caches/com.google.Chrome");
    const auto firefoxFolders = cleaner::folders("org.mozilla.firefox", home.path());
    ASSERT_EQ(firefoxFolders, (Strings{firefox, vanished}));
    // Deleted after its entry was derived, so the clean meets a folder that is listed but gone.
    fs::remove_all(vanished);

    FakeTrash trash{.refuse = {refused}};
    const std::vector<BrowserCacheEntry> entries = {
        {"com.google.Chrome",
         "Chrome",
         "/Applications/Google Chrome.app",
         {chrome, refused, firefox}},
        {"org.mozilla.firefox", "Firefox", "/Applications/Firefox.app", firefoxFolders},
        {"com.google.Chrome", "Chrome", "/Applications/Google Chrome.app", {chrome}},
    };
    const auto result = cleaner::clean(entries, trash.effect());
    // Chrome's list holds a Firefox folder: not Chrome's, so refused there and,
    // having been handled, not moved with Firefox either.
    EXPECT_EQ(trash.moved, Strings{chrome});
    // One folder moved. Three were not: the one the Trash refused, the Firefox folder listed under
    // Chrome, and the vanished profile cache. The repeated Firefox and Chrome paths are not
    // counted again. The fake tool reports 1024 bytes per file, so Chrome's two files give 2048.
    EXPECT_EQ(result, (cleaner::CleanResult{1, 3, 2 * 1024}));
}

TEST_F(BrowserCacheCleanerTest, UnmeasurableMovedFolderMakesTheByteTotalUnknown) {
    const auto measurable = dir("Library/Caches/com.vivaldi.Vivaldi");
    home.writeFile("Library/Caches/com.vivaldi.Vivaldi/x", "x");
    // The fake disk-usage tool reports nothing for this one.
    const auto unmeasurable = dir("Library/Caches/Firefox/Profiles/unmeasurable/cache2");
    FakeTrash trash;
    const auto result = cleaner::clean({{"com.vivaldi.Vivaldi", "Vivaldi", "", {measurable}},
                                        {"org.mozilla.firefox", "Firefox", "", {unmeasurable}}},
                                       trash.effect());
    // Both folders count as moved, but one unknown size makes the whole total unknown, rather than
    // a sum that is too low.
    EXPECT_EQ(result, (cleaner::CleanResult{2, 0, std::nullopt}));
    // With nothing to clean the total is a known 0, not an unknown one.
    EXPECT_EQ(cleaner::clean({}, trash.effect()), (cleaner::CleanResult{0, 0, 0}));
}

TEST_F(BrowserCacheCleanerTest, CleanWithoutAnotherTrashUsesTheUsersTrash) {
    TempDir data;
    // Sends the default Trash to a temporary folder, since this test really moves files.
    ScopedEnv dataEnv("XDG_DATA_HOME", data.path());
    const auto cache = dir("Library/Caches/com.apple.Safari");
    home.writeFile("Library/Caches/com.apple.Safari/entry", "x");
    const auto result = cleaner::clean({{"com.apple.Safari", "Safari", "", {cache}}});
    EXPECT_EQ(result, (cleaner::CleanResult{1, 0, 1024}));
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(fs::exists(data / "Trash/files/com.apple.Safari/entry"));
}
