/*
 * Checks the memory that lets an app on a detached drive keep counting as installed. A scan is
 * recorded with record(), which stores apps from the user's extra folders in a JSON file, and
 * later reads drop those that are known to be deleted. The steps below it, which judge one entry,
 * merge old and new entries and reuse earlier claims, are also tested alone with volume and claim
 * readers passed in. The tests that touch files first create a Home, because the home folder, the
 * data folder, the volumes folder and the system root are settings shared by the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/DriveAppMemory.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/InstalledAppFixture.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using DriveAppMemory::Entry;
using vorlo::testing::MachOSigning;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using vorlo::testing::writeInstalledApp;

namespace {

// Dereferenced without a check while the program starts, so the text must remain a date the parser
// accepts.
const auto seenAt = *ISO8601Date::parse("2025-05-01T12:00:00Z");

// Members are initialised in the order they are declared, and that order is needed: the folders
// are made inside dir, and homeEnv uses home.
struct Home {
    TempDir dir;
    std::string home = dir.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    AppFolders::ScopedVolumes volumes{dir.makeDir("Volumes")};

    Home() { Locations::setSystemRoot(dir / "root"); }

    std::vector<std::string> presentPaths() const {
        std::vector<std::string> paths;
        for (const auto& entry : DriveAppMemory::presentEntries()) {
            paths.push_back(entry.bundlePath);
        }
        return paths;
    }
};

// Name and time are fixed, so entries built here differ just in path, root and volume unless a
// test changes more. The comparison of whole entries after a merge relies on that.
Entry entry(const std::string& path, const std::string& root, std::optional<std::string> volume) {
    Entry e;
    e.bundlePath = path;
    e.name = "X";
    e.rootPath = root;
    e.lastSeen = seenAt;
    e.volumeID = std::move(volume);
    return e;
}

}  // namespace

// An app remembered on a drive that is now detached must keep counting as
// installed (so its data is never offered as left over), also after a
// damaged object lands in the file.
TEST(DriveAppMemory, DetachedAppStaysRememberedPastADamagedEntry) {
    Home h;
    h.dir.makeDir("home/Ext");
    // Adding the folder makes it a root whose apps are remembered. The assertion stops the test if
    // the folder is refused, since nothing after it would have a meaning.
    ASSERT_FALSE(AppFolders::add(h.dir / "home/Ext", h.home, seenAt).refusal);
    const std::string tool = writeInstalledApp(
        h.dir, "home/Ext/Tool.app", "com.example.tool",
        MachOSigning{"com.example.Tool", "ABCDE12345", 0x20400,
                     vorlo::testing::appGroupEntitlements({"Group.com.Example"})});
    writeInstalledApp(h.dir, "root/Applications/BuiltIn.app", "com.example.builtin");
    // The built-in app lies outside the added folder, so one entry is expected from two paths.
    DriveAppMemory::record({tool, h.dir / "root/Applications/BuiltIn.app"}, h.home, seenAt, false);
    auto remembered = DriveAppMemory::entries();
    ASSERT_EQ(remembered.size(), 1u);
    // The signature says com.example.Tool and the Info file com.example.tool. Both become one
    // lowercase identifier, so the list has a single element.
    EXPECT_EQ(remembered[0].codeIDs, (std::vector<std::string>{"com.example.tool"}));
    EXPECT_EQ(remembered[0].teamIDs, (std::vector<std::string>{"ABCDE12345"}));
    EXPECT_EQ(remembered[0].appGroups, (std::vector<std::string>{"group.com.example"}));
    EXPECT_EQ(remembered[0].rootPath, h.dir / "home/Ext");

    fs::remove_all(h.dir / "home/Ext");  // the drive is unplugged
    auto array = nlohmann::json::parse(std::ifstream(DriveAppMemory::file()));
    // This object has a path and a name but no root or time, so it cannot be read as an entry. The
    // valid entry before it in the array must survive.
    array.push_back({{"bundlePath", "/x/Broken.app"}, {"name", "Broken"}});
    const std::string damaged = array.dump();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next read.
    std::ofstream(DriveAppMemory::file()) << damaged;

    EXPECT_EQ(h.presentPaths(), std::vector<std::string>{tool});
    // The next scan sees nothing on that drive: the memory stays, the damaged
    // file is kept aside.
    DriveAppMemory::record({}, h.home, seenAt + std::chrono::hours(1), false);
    EXPECT_EQ(h.presentPaths(), std::vector<std::string>{tool});
    int aside = 0;
    for (const auto& item :
         fs::directory_iterator(fs::path(DriveAppMemory::file()).parent_path())) {
        // A find() result of 0 means that the name begins with this text. The comparison adds 1 or
        // 0 to the count.
        aside += item.path().filename().string().find("drive-apps.json.damaged-") == 0;
    }
    // The file was read both before and after the second record(), yet just one copy is set aside.
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(DriveAppMemory::apps().at(0).bundleID, "com.example.tool");
}

TEST(DriveAppMemory, AHostedRunRecordsNothing) {
    Home h;
    h.dir.makeDir("home/Ext");
    ASSERT_FALSE(AppFolders::add(h.dir / "home/Ext", h.home, seenAt).refusal);
    const std::string tool = writeInstalledApp(h.dir, "home/Ext/Tool.app", "com.example.tool");
    // The last argument marks a hosted run. The folder and the app are set up as in the test
    // above, so this flag is what keeps the file from being created.
    DriveAppMemory::record({tool}, h.home, seenAt, true);
    EXPECT_FALSE(fs::exists(DriveAppMemory::file()));
}

TEST(DriveAppMemory, StillInstalledFollowsTheBundleTheRootAndTheVolume) {
    Home h;
    const std::string root = h.dir.makeDir("Volumes/Data/Applications");
    h.dir.makeDir("Volumes/Data/Applications/Here.app");
    // Makes a reader that reports the same volume whatever path it is asked about. The identifier
    // is captured by value because the reader outlives this call.
    const auto volumeIs = [](std::optional<std::string> id) {
        return [id](const std::string&) { return id; };
    };
    struct Case {
        const char* name;
        Entry entry;
        std::optional<std::string> mounted;
        bool expected;
    };
    // An app counts as gone when its root is there, its bundle is not, and the mounted volume is
    // either the recorded one or cannot be compared because none was recorded. A missing root, a
    // different volume or an unreadable one proves nothing about the app, so the answer stays
    // true.
    const std::vector<Case> cases = {
        {"bundle present", entry(root + "/Here.app", root, "V1"), "V1", true},
        {"root gone (unplugged)", entry(h.dir / "Gone/Applications/A.app", h.dir / "Gone", "V1"),
         "V1", true},
        {"deleted from the mounted drive", entry(root + "/A.app", root, "V1"), "V1", false},
        {"another volume at the root", entry(root + "/A.app", root, "V1"), "V2", true},
        {"volume unreadable", entry(root + "/A.app", root, "V1"), std::nullopt, true},
        {"no volume recorded", entry(root + "/A.app", root, std::nullopt), "V1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DriveAppMemory::mayStillBeInstalled(c.entry, volumeIs(c.mounted)), c.expected)
            << c.name;
    }
}

TEST(DriveAppMemory, MergeKeepsBothVolumesAndSortsByPathThenVolume) {
    const auto a1 = entry("/V/A.app", "/V", "V1");
    const auto a2 = entry("/V/A.app", "/V", "V2");
    const auto aNone = entry("/V/A.app", "/V", std::nullopt);
    auto b = entry("/V/B.app", "/V", "V1");
    auto bNew = b;
    bNew.version = "2";
    const auto gone = entry("/V/Gone.app", "/V", "V1");
    const auto keep = [&](const Entry& e) { return e.bundlePath != gone.bundlePath; };
    // Path and volume together identify an entry: bNew replaces b, while the three entries for
    // /V/A.app stay apart. An entry without a volume sorts before V1, and the input order is mixed
    // to show the sorting.
    const auto result = DriveAppMemory::merged({b, a2, gone, a1}, {bNew, aNone}, keep);
    EXPECT_EQ(result, (std::vector<Entry>{aNone, a1, a2, bNew}));
}

TEST(DriveAppMemory, UnchangedBundlesKeepTheirClaimsWithoutReadingAgain) {
    Home h;
    const std::string root = h.dir.makeDir("Ext");
    const std::string app = writeInstalledApp(h.dir, "Ext/Tool.app", "com.example.tool");
    int reads = 0;
    const DriveAppMemory::ClaimsReader reader = [&](const std::string&) {
        ++reads;
        InstalledCodeEvidence evidence;
        evidence.bundleIDs = {"com.example.tool"};
        return evidence;
    };
    const auto first = DriveAppMemory::seenEntries({app}, {root}, seenAt, {}, reader);
    ASSERT_EQ(first.size(), 1u);
    // The first result is passed in as the earlier entries. The Info file has not changed, so the
    // claims are copied from there and the reader stays at one call.
    const auto second = DriveAppMemory::seenEntries({app}, {root}, seenAt, first, reader);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(second[0].codeIDs, first[0].codeIDs);

    // A changed Info file makes the claims read again.
    const auto later = fs::last_write_time(app + "/Contents/Info.plist") + std::chrono::seconds(5);
    // The time is moved five seconds ahead, so the change shows even where file times are stored
    // in coarse steps.
    fs::last_write_time(app + "/Contents/Info.plist", later);
    DriveAppMemory::seenEntries({app}, {root}, seenAt, first, reader);
    EXPECT_EQ(reads, 2);

    // Outside every extra root, and in a sibling whose name only begins like
    // the root, nothing is remembered.
    const std::string sibling = writeInstalledApp(h.dir, "Extra/Other.app", "x.other");
    EXPECT_TRUE(DriveAppMemory::seenEntries({sibling}, {root}, seenAt, {}, reader).empty());
}
