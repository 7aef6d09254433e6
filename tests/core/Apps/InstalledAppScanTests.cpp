/*
 * Builds a Mac-like folder tree in a temporary folder and checks which app bundles a scan reports,
 * with which details and in which order. The fixture points the system root, HOME and
 * XDG_DATA_HOME at that tree, state shared by the whole process, so it must be set before a
 * scanner is made. Apps arrive through a stream's callback, and wait() has to return before the
 * results are read. Further tests cover protected apps, cancelling, roots that do not exist and
 * the last-use date.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "core/Apps/HomebrewCaskCatalog.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/InstalledAppFixture.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::MachOSigning;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using vorlo::testing::writeInstalledApp;

namespace {

// Every app one scan sends, in the order they came.
std::vector<InstalledApp> everyApp(const AppUninstallScanner& scanner) {
    std::mutex lock;
    std::vector<InstalledApp> apps;
    auto stream = scanner.installedAppsStream([&](InstalledApp app) {
        std::lock_guard guard(lock);
        apps.push_back(std::move(app));
    });
    // The callback refers to the two locals above, so the stream has to finish before they are
    // returned or destroyed.
    stream->wait();
    return apps;
}

MachOSigning team(const std::string& identifier, const std::string& teamID) {
    return MachOSigning{identifier, teamID, 0x20400, std::nullopt};
}

// A Mac-shaped machine with every kind of app bundle the scan must tell apart.
struct Machine {
    // Members are initialised in the order written: the folders need dir, and homeEnv needs home.
    // The environment is therefore in place before the constructor body runs.
    TempDir dir;
    std::string root = dir.makeDir("root");
    std::string home = dir.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};

    Machine() {
        Locations::setSystemRoot(root);
        const std::string apps = "root/Applications/";
        writeInstalledApp(dir, apps + "Alpha.app", "com.example.alpha",
                          team("com.example.alpha", "ABCDE12345"));
        dir.writeFile(apps + "Alpha.app/Contents/Resources/data.bin", std::int64_t{200000});
        writeInstalledApp(dir, apps + "Beta.app", "com.example.beta",
                          MachOSigning{"com.example.beta", std::nullopt, 0x20100, {}});
        writeInstalledApp(dir, apps + "Unsigned.app", "com.example.unsigned");
        writeInstalledApp(dir, apps + "NoID.app", std::nullopt);
        // The display name wins over CFBundleName and over the bundle's file name, so this app is
        // listed as Pretty Name. The next one has an empty display name, which counts as absent,
        // so its CFBundleName gives Short.
        writeInstalledApp(dir, apps + "Named.app", "com.example.named", std::nullopt,
                          {{"CFBundleDisplayName", "Pretty Name"}, {"CFBundleName", "Ignored"}});
        writeInstalledApp(dir, apps + "ShortName.app", "com.example.short", std::nullopt,
                          {{"CFBundleDisplayName", ""}, {"CFBundleName", "Short"}});
        // The explicit length keeps the zero byte inside the text: 8 + 4 + 2 + 7 = 21 bytes, where
        // a plain C string would end after 12. A property list that cannot be read must not drop
        // the app; it is listed under its file name without an identifier.
        dir.writeFile(apps + "Hostile.app/Contents/Info.plist",
                      std::string("bplist00\xff\xff\xff\xff\x00\x01garbage", 21));
        writeInstalledApp(dir, apps + "Script.app", "com.example.script");
        dir.writeFile(apps + "Script.app/Contents/MacOS/Script", "#!/bin/sh\nexit 0\n");
        // An ordinary file with the .app ending is expected in the list too, named Notes and
        // without an identifier.
        dir.writeFile(apps + "Notes.app", "a file named like an app");
        writeInstalledApp(dir, "elsewhere/Far.app", "com.example.far");
        // Far.app lies outside the scanned roots and is reached through this link alone. The scan
        // reports the link's own path and name, Linked, with the identifier of the target,
        // com.example.far.
        fs::create_symlink(dir / "elsewhere/Far.app", dir / (apps + "Linked.app"));
        writeInstalledApp(dir, apps + "Outer.app", "com.example.outer");
        // A bundle inside another bundle is not expected in the list: the search stops at
        // Outer.app and does not go into it.
        writeInstalledApp(dir, apps + "Outer.app/Contents/Library/LoginItems/Inner.app",
                          "com.example.inner");
        writeInstalledApp(dir, apps + "Vendor Suite/Vendor Editor.app", "com.vendor.editor",
                          team("com.vendor.editor", "XYZ9876543"));
        writeInstalledApp(dir, apps + "Vendor Suite/Vendor Viewer.app", "com.vendor.viewer",
                          team("com.vendor.viewer", "XYZ9876543"));
        writeInstalledApp(dir, apps + "Vendor Suite/Vendor Uninstaller.app", "com.vendor.remover",
                          team("com.vendor.remover", "xyz9876543"));
        writeInstalledApp(dir, apps + "Utilities/Tool.app", "com.example.tool");
        writeInstalledApp(dir, apps + "Utilities/Pro Kit/Kit A.app", "com.kit.a",
                          team("com.kit.a", "KIT0000001"));
        writeInstalledApp(dir, apps + "Utilities/Pro Kit/Kit B.app", "com.kit.b",
                          team("com.kit.b", "KIT0000001"));
        writeInstalledApp(dir, apps + "Mixed/One.app", "com.one", team("com.one", "AAAAAAAAA1"));
        writeInstalledApp(dir, apps + "Mixed/Two.app", "com.two", team("com.two", "BBBBBBBBB2"));
        // Of the folders with an ending, the .localized one is searched, while .bundle and
        // .framework folders are not, nor is a hidden folder. Upper.APP is missing from the
        // expected list as well, since the ending is matched in small letters.
        writeInstalledApp(dir, apps + "Games.localized/Chess.app", "com.example.chess");
        writeInstalledApp(dir, apps + "Plugins.bundle/P.app", "com.example.p");
        writeInstalledApp(dir, apps + "Stuff.framework/Thing.app", "com.example.thing");
        writeInstalledApp(dir, apps + ".hidden/H.app", "com.example.h");
        writeInstalledApp(dir, apps + "Upper.APP", "com.example.upper");
        writeInstalledApp(dir, apps + "CaskApp.app", "com.example.cask");
        // Must not come out of the scan; protectedApps() reports it instead.
        writeInstalledApp(dir, apps + "Glimbrook.app", "local.glimbrook.vavez.orvell.app");
        writeInstalledApp(dir, "root/System/Applications/Calculator.app", "com.apple.calculator");
        // A link in an ordinary root to a system app stays protected. Judging it by the link's
        // location alone would offer Calculator for removal.
        fs::create_symlink(dir / "root/System/Applications/Calculator.app",
                           dir / (apps + "SysLink.app"));
        // A folder called build is searched in both Applications folders, unlike build output on a
        // drive or in an added folder further down.
        writeInstalledApp(dir, apps + "build/Built.app", "com.example.built");
        writeInstalledApp(dir, apps + "Deep/a/b/c/Deep.app", "com.example.deep");
        writeInstalledApp(dir, apps + "Running.app", "com.example.running");

        writeInstalledApp(dir, "home/Applications/Personal.app", "com.example.personal");
        writeInstalledApp(dir, "home/Applications/build/HomeBuilt.app", "com.example.homebuilt");

        // A drive: its walk skips build output and repositories.
        writeInstalledApp(dir, "root/Volumes/Data/Applications/DriveApp.app", "com.example.drive");
        writeInstalledApp(dir, "root/Volumes/Data/Applications/node_modules/Dep.app", "x.dep");
        dir.makeDir("root/Volumes/Data/Applications/Repo/.git");
        writeInstalledApp(dir, "root/Volumes/Data/Applications/Repo/InRepo.app", "x.repo");
        // A drive that holds a copy of a system gives no root.
        writeInstalledApp(dir, "root/Volumes/Backup/Applications/Old.app", "x.old");
        dir.makeDir("root/Volumes/Backup/System");

        // A folder the user added.
        writeInstalledApp(dir, "home/MyApps/Added.app", "com.example.added");
        // Expected to be skipped because of the folder dist: an added folder follows the stricter
        // walk of a drive.
        writeInstalledApp(dir, "home/MyApps/dist/Packed.app", "x.packed");
        const auto added =
            AppFolders::add(dir / "home/MyApps", home, std::chrono::system_clock::now());
        // A refused folder would leave Added.app out of the list. A fatal assertion returns from
        // the function, which does not compile in a constructor, hence EXPECT.
        EXPECT_FALSE(added.refusal.has_value());

        // A cask receipt linking CaskApp.app.
        dir.writeScript("root/opt/homebrew/bin/brew", "exit 0");
        dir.makeDir("root/opt/homebrew/Caskroom/caskapp/1.0");
        // The target is relative to the folder that holds the link. Going up five times from
        // caskapp/1.0 passes caskapp, Caskroom, homebrew and opt and ends at root, where
        // Applications/CaskApp.app lies. The folder name under Caskroom gives the token caskapp.
        fs::create_symlink("../../../../../Applications/CaskApp.app",
                           dir / "root/opt/homebrew/Caskroom/caskapp/1.0/CaskApp.app");
    }

    std::vector<InstalledApp> scan() const {
        AppUninstallScanner::Effects effects = AppUninstallScanner::Effects::live();
        effects.runningBundleIDs = [] { return std::set<std::string>{"com.example.running"}; };
        const AppUninstallScanner scanner(home, HomebrewCaskCatalog::defaultPrefixes(), effects);
        return everyApp(scanner);
    }
};

struct ExpectedApp {
    std::string path;  // below the fixture folder
    std::string name;
    std::optional<std::string> bundleID;
    std::optional<std::string> caskToken = std::nullopt;
    bool running = false;
    // A link is measured as the link itself, which takes no blocks.
    bool sized = true;
};

}  // namespace

// Order is part of the expectation. The roots come as the system's Applications, the home's, the
// drive's and then the added folder. Within a root the paths are in byte order, capitals before
// small letters, so build/Built.app follows Vendor Suite.
TEST(InstalledAppScan, ListsExactlyTheUninstallableAppsOfEveryRoot) {
    Machine machine;
    const auto apps = machine.scan();
    const std::string a = "root/Applications/";
    const std::vector<ExpectedApp> expected = {
        {a + "Alpha.app", "Alpha", "com.example.alpha"},
        {a + "Beta.app", "Beta", "com.example.beta"},
        {a + "CaskApp.app", "CaskApp", "com.example.cask", "caskapp"},
        {a + "Deep/a/b/c/Deep.app", "Deep", "com.example.deep"},
        {a + "Games.localized/Chess.app", "Chess", "com.example.chess"},
        {a + "Hostile.app", "Hostile", std::nullopt},
        {a + "Linked.app", "Linked", "com.example.far", std::nullopt, false, false},
        {a + "Mixed/One.app", "One", "com.one"},
        {a + "Mixed/Two.app", "Two", "com.two"},
        {a + "Named.app", "Pretty Name", "com.example.named"},
        {a + "NoID.app", "NoID", std::nullopt},
        {a + "Notes.app", "Notes", std::nullopt},
        {a + "Outer.app", "Outer", "com.example.outer"},
        {a + "Running.app", "Running", "com.example.running", std::nullopt, true},
        {a + "Script.app", "Script", "com.example.script"},
        {a + "ShortName.app", "Short", "com.example.short"},
        {a + "Unsigned.app", "Unsigned", "com.example.unsigned"},
        {a + "Utilities/Pro Kit/Kit A.app", "Kit A", "com.kit.a"},
        {a + "Utilities/Pro Kit/Kit B.app", "Kit B", "com.kit.b"},
        {a + "Utilities/Tool.app", "Tool", "com.example.tool"},
        {a + "Vendor Suite/Vendor Editor.app", "Vendor Editor", "com.vendor.editor"},
        {a + "Vendor Suite/Vendor Uninstaller.app", "Vendor Uninstaller", "com.vendor.remover"},
        {a + "Vendor Suite/Vendor Viewer.app", "Vendor Viewer", "com.vendor.viewer"},
        {a + "build/Built.app", "Built", "com.example.built"},
        {"home/Applications/Personal.app", "Personal", "com.example.personal"},
        {"home/Applications/build/HomeBuilt.app", "HomeBuilt", "com.example.homebuilt"},
        {"root/Volumes/Data/Applications/DriveApp.app", "DriveApp", "com.example.drive"},
        {"home/MyApps/Added.app", "Added", "com.example.added"},
    };
    ASSERT_EQ(apps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& app = apps[i];
        const auto& want = expected[i];
        EXPECT_EQ(app.bundleURL, machine.dir / want.path) << i;
        EXPECT_EQ(app.name, want.name) << want.path;
        EXPECT_EQ(app.bundleID, want.bundleID) << want.path;
        EXPECT_EQ(app.homebrewCask ? std::optional(app.homebrewCask->token) : std::nullopt,
                  want.caskToken)
            << want.path;
        EXPECT_EQ(app.isRunning, want.running) << want.path;
        EXPECT_FALSE(app.volumeName.has_value()) << want.path;
        EXPECT_EQ(app.bundleSizeBytes > 0, want.sized) << want.path;
    }
    // Alpha.app holds a file of 200000 bytes. The upper bound is twice that, so counting the file
    // two times would fail.
    EXPECT_GE(apps[0].bundleSizeBytes, 200000);
    EXPECT_LT(apps[0].bundleSizeBytes, 400000);
    EXPECT_EQ(apps[2].homebrewCask->prefix, machine.root + "/opt/homebrew");
}

// protectedApps() gives the apps of the system roots first, then the protected ones of the other
// roots in path order. They come unmeasured and marked as not running. SysLink.app appears under
// the link's path with the identifier of its target.
TEST(InstalledAppScan, ProtectedAppsAreTheSystemsThenTheProtectedOnesOfTheRoots) {
    Machine machine;
    const auto apps =
        AppUninstallScanner::protectedApps(AppUninstallScanner::systemAppRoots(), machine.home);
    std::vector<std::string> paths;
    for (const auto& app : apps) {
        paths.push_back(app.bundleURL);
        EXPECT_EQ(app.bundleSizeBytes, 0);
        EXPECT_FALSE(app.isRunning);
    }
    const std::vector<std::string> expected = {
        machine.dir / "root/System/Applications/Calculator.app",
        machine.dir / "root/Applications/Glimbrook.app",
        machine.dir / "root/Applications/SysLink.app"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(apps[2].bundleID, "com.apple.calculator");
}

TEST(InstalledAppScan, CancellingStopsBeforeTheNextApp) {
    Machine machine;
    AppUninstallScanner::Effects effects = AppUninstallScanner::Effects::live();
    const AppUninstallScanner scanner(machine.home, {}, effects);
    std::vector<InstalledApp> apps;
    std::unique_ptr<AppUninstallScanner::Stream> stream;
    std::mutex lock;
    bool finished = false;
    {
        // The stream starts as it is made: the first apps wait for the lock
        // until `stream` is set, so the third one can cancel through it.
        std::lock_guard settingStream(lock);
        stream = scanner.installedAppsStream(
            [&](InstalledApp app) {
                std::lock_guard guard(lock);
                apps.push_back(std::move(app));
                if (apps.size() == 3) {
                    // Called from inside the stream's own callback with the lock held, so cancel()
                    // must not wait for the stream to end.
                    stream->cancel();
                }
            },
            [&] { finished = true; });
    }
    // Has to stay outside the block above: while the lock is held the first callback cannot
    // return, and waiting there would hang. The plain bool finished is read after this for the
    // same reason as apps.
    stream->wait();
    EXPECT_EQ(apps.size(), 3u);
    EXPECT_TRUE(finished);
}

TEST(InstalledAppScan, NoReadableRootGivesAnEmptyStream) {
    TempDir dir;
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    Locations::setSystemRoot(dir / "nothing");
    const AppUninstallScanner scanner(dir / "no-home", {});
    int count = 0;
    auto stream = scanner.installedAppsStream([&](InstalledApp) { ++count; });
    stream->wait();
    EXPECT_EQ(count, 0);
}

// The last use comes from the program the Info file names, not from a file
// named like the bundle beside it.
TEST(InstalledAppScan, LastUseIsTheAccessOfTheProgramTheInfoFileNames) {
    TempDir dir;
    ScopedEnv homeEnv{"HOME", dir.makeDir("home")};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    Locations::setSystemRoot(dir.makeDir("root"));
    const std::string contents = "root/Applications/Editor.app/Contents/";
    vorlo::testing::writePropertyList(
        dir, contents + "Info.plist",
        {{"CFBundleIdentifier", "com.example.editor"}, {"CFBundleExecutable", "Engine"}}, false);
    const std::string engine = dir.writeFile(contents + "MacOS/Engine", "engine");
    const std::string decoy = dir.writeFile(contents + "MacOS/Editor", "decoy");
    struct statvfs volume {};
    ASSERT_EQ(::statvfs(engine.c_str(), &volume), 0);
    if ((volume.f_flag & ST_NOATIME) != 0) {
        GTEST_SKIP() << "the temporary folder's volume keeps no access times";
    }
    const auto used = [](const std::string& path, std::time_t accessed) {
        // The first entry is the access time, the second the modification time. The modification
        // time is the same for both files and far from either access time, so reading the wrong
        // field would show.
        const timespec times[2] = {{accessed, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // The decoy gets the later date: picking the newest program, or the one named like the bundle,
    // would give 1750000000 instead of 1700000000.
    used(engine, 1700000000);
    used(decoy, 1750000000);

    const std::vector<InstalledApp> apps = everyApp(AppUninstallScanner(dir / "home", {}));
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].bundleID, "com.example.editor");
    EXPECT_EQ(apps[0].lastOpened, std::chrono::system_clock::from_time_t(1700000000));
}
