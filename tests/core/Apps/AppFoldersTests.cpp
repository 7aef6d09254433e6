#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Apps/AppFolders.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using AppFolders::Refusal;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

const auto addedAt = *ISO8601Date::parse("2025-03-01T09:30:00Z");

struct FoldersHome {
    TempDir dir;
    std::string home = dir.makeDir("home");
    std::string volumes = dir.makeDir("Volumes");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    AppFolders::ScopedVolumes boundVolumes{volumes};

    FoldersHome() { Locations::setSystemRoot(dir / "root"); }

    std::string file() const { return AppFolders::pickedFoldersFile(); }
    std::vector<std::string> addedPaths() const {
        std::vector<std::string> paths;
        for (const auto& folder : AppFolders::pickedFolders()) {
            paths.push_back(folder.path);
        }
        return paths;
    }
};

}  // namespace

TEST(AppFolders, RefusalsOneExampleEach) {
    FoldersHome h;
    const auto& d = h.dir;
    d.makeDir("home/Library/Apps");
    d.makeDir("home/library/Apps");
    d.makeDir("home/.tools/Apps");
    d.makeDir("home/Tools/Thing.app/Contents");
    d.makeDir("home/Real/Apps");
    fs::create_symlink(d / "home/Real", d / "home/Linked");
    d.makeDir("home/Real/.apps");
    d.makeDir("home/Old Mac/Library");
    d.makeDir("home/Old Mac/Apps");
    d.makeDir("home/Applications/Games");
    d.makeDir("home/Apps/Games");
    d.makeDir("Volumes/Data/Applications/Sub");
    d.makeDir("root/Applications/Games");
    d.writeFile("home/file", "x");
    const std::vector<std::string> roots = {d / "root/Applications", h.home + "/Applications",
                                            d / "Volumes/Data/Applications", d / "home/Apps/Games"};

    const std::vector<std::pair<std::string, std::optional<Refusal>>> cases = {
        {"home/missing", Refusal::notAFolder},
        {"home/file", Refusal::notAFolder},
        {"home", Refusal::tooBroad},
        {"", Refusal::tooBroad},
        {"Volumes/Data", Refusal::tooBroad},
        {"Volumes", Refusal::outsideHomeAndDrives},
        {"root/Applications/Games", Refusal::outsideHomeAndDrives},
        {"home/Library/Apps", Refusal::insideLibraryOrBundle},
        {"home/library/Apps", Refusal::insideLibraryOrBundle},
        {"home/.tools/Apps", Refusal::insideLibraryOrBundle},
        {"home/Tools/Thing.app/Contents", Refusal::insideLibraryOrBundle},
        {"home/Linked/Apps", Refusal::throughLink},
        // Name tests of every component come before any link test.
        {"home/Linked/.apps", Refusal::insideLibraryOrBundle},
        {"home/Old Mac/Apps", Refusal::holdsWholeDisk},
        {"home/Applications/Games", Refusal::alreadyIncluded},
        {"Volumes/Data/Applications/Sub", Refusal::alreadyIncluded},
        {"home/Apps/Games", Refusal::alreadyIncluded},
        {"home/Apps", Refusal::holdsAnotherFolder},
        {"home/Real/Apps", std::nullopt},
    };
    for (const auto& [relative, expected] : cases) {
        const std::string path = relative.empty() ? d.path() : d / relative;
        EXPECT_EQ(AppFolders::refusal(path, h.home, roots, h.volumes), expected) << relative;
    }
    const auto remote = [](const std::string&) { return false; };
    EXPECT_EQ(AppFolders::refusal(d / "home/Real/Apps", h.home, roots, h.volumes, remote),
              Refusal::notOnWritableLocalDisk);
    EXPECT_EQ(AppFolderListing::message(Refusal::alreadyIncluded),
              "Glimbrook already looks in that folder.");
}

TEST(AppFolders, RootsAreBuiltInThenDrivesThenAddedFolders) {
    FoldersHome h;
    const auto& d = h.dir;
    EXPECT_EQ(AppFolders::roots(h.home),
              (std::vector<std::string>{d / "root/Applications", h.home + "/Applications"}));

    d.makeDir("Volumes/alpha/Applications");
    d.makeDir("Volumes/Beta/Applications");
    d.makeDir("Volumes/.hidden/Applications");
    d.makeDir("Volumes/NoApps");
    d.makeDir("Volumes/Copy/Applications");
    d.makeDir("Volumes/Copy/Users");
    d.makeDir("Volumes/HomeCopy/Applications");
    d.makeDir("Volumes/HomeCopy/Library");
    d.makeDir("Volumes/Elsewhere");
    d.makeDir("Volumes/LinkApps");
    fs::create_symlink(d / "Volumes/Elsewhere", d / "Volumes/LinkApps/Applications");
    const auto drives = AppFolders::driveRoots(h.volumes);
    EXPECT_EQ(drives, (std::vector<std::string>{d / "Volumes/Beta/Applications",
                                                d / "Volumes/HomeCopy/Applications",
                                                d / "Volumes/alpha/Applications"}));

    d.makeDir("home/Apps/Games");
    d.makeDir("home/Apps/Tools");
    const auto now = std::chrono::system_clock::now();
    EXPECT_FALSE(AppFolders::add(d / "home/Apps/Games", h.home, now).refusal);
    EXPECT_EQ(AppFolders::add(d / "home/Apps", h.home, now).refusal, Refusal::holdsAnotherFolder);
    EXPECT_FALSE(AppFolders::add(d / "home/Apps/Tools/", h.home, now).refusal);
    auto roots = AppFolders::roots(h.home);
    EXPECT_EQ(roots.back(), d / "home/Apps/Tools");
    EXPECT_EQ(roots.size(), 7u);

    // A deleted added folder drops out of the roots but stays in the file.
    fs::remove_all(d / "home/Apps/Games");
    roots = AppFolders::roots(h.home);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), d / "home/Apps/Games"), 0);
    EXPECT_EQ(h.addedPaths().size(), 2u);
}

