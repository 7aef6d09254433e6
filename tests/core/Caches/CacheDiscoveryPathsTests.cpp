/*
 * Pins down how cache folders are recognised and listed: Chromium data and profile caches, caches
 * nested in app folders, containers, unfinished downloads, macOS installers and outdated browser
 * frameworks. The functions come in two shapes, listers that walk the disk and predicates that
 * judge path components below a root, and the tests hold both to the same rules. Fixture trees are
 * built in a temporary home, and whole lists are compared, so order and absence count as much as
 * presence. ScanAccess decides whether a protected place such as Documents may be examined.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

namespace paths = vorlo::CacheDiscoveryPaths;
namespace fs = std::filesystem;
namespace Locations = vorlo::Locations;
using vorlo::ScanAccess;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using Strings = std::vector<std::string>;

namespace {

// A fixture home with HOME pointing at it.
class CacheDiscoveryPathsTest : public ::testing::Test {
  protected:
    // Makes a folder a Chromium data folder.
    std::string dataFolder(const std::string& relative,
                           const std::string& marker = "Local State") const {
        home.writeFile(relative + "/" + marker, "{}");
        return home / relative;
    }
    std::string dir(const std::string& relative) const { return home.makeDir(relative); }

    TempDir home;
    // Declared after home, whose path it reads. The data-folder check is handed only a path, so
    // HOME is what makes the fixture's Documents folder a protected one.
    ScopedEnv homeEnv{"HOME", home.path()};
};

}  // namespace

TEST(CacheDiscoveryPathsTables, NameSetsAreExactAndProfileSetIsNarrower) {
    const auto& direct = paths::applicationSupportDirectCacheNames();
    const auto& profile = paths::chromiumProfileCacheNames();
    EXPECT_EQ(direct.size(), 11u);
    EXPECT_EQ(profile.size(), 8u);
    // Every profile name is also a direct name. With 11 and 8 names, that leaves three names for
    // the direct set alone, exactly those in the next loop.
    for (const auto& name : profile) {
        EXPECT_TRUE(direct.contains(name)) << name;
    }
    for (const char* name : {"GrShaderCache", "CachedData", "component_crx_cache"}) {
        EXPECT_TRUE(direct.contains(name)) << name;
        EXPECT_FALSE(profile.contains(name)) << name;
    }
    // Names are matched with their exact letter case.
    EXPECT_FALSE(direct.contains("code cache"));
    EXPECT_FALSE(profile.contains("gpucache"));
    EXPECT_EQ(paths::knownCacheEntries().size(), 7u);
    // The order of this table matters beyond the test: outdated framework versions are listed
    // browser by browser in the same order.
    EXPECT_EQ(paths::chromiumBrowserAppNames().front(), "Google Chrome.app");
    EXPECT_EQ(paths::chromiumBrowserAppNames().back(), "Vivaldi.app");
    EXPECT_EQ(paths::applicationSupportGroupKey("com.google.Chrome"),
              "application-support:com.google.Chrome");
}

TEST_F(CacheDiscoveryPathsTest, DataFolderMarkersAndHTTPCacheLayout) {
    // Local State is not the only marker; this file alone is enough too.
    EXPECT_TRUE(paths::isChromiumDataFolder(dataFolder("a", "Network Persistent State"),
                                            ScanAccess::limited));
    // Full access does not replace a marker.
    EXPECT_FALSE(paths::isChromiumDataFolder(dir("b"), ScanAccess::full));
    // A marker inside a protected location does not count without full access.
    const auto protectedFolder = dataFolder("Documents/App");
    EXPECT_FALSE(paths::isChromiumDataFolder(protectedFolder, ScanAccess::limited));
    EXPECT_TRUE(paths::isChromiumDataFolder(protectedFolder, ScanAccess::full));

    home.writeFile("indexOnly/index", "");
    home.writeFile("both/index", "");
    home.writeFile("both/data_0", "");
    dir("cacheData/Cache_Data");
    home.writeFile("cacheDataFile/Cache_Data", "");
    // An index file proves the layout only with data_0 beside it. Cache_Data is enough by itself,
    // but only as a folder, not as a file of that name.
    EXPECT_FALSE(paths::hasChromiumHTTPCacheLayout(home / "indexOnly"));
    EXPECT_TRUE(paths::hasChromiumHTTPCacheLayout(home / "both"));
    EXPECT_TRUE(paths::hasChromiumHTTPCacheLayout(home / "cacheData"));
    EXPECT_FALSE(paths::hasChromiumHTTPCacheLayout(home / "cacheDataFile"));
}

// Judges a path by its components below the user-data folder: one component must be a direct cache
// name, two must be a profile and a profile cache name.
TEST_F(CacheDiscoveryPathsTest, UserDataCachePathTest) {
    const auto userData = dataFolder("UD");
    // "Cache" is too general a name to count by itself, so its contents decide. This one is empty
    // and rejected, while the one in Default holds Cache_Data and is accepted.
    dir("UD/Cache");  // no HTTP-cache layout
    dir("UD/Default/Cache/Cache_Data");
    const auto plain = dir("Plain");
    struct Case {
        Strings components;
        std::string userData;
        bool expected;
    };
    // Most of these folders do not exist on disk; the names settle the answer, apart from "Cache"
    // and the markers of the data folder. CachedData is a direct name but not a profile name, so
    // it passes on its own and fails below Default.
    const std::vector<Case> cases = {
        {{"CachedData"}, userData, true},
        {{"Default", "Code Cache"}, userData, true},
        {{"Any Profile", "GPUCache"}, userData, true},  // the profile name is not examined
        {{"Default", "CachedData"}, userData, false},
        {{"Default", "GPUCache", "x"}, userData, false},
        {{}, userData, false},
        {{"Cache"}, userData, false},
        {{"Default", "Cache"}, userData, true},
        {{"CachedData"}, plain, false},  // no markers
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::isChromiumUserDataCachePath(c.components, c.userData), c.expected)
            << ::testing::PrintToString(c.components) << " in " << c.userData;
    }
}

// The lister applies the name rules to what is really there, so every folder made below either
// appears in the expected list or shows a reason to be left out.
TEST_F(CacheDiscoveryPathsTest, UserDataCachesAreListedOnceInPathOrder) {
    const auto ud = dataFolder("Chrome");
    dir("Chrome/GPUCache");
    dir("Chrome/component_crx_cache");
    dir("Chrome/Cache");  // not a cache: no layout
    dir("Chrome/Profile 1/Code Cache");
    dir("Chrome/Profile 1/DawnWebGPUCache");
    dir("Chrome/Profile 1/CachedData");  // not a profile cache name
    dir("Chrome/Default/Cache/Cache_Data");
    dir("Chrome/Default/GPUCache");
    // Hidden folders are not taken for profiles.
    dir("Chrome/.hidden/GPUCache");
    dir("Elsewhere/GPUCache");
    // The link's target holds a GPUCache, which would appear as Linked/GPUCache if links were
    // followed.
    fs::create_directory_symlink(home / "Elsewhere", ud + "/Linked");
    // Direct and profile caches are merged into one list sorted by plain character order, in which
    // capitals precede small letters; component_crx_cache therefore comes after Profile 1.
    const Strings expected = {
        ud + "/Default/Cache",
        ud + "/Default/GPUCache",
        ud + "/GPUCache",
        ud + "/Profile 1/Code Cache",
        ud + "/Profile 1/DawnWebGPUCache",
        ud + "/component_crx_cache",
    };
    EXPECT_EQ(paths::chromiumUserDataCacheURLs(ud, ScanAccess::full), expected);

    dir("NoMarkers/GPUCache");
    EXPECT_TRUE(paths::chromiumUserDataCacheURLs(home / "NoMarkers", ScanAccess::full).empty());
    // A missing folder gives an empty list, the same as a folder without markers.
    EXPECT_TRUE(paths::chromiumUserDataCacheURLs(home / "Missing", ScanAccess::full).empty());
    dataFolder("Documents/UD");
    dir("Documents/UD/GPUCache");
    EXPECT_TRUE(
        paths::chromiumUserDataCacheURLs(home / "Documents/UD", ScanAccess::limited).empty());
    EXPECT_EQ(paths::chromiumUserDataCacheURLs(home / "Documents/UD", ScanAccess::full),
              Strings{home / "Documents/UD/GPUCache"});
}

// Searches exactly two levels below the app folder for folders that carry a Chromium marker.
TEST_F(CacheDiscoveryPathsTest, NestedStorageFoldersLevelOneThenLevelTwo) {
    const auto app = dir("App");
    const auto levelOne = dataFolder("App/Partitions");
    // Finding Partitions does not end the search there; a storage folder inside it is reported as
    // well.
    const auto underLevelOne = dataFolder("App/Partitions/inner");
    const auto underPlain = dataFolder("App/Plain/storage");
    dataFolder("App/.hidden/storage");
    // Three levels below App, one more than is searched.
    dataFolder("App/Plain/a/too-deep");
    dataFolder("Outside");
    fs::create_directory_symlink(home / "Outside", app + "/Link");
    // All first-level folders come before any second-level one.
    EXPECT_EQ(paths::nestedChromiumStorageFolders(app, ScanAccess::full),
              (Strings{levelOne, underLevelOne, underPlain}));
}

// The predicate has to agree with the lister on the same tree: hidden folders and links are no
// storage folders for either of them.
TEST_F(CacheDiscoveryPathsTest, NestedStorageCachePathTest) {
    const auto app = dir("App");
    dataFolder("App/Partitions");
    dir("App/Partitions/GPUCache");
    dataFolder("App/Plain/storage");
    dataFolder("App/.dot/storage");
    dataFolder("Outside");
    fs::create_directory_symlink(home / "Outside", app + "/Link");
    struct Case {
        Strings components;
        bool expected;
    };
    // The last component must be a profile cache name and the components before it must lead to a
    // storage folder. "GPUCache" alone has no storage folder before it, and the last row puts
    // three folders before the cache name where two are the limit.
    const std::vector<Case> cases = {
        {{"Partitions", "GPUCache"}, true},
        {{"Partitions", "Code Cache"}, true},  // need not exist
        {{"Partitions", "Cache"}, false},      // no layout
        {{"Plain", "storage", "ShaderCache"}, true},
        {{".dot", "storage", "ShaderCache"}, false},
        {{"Link", "GPUCache"}, false},   // a link is not entered
        {{"Plain", "GPUCache"}, false},  // not a data folder
        {{"GPUCache"}, false},
        {{"Plain", "storage", "x", "GPUCache"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::isNestedChromiumStorageCachePath(c.components, app), c.expected)
            << ::testing::PrintToString(c.components);
    }
}

TEST_F(CacheDiscoveryPathsTest, ApplicationSupportCachesOfAnAppFolder) {
    // Not Chromium-based itself: its own GPUCache is not a cache, but its
    // crash reports, its "User Data" caches and its nested storage caches are.
    const auto app = dir("Library/Application Support/Tool");
    dir("Library/Application Support/Tool/GPUCache");
    dir("Library/Application Support/Tool/Crashpad/completed");
    dataFolder("Library/Application Support/Tool/User Data");
    dir("Library/Application Support/Tool/User Data/Code Cache");
    dir("Library/Application Support/Tool/User Data/Default/GPUCache");
    dataFolder("Library/Application Support/Tool/Partitions/main");
    dir("Library/Application Support/Tool/Partitions/main/DawnCache");
    // The list is grouped by kind, not sorted as a whole: crash reports, then the "User Data"
    // caches, then nested storage. Partitions therefore stands last, although its name sorts
    // before "User Data".
    const Strings expected = {
        app + "/Crashpad/completed",
        app + "/User Data/Code Cache",
        app + "/User Data/Default/GPUCache",
        app + "/Partitions/main/DawnCache",
    };
    // "User Data" is also a nested storage folder: its Code Cache is reported once.
    EXPECT_EQ(paths::applicationSupportCacheURLs(app, ScanAccess::full), expected);

    // This folder carries the marker itself, so its own Code Cache and GPUCache count, unlike the
    // GPUCache of Tool above.
    const auto chromiumApp = dataFolder("Library/Application Support/Electronish");
    dir("Library/Application Support/Electronish/GPUCache");
    dir("Library/Application Support/Electronish/Code Cache");
    dir("Library/Application Support/Electronish/Cache");  // no layout
    EXPECT_EQ(paths::applicationSupportCacheURLs(chromiumApp, ScanAccess::full),
              (Strings{chromiumApp + "/Code Cache", chromiumApp + "/GPUCache"}));

    EXPECT_TRUE(paths::applicationSupportCacheURLs(home / "Library/Application Support/None",
                                                   ScanAccess::full)
                    .empty());
    dataFolder("Documents/Hidden");
    dir("Documents/Hidden/GPUCache");
    EXPECT_TRUE(
        paths::applicationSupportCacheURLs(home / "Documents/Hidden", ScanAccess::limited).empty());
}

// The predicate for the same rules, with components counted from the app's folder.
TEST_F(CacheDiscoveryPathsTest, ApplicationSupportCachePathTest) {
    const auto plain = dir("Plain");
    const auto chromium = dataFolder("Chromium");
    dataFolder("Plain/User Data");
    struct Case {
        Strings components;
        std::string appRoot;
        bool expected;
    };
    // "Code Cache" fails below plain and passes below chromium, because only the latter has a
    // marker of its own. After "User Data" the remaining components follow the user-data rule, so
    // {"Default", "CachedData"} is rejected there too. The crash report path has to match in full,
    // neither shorter nor longer.
    const std::vector<Case> cases = {
        {{"Crashpad", "completed"}, plain, true},  // need not exist
        {{"Crashpad"}, plain, false},
        {{"Crashpad", "completed", "x"}, plain, false},
        {{"Code Cache"}, plain, false},
        {{"Code Cache"}, chromium, true},
        {{"User Data", "Default", "GPUCache"}, plain, true},
        {{"User Data", "CachedData"}, plain, true},
        {{"User Data", "Default", "CachedData"}, plain, false},
        {{}, plain, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::isApplicationSupportCachePath(c.components, c.appRoot), c.expected)
            << ::testing::PrintToString(c.components) << " in " << c.appRoot;
    }
}

TEST_F(CacheDiscoveryPathsTest, AdobeElectronAndTelegramFinders) {
    dir("Library/Application Support/Adobe/Common/Media Cache");
    dir("Library/Application Support/Adobe/Common/Media Cache Files");
    const auto adobe = paths::adobeMediaCacheURLs(home.path(), ScanAccess::limited);
    ASSERT_EQ(adobe.size(), 2u);
    // The order is fixed and not alphabetical: the Files folder is reported first.
    EXPECT_EQ(adobe[0], (paths::CacheFinding{
                            home / "Library/Application Support/Adobe/Common/Media Cache Files",
                            "Adobe Media Cache Files", "Adobe Media Cache Files"}));
    EXPECT_EQ(adobe[1].key, "Adobe Media Cache");
    // The key and the headline differ for this folder, so each is checked separately.
    EXPECT_EQ(adobe[1].headline, "Adobe Media Cache Database");

    // The "-updater" ending is matched without regard to letter case, and pending has to be a
    // folder. The third name lacks the hyphen and is not accepted, in spite of its pending folder.
    dir("Caches/com.example.App-Updater/pending");
    home.writeFile("Caches/com.example.file-updater/pending", "");
    dir("Caches/com.example.updater/pending");
    EXPECT_TRUE(paths::isElectronUpdaterCache(home / "Caches/com.example.App-Updater"));
    EXPECT_FALSE(paths::isElectronUpdaterCache(home / "Caches/com.example.file-updater"));
    EXPECT_FALSE(paths::isElectronUpdaterCache(home / "Caches/com.example.updater"));

    // Without a group container the result is empty rather than an error.
    EXPECT_TRUE(paths::telegramMediaCacheURLs(home.path()).empty());
    const std::string group = "Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram";
    // An account may lie directly in the group container or one folder deeper, as below stable.
    // The search does not go on inside an account, so account-4 is not reported.
    dir(group + "/account-1/postbox/media");
    dir(group + "/account-2/postbox");  // no media folder
    dir(group + "/stable/account-3/postbox/media");
    dir(group + "/account-1/account-4/postbox/media");  // an account inside an account
    const auto telegram = paths::telegramMediaCacheURLs(home.path());
    ASSERT_EQ(telegram.size(), 2u);
    EXPECT_EQ(telegram[0].url, home / (group + "/account-1/postbox/media"));
    EXPECT_EQ(telegram[1].url, home / (group + "/stable/account-3/postbox/media"));
    EXPECT_EQ(telegram[1].headline, "Telegram Media Cache");
    EXPECT_EQ(telegram[1].key, "Telegram Media Cache");
}

// The name comes from the framework folder, without its " Framework.framework" ending. The second
// path contains no app bundle at all and still gives a name.
TEST(CacheDiscoveryPathsNames, BrowserNameFromFrameworkVersion) {
    EXPECT_EQ(paths::chromiumBrowserAppName("/Applications/Google Chrome.app/Contents/Frameworks/"
                                            "Google Chrome Framework.framework/Versions/120.0.1"),
              "Google Chrome");
    EXPECT_EQ(
        paths::chromiumBrowserAppName("/opt/x/Brave Browser Framework.framework/Versions/1.2"),
        "Brave Browser");
}

// The link c is listed, but as a non-folder although it points to one, so a caller that descends
// only into folders cannot leave the tree through it.
TEST(CacheFolderListing, ListsSortedSkipsHiddenAndDoesNotFollowLinks) {
    TempDir dir;
    dir.makeDir("b");
    dir.writeFile("a", "");
    dir.writeFile(".hidden", "");
    fs::create_directory_symlink(dir / "b", dir / "c");
    const auto entries = vorlo::CacheFolderListing::list(dir.path());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0], (vorlo::CacheFolderListing::Entry{dir / "a", "a", false}));
    EXPECT_EQ((*entries)[1], (vorlo::CacheFolderListing::Entry{dir / "b", "b", true}));
    EXPECT_EQ((*entries)[2], (vorlo::CacheFolderListing::Entry{dir / "c", "c", false}));
    // The second argument adds the hidden file, making 3 + 1 entries.
    EXPECT_EQ(vorlo::CacheFolderListing::list(dir.path(), true)->size(), 4u);
    // A missing folder gives no value, which keeps it apart from an empty folder.
    EXPECT_FALSE(vorlo::CacheFolderListing::list(dir / "missing").has_value());
}

namespace {

// File times use a clock of their own, so the system time is converted before it is stored.
void setModified(const std::string& path, std::chrono::system_clock::time_point when) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

}  // namespace

TEST_F(CacheDiscoveryPathsTest, UnfinishedDownloadsAWeekOldOrUndated) {
    // A fixed moment that is handed to the function, so the ages do not depend on the day the test
    // runs.
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'900'000'000));
    // 7 * 24 * 3600 seconds.
    const auto week = std::chrono::seconds(604800);
    const auto exactlyAWeek = home.writeFile("Downloads/movie.CRDOWNLOAD", "x");
    // The limit is inclusive: exactly 604800 seconds old is listed, and the next file, one second
    // younger, is not. The capital letters show that the extension is matched without regard to
    // case.
    setModified(exactlyAWeek, now - week);
    setModified(home.writeFile("Downloads/almost.crdownload", "x"),
                now - week + std::chrono::seconds(1));
    setModified(home.writeFile("Downloads/old.txt", "x"), now - 2 * week);
    // Whether a folder can be an unfinished download depends on the extension: this one is old
    // enough and still left out, while the .download folder below is listed.
    const auto partFolder = dir("Downloads/folder.part");
    setModified(partFolder, now - 2 * week);
    const auto downloadFolder = dir("Downloads/Installer.download");
    setModified(downloadFolder, now - 2 * week);
    // The link's target does not exist, so no age can be determined, and the entry is listed all
    // the same.
    fs::create_symlink(home / "nowhere", home / "Downloads/broken.part");  // no readable date
    EXPECT_EQ(paths::unfinishedDownloadURLs(home.path(), now),
              (Strings{home / "Downloads/Installer.download", home / "Downloads/broken.part",
                       exactlyAWeek}));
    EXPECT_TRUE(paths::unfinishedDownloadURLs(home / "missing", now).empty());
}

// Caches folders that have subfolders are reported by those subfolders, the others as a whole.
TEST_F(CacheDiscoveryPathsTest, ContainerCachesFoldersOrTheWholeCachesFolder) {
    const std::string root = "Library/Containers/";
    dir(root + "com.example.Notes/Data/Library/Caches/WebKit");
    dir(root + "com.example.Notes/Data/Library/Caches/fsCachedData");
    // Loose files beside subfolders are not reported, so this one does not show up.
    home.writeFile(root + "com.example.Notes/Data/Library/Caches/loose.db", "x");
    // Without any subfolder the whole Caches folder is listed, and that holds for an empty one
    // too.
    home.writeFile(root + "com.example.Files/Data/Library/Caches/only.db", "x");
    dir(root + "com.example.Empty/Data/Library/Caches");
    dir(root + "com.example.NoCaches/Data");
    // These three have a cache subfolder like Notes, so it is the container's name that keeps them
    // out of the list.
    dir(root + "com.example.KeyboardInputMethod/Data/Library/Caches/x");
    dir(root + "com.apple.Safari/Data/Library/Caches/x");
    dir(root + "com.1password.app/Data/Library/Caches/x");
    EXPECT_EQ(paths::containerCacheURLs(home.path()),
              (Strings{home / (root + "com.example.Empty/Data/Library/Caches"),
                       home / (root + "com.example.Files/Data/Library/Caches"),
                       home / (root + "com.example.Notes/Data/Library/Caches/WebKit"),
                       home / (root + "com.example.Notes/Data/Library/Caches/fsCachedData")}));
}

TEST_F(CacheDiscoveryPathsTest, InstallersAndStaleBrowserFrameworks) {
    TempDir system;
    Locations::setOverride("/Applications", system.makeDir("Applications"));
    // An installer needs both the app name and the identifier. The Fake app has only the name,
    // Installer.app only the identifier, and neither is listed.
    const auto sonoma = vorlo::testing::writeAppBundle(
        system, "Applications/Install macOS Sonoma.app", "com.apple.InstallAssistant.Sonoma");
    vorlo::testing::writeAppBundle(system, "Applications/Install macOS Fake.app",
                                   "com.example.fake");
    vorlo::testing::writeAppBundle(system, "Applications/Installer.app",
                                   "com.apple.InstallAssistant.Other");
    EXPECT_EQ(paths::macOSInstallerURLs(system / "Applications"), Strings{sonoma});

    // Chrome: "Current" points at 121; 120 and 119 are stale. Of two framework
    // folders the first by name is used.
    const std::string chrome = "Applications/Google Chrome.app/Contents/Frameworks/";
    system.makeDir(chrome + "Google Chrome Framework.framework/Versions/119.0");
    system.makeDir(chrome + "Google Chrome Framework.framework/Versions/120.0");
    system.makeDir(chrome + "Google Chrome Framework.framework/Versions/121.0");
    // A plain file among the versions is not taken for a version.
    system.writeFile(chrome + "Google Chrome Framework.framework/Versions/notes.txt", "x");
    // A relative link target here and an absolute one for Brave; both must lead to the version in
    // use, or that version would be listed as stale.
    fs::create_directory_symlink(
        "121.0", system / (chrome + "Google Chrome Framework.framework/Versions/Current"));
    system.makeDir(chrome + "Z Framework.framework/Versions/1.0");
    EXPECT_EQ(paths::chromiumFrameworkVersionsDir(system / "Applications/Google Chrome.app"),
              system / (chrome + "Google Chrome Framework.framework/Versions"));
    // Arc: "Current" is a plain folder, so nothing is known to be stale.
    system.makeDir(
        "Applications/Arc.app/Contents/Frameworks/Arc Framework.framework/Versions/Current");
    system.makeDir("Applications/Arc.app/Contents/Frameworks/Arc Framework.framework/Versions/1.0");
    // Brave: stale version, comes after Chrome in the browser table.
    const std::string brave =
        "Applications/Brave Browser.app/Contents/Frameworks/Brave Browser "
        "Framework.framework/Versions/";
    system.makeDir(brave + "2.0");
    system.makeDir(brave + "1.0");
    fs::create_directory_symlink(system / (brave + "2.0"), system / (brave + "Current"));
    // Only in ~/Applications: not examined.
    home.makeDir(
        "Applications/Vivaldi.app/Contents/Frameworks/Vivaldi Framework.framework/Versions/1.0");
    // Takes no folder argument and so works on the overridden /Applications. Results follow the
    // browser table first, then the version names.
    EXPECT_EQ(paths::staleChromiumFrameworkVersionURLs(),
              (Strings{system / (chrome + "Google Chrome Framework.framework/Versions/119.0"),
                       system / (chrome + "Google Chrome Framework.framework/Versions/120.0"),
                       system / (brave + "1.0")}));
    // The override is global and this fixture has no TearDown to undo it. If it stayed, later
    // tests would look for apps in a folder that is gone by then.
    Locations::resetForTesting();
}
