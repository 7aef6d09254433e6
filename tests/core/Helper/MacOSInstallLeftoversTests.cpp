/*
 * Tests how the contents of the macOS installer data folder are judged to be leftovers, by
 * comparing their times with the date the system was installed. Machine lays out that folder, a
 * version file and an install history in a temporary system. Items are created at the present
 * time, so the tests shift the install dates around realNow to place the items before or after the
 * install.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Leftovers = vorlo::MacOSInstallLeftovers;
using Clock = std::chrono::system_clock;
using vorlo::testing::TempDir;

namespace {

// Read once before the tests run, so files they create are slightly newer. The offsets of an hour
// or more leave ample room for that.
const auto realNow = Clock::now();

// Sets access and modification time to a whole second. A symbolic link would be changed itself,
// not its target.
void setTime(const std::string& path, Clock::time_point when) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = Clock::to_time_t(when);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Formats in UTC, as the trailing Z demands, and drops fractions of a second. The text has 20
// characters, which fits the buffer with its terminator.
std::string isoDate(Clock::time_point when) {
    std::time_t t = Clock::to_time_t(when);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// The body is inserted as it is, without escaping, so callers must pass valid markup.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

struct HistoryEntry {
    std::string name;
    std::string version;
    Clock::time_point date;
};

// A fixture system: the installer data folder with entries, the version file
// (installed 15.1, modified at `versionModified`) and an install history.
struct Machine {
    explicit Machine(Clock::time_point versionModified, std::vector<HistoryEntry> history = {}) {
        rootPath = dir.makeDir("System/Volumes/Data/macOS Install Data");
        versionFile =
            dir.writeFile("System/Library/CoreServices/SystemVersion.plist",
                          plist("<dict><key>ProductVersion</key><string>15.1</string></dict>"));
        // Must follow the write, which sets the modification time to the present.
        setTime(versionFile, versionModified);
        std::string items;
        for (const auto& entry : history) {
            items += "<dict><key>displayName</key><string>" + entry.name +
                     "</string><key>displayVersion</key><string>" + entry.version +
                     "</string><key>date</key><date>" + isoDate(entry.date) + "</date></dict>";
        }
        // With no entries this is still a valid property list holding an empty array.
        historyFile = dir.writeFile("Library/Receipts/InstallHistory.plist",
                                    plist("<array>" + items + "</array>"));
    }
    bool isLeftover(Clock::time_point now = realNow) const {
        return Leftovers::isLeftover(rootPath, versionFile, historyFile, now);
    }

    TempDir dir;
    std::string rootPath;
    std::string versionFile;
    std::string historyFile;
};

}  // namespace

TEST(MacOSInstallLeftovers, EntryPathsAndEntries) {
    const std::string root = "/System/Volumes/Data/macOS Install Data";
    struct Case {
        std::string path;
        bool entry;
    };
    // An entry lies exactly one level below the root, is not hidden and is not "Locked Files". The
    // last case shares the root's text as a prefix but lies in another folder.
    const Case cases[] = {
        {root + "/UpdateBundle", true},  {root, false},
        {root + "/a/b", false},          {root + "/.hidden", false},
        {root + "/Locked Files", false}, {root + "/", false},
        {root + "X/a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Leftovers::isEntryPath(c.path, root), c.entry) << c.path;
    }

    TempDir dir;
    for (const char* name : {"a", "B", "A", ".DS_Store", "Locked Files"}) {
        dir.makeDir(std::string("root/") + name);
    }
    // The order is by character code, so capitals come first: A, B, a, although they were created
    // as a, B, A.
    EXPECT_EQ(Leftovers::entries(dir / "root"),
              (std::vector<std::string>{dir / "root/A", dir / "root/B", dir / "root/a"}));
    EXPECT_TRUE(Leftovers::entries(dir / "missing").empty());

    // Clears whatever an earlier test may have set; the call at the end does the same for later
    // ones.
    vorlo::Locations::resetForTesting();
    vorlo::Locations::setSystemRoot(dir.path());
    EXPECT_EQ(Leftovers::root(), dir / "System/Volumes/Data/macOS Install Data");
    vorlo::Locations::resetForTesting();
}

TEST(MacOSInstallLeftovers, LeftoverOnlyWhenEverythingPredatesTheInstall) {
    // An hour ahead, so that everything created during the test predates the install.
    const auto installed = realNow + std::chrono::hours(1);
    {
        Machine m(installed);
        EXPECT_FALSE(m.isLeftover());  // empty folder: no entries
        m.dir.makeDir("System/Volumes/Data/macOS Install Data/.hidden");
        m.dir.makeDir("System/Volumes/Data/macOS Install Data/Locked Files");
        EXPECT_FALSE(m.isLeftover());  // only hidden entries and "Locked Files"
        m.dir.writeFile("System/Volumes/Data/macOS Install Data/UpdateBundle/x/y", "data");
        // The version file's date lies after `now` here and is still used, unlike a history entry
        // dated after `now`, which is ignored.
        EXPECT_TRUE(m.isLeftover());
        // One item touched after the install.
        setTime(m.dir / "System/Volumes/Data/macOS Install Data/UpdateBundle/x/y",
                installed + std::chrono::hours(1));
        // The touched file is nested inside the entry, so the times of items at depth count and a
        // single newer one is enough.
        EXPECT_FALSE(m.isLeftover());
    }
    {
        Machine m(installed);
        fs::remove_all(m.rootPath);
        EXPECT_FALSE(m.isLeftover());  // no installer data folder
    }
    {
        Machine m(installed);
        m.dir.writeFile("System/Volumes/Data/macOS Install Data/x", "");
        fs::remove(m.versionFile);
        // Without the version file there is no date to compare with, and the answer is then no.
        EXPECT_FALSE(m.isLeftover());  // no installation date
    }
}

TEST(MacOSInstallLeftovers, InstallationDateFromTheHistory) {
    const auto versionModified = realNow - std::chrono::hours(24);
    const auto historyDate = realNow + std::chrono::hours(1);
    const auto laterNow = realNow + std::chrono::hours(2);
    struct Case {
        const char* what;
        std::vector<HistoryEntry> history;
        Clock::time_point now;
        Clock::time_point expected;
    };
    // A history entry counts if it is a macOS entry for the installed version, dated no earlier
    // than the version file and no later than `now`. In the second case the older entry, two hours
    // before realNow, would qualify too, so the latest must win. Otherwise the version file's date
    // is expected.
    const std::vector<Case> cases = {
        {"matching entry", {{"macOS Sequoia 15.1", "15.1", historyDate}}, laterNow, historyDate},
        {"latest of several",
         {{"macOS 15.1", "15.1", historyDate - std::chrono::hours(3)},
          {"macOS 15.1", "15.1", historyDate}},
         laterNow,
         historyDate},
        {"dated after now", {{"macOS 15.1", "15.1", historyDate}}, realNow, versionModified},
        {"dated before the version file",
         {{"macOS 15.1", "15.1", versionModified - std::chrono::hours(1)}},
         laterNow,
         versionModified},
        {"another version", {{"macOS 15.0", "15.0", historyDate}}, laterNow, versionModified},
        {"not a macOS entry", {{"Xcode", "15.1", historyDate}}, laterNow, versionModified},
        {"no history", {}, laterNow, versionModified},
    };
    for (const auto& c : cases) {
        Machine m(versionModified, c.history);
        auto date = Leftovers::systemInstalledDate(m.versionFile, m.historyFile, c.now);
        ASSERT_TRUE(date.has_value()) << c.what;
        // Compared in whole seconds, since the dates written to the fixture carry no fractions.
        EXPECT_EQ(Clock::to_time_t(*date), Clock::to_time_t(c.expected)) << c.what;
    }

    // The history decides whether items made just now predate the install.
    Machine m(versionModified, {{"macOS 15.1", "15.1", historyDate}});
    m.dir.writeFile("System/Volumes/Data/macOS Install Data/UpdateBundle", "");
    // At laterNow the history entry counts and puts the install an hour after the items. At
    // realNow it lies in the future, so the date falls back to 24 hours ago and the items are
    // newer than the install.
    EXPECT_TRUE(m.isLeftover(laterNow));
    EXPECT_FALSE(m.isLeftover(realNow));

    // An unreadable history falls back to the version file's date.
    m.dir.writeFile("Library/Receipts/InstallHistory.plist", "not a property list");
    EXPECT_EQ(
        Clock::to_time_t(*Leftovers::systemInstalledDate(m.versionFile, m.historyFile, laterNow)),
        Clock::to_time_t(versionModified));
}