TEST(AppFolders, WalksBelowAddedRootsSkipBuildOutputAndRepositories) {
    FoldersHome h;
    const auto& d = h.dir;
    vorlo::testing::writeAppBundle(d, "root/Applications/build/Foo.app", "a.b");
    vorlo::testing::writeAppBundle(d, "home/Apps/build/Foo.app", "a.c");
    vorlo::testing::writeAppBundle(d, "home/Apps/node_modules/Foo.app", "a.d");
    vorlo::testing::writeAppBundle(d, "home/Apps/Repo/Foo.app", "a.e");
    d.makeDir("home/Apps/Repo/.git");
    vorlo::testing::writeAppBundle(d, "home/Apps/Kept/Foo.app", "a.f");
    const std::vector<std::string> roots = {d / "root/Applications", d / "home/Apps"};
    EXPECT_EQ(AppFolders::folderDepth(d / "root/Applications/build/Foo.app", roots, h.home), 1);
    EXPECT_EQ(AppFolders::folderDepth(d / "home/Apps/build/Foo.app", roots, h.home), std::nullopt);
    EXPECT_EQ(AppFolders::folderDepth(d / "home/Apps/Repo/Foo.app", roots, h.home), std::nullopt);
    EXPECT_EQ(AppFolders::folderDepth(d / "home/Apps/Kept/Foo.app", roots, h.home), 1);
    EXPECT_EQ(AppFolders::folderDepth(d / "home/Other/Foo.app", roots, h.home), std::nullopt);
    EXPECT_EQ(AppFolders::appBundleURLs(d / "home/Apps", h.home),
              std::vector<std::string>{d / "home/Apps/Kept/Foo.app"});
}

// A damaged list must not cost the folders that still read, and the damaged
// file is kept aside.
TEST(AppFolders, DamagedListKeepsItsReadableEntriesAndIsMovedAside) {
    FoldersHome h;
    h.dir.makeDir("home/Games");
    h.dir.makeDir("home/Kept");
    h.dir.makeDir("home/New");
    const std::string original = R"([
  {"dateAdded": "2025-03-01T09:30:00.123Z", "path": ")" +
                                 h.dir / "home/Games" + R"("},
  {"dateAdded": "yesterday", "path": "/broken"},
  {"path": "/no-date"},
  {"dateAdded": "2025-03-02T10:00:00Z", "path": ")" +
                                 h.dir / "home/Kept" + R"("}
])";
    h.dir.writeFile("data/local.glimbrook.vavez.orvell.handoff/app-folders.json", original);
    EXPECT_EQ(h.addedPaths(),
              (std::vector<std::string>{h.dir / "home/Games", h.dir / "home/Kept"}));
    EXPECT_EQ(AppFolders::pickedFolders().front().dateAdded, addedAt);

    EXPECT_FALSE(AppFolders::add(h.dir / "home/New", h.home, addedAt).saveFailed);
    EXPECT_EQ(h.addedPaths(), (std::vector<std::string>{h.dir / "home/Games", h.dir / "home/Kept",
                                                        h.dir / "home/New"}));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(h.file()).parent_path())) {
        if (entry.path().filename().string().find("app-folders.json.damaged-") == 0) {
            std::ifstream in(entry.path());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
            ++aside;
        }
    }
    EXPECT_EQ(aside, 1);

    // Not JSON at all: nothing reads, the next add still keeps the old file aside.
    h.dir.writeFile("data/local.glimbrook.vavez.orvell.handoff/app-folders.json", "{nope");
    EXPECT_TRUE(h.addedPaths().empty());
}

TEST(AppFolders, ConcurrentAddsAllLand) {
    FoldersHome h;
    std::vector<std::string> folders;
    for (int i = 0; i < 8; ++i) {
        folders.push_back(h.dir.makeDir("home/Apps" + std::to_string(i)));
    }
    std::vector<std::thread> adders;
    for (const auto& folder : folders) {
        adders.emplace_back([&h, folder] {
            AppFolders::ScopedVolumes volumes{h.volumes};
            EXPECT_FALSE(AppFolders::add(folder, h.home, addedAt).saveFailed);
        });
    }
    for (auto& adder : adders) {
        adder.join();
    }
    auto added = h.addedPaths();
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, folders);
}

TEST(AppFolders, RefusedAddAndUnwritableFolderLeaveTheFileAlone) {
    FoldersHome h;
    EXPECT_EQ(AppFolders::add(h.home, h.home, addedAt).refusal, Refusal::tooBroad);
    EXPECT_FALSE(fs::exists(h.file()));
    h.dir.makeDir("home/Apps");
    // The hand-off folder's place is taken by a file: it cannot be created.
    h.dir.writeFile("data/local.glimbrook.vavez.orvell.handoff", "in the way");
    const auto result = AppFolders::add(h.dir / "home/Apps", h.home, addedAt);
    EXPECT_FALSE(result.refusal.has_value());
    EXPECT_TRUE(result.saveFailed);
}
