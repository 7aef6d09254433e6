/*
 * Checks how old the content of a file or folder is judged to be: recent, untouched since a date,
 * or unknown. The tests set explicit dates through touch(), and date a folder after its contents,
 * because adding an entry dates the folder anew. The last test covers the step before, from the
 * stored number of days to the cutoff date.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/Apps/Leftovers/ContentAge.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using namespace vorlo::OrphanLeftoverScanPolicy;
using vorlo::testing::TempDir;
using Clock = std::chrono::system_clock;

namespace {

const Clock::time_point now = Clock::now();
const Clock::time_point cutoff = now - std::chrono::hours(24 * 30);
const Clock::time_point beforeCutoff = cutoff - std::chrono::hours(24 * 10);

// Sets the modification date of a path itself (a link is not followed).
void touch(const std::string& path, Clock::time_point date) {
    const auto since = date.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    // Entry 0 is the access time and entry 1 the modification time. Fractions of a second are
    // dropped, so expected dates pass through whole() to compare equal.
    timespec times[2];
    times[0].tv_sec = seconds.count();
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

Clock::time_point whole(Clock::time_point date) {
    return std::chrono::time_point_cast<std::chrono::seconds>(date);
}

// A folder of old files; folders are dated last, after their contents.
std::string oldFolder(const TempDir& dir, const std::string& name, int files = 3) {
    for (int i = 0; i < files; ++i) {
        // File i is i hours older than the first, so f0 shares the date of the folders and
        // beforeCutoff is the newest date inside.
        touch(dir.writeFile(name + "/sub/f" + std::to_string(i), "x"),
              beforeCutoff - std::chrono::hours(i));
    }
    touch(dir / (name + "/sub"), beforeCutoff);
    touch(dir / name, beforeCutoff);
    return dir / name;
}

}  // namespace

TEST(ContentAge, FilesLinksAndTheCutoff) {
    TempDir dir;
    const std::string file = dir.writeFile("f", "x");
    // A date equal to the cutoff still counts as recent; one second earlier is the first that does
    // not.
    touch(file, whole(cutoff) + std::chrono::seconds(0));
    EXPECT_EQ(contentAge(file, whole(cutoff), 10), ContentAge::recent());
    touch(file, whole(cutoff) - std::chrono::seconds(1));
    EXPECT_EQ(contentAge(file, whole(cutoff), 10),
              ContentAge::untouchedSince(whole(cutoff) - std::chrono::seconds(1)));
    // The target does not exist, so the answer can come only from the link's own date.
    fs::create_symlink(dir / "missing", dir / "link");
    touch(dir / "link", beforeCutoff);
    EXPECT_EQ(contentAge(dir / "link", cutoff, 10),
              ContentAge::untouchedSince(whole(beforeCutoff)));
    EXPECT_EQ(contentAge(dir / "nothing", cutoff, 10), ContentAge::unknown());
}

TEST(ContentAge, FoldersAreJudgedByEverythingInside) {
    TempDir dir;
    const std::string plain = oldFolder(dir, "plain");
    EXPECT_EQ(contentAge(plain, cutoff, 1000), ContentAge::untouchedSince(whole(beforeCutoff)));

    // A recent link inside never counts; a recent empty subfolder does.
    const std::string links = oldFolder(dir, "links");
    fs::create_symlink("/", links + "/sub/root");
    touch(links + "/sub/root", now);
    // Creating the link dated sub anew, so it is set back, leaving the link as the one recent
    // item.
    touch(links + "/sub", beforeCutoff);
    EXPECT_EQ(contentAge(links, cutoff, 1000), ContentAge::untouchedSince(whole(beforeCutoff)));
    const std::string emptyRecent = oldFolder(dir, "emptyRecent");
    dir.makeDir("emptyRecent/new");
    // Sets the parent back, so that the new empty subfolder alone can make the answer recent.
    touch(emptyRecent, beforeCutoff);
    EXPECT_EQ(contentAge(emptyRecent, cutoff, 1000), ContentAge::recent());

    // A folder changed only by an ignored file written within two seconds.
    const std::string store = oldFolder(dir, "store");
    const auto changed = whole(now - std::chrono::hours(24));
    // The ignored file is one second younger than the folder's change, so that change is put down
    // to it and the older dates inside decide. Moved to three seconds before, it no longer
    // explains the change, and a folder changed a day ago is recent.
    touch(dir.writeFile("store/.DS_Store", "x"), changed + std::chrono::seconds(1));
    touch(store, changed);
    EXPECT_EQ(contentAge(store, cutoff, 1000), ContentAge::untouchedSince(whole(beforeCutoff)));
    touch(store + "/.DS_Store", changed - std::chrono::seconds(3));
    EXPECT_EQ(contentAge(store, cutoff, 1000), ContentAge::recent());

    const std::string empty = dir.makeDir("empty");
    touch(empty, beforeCutoff);
    EXPECT_EQ(contentAge(empty, cutoff, 1000), ContentAge::untouchedSince(whole(beforeCutoff)));
}

TEST(ContentAge, LimitsErrorsAndStopsAnswerUnknown) {
    TempDir dir;
    const std::string folder = oldFolder(dir, "f", 4);  // sub + 4 files = 5 entries
    // The limit is inclusive and leaves out the folder itself: five entries fit a limit of five,
    // while four gives unknown rather than an answer from a part.
    EXPECT_EQ(contentAge(folder, cutoff, 5), ContentAge::untouchedSince(whole(beforeCutoff)));
    EXPECT_EQ(contentAge(folder, cutoff, 4), ContentAge::unknown());

    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(contentAge(folder, cutoff, 100, stop.get_token()), ContentAge::unknown());

    if (::geteuid() != 0) {
        const std::string locked = oldFolder(dir, "locked");
        fs::permissions(locked + "/sub", fs::perms::none);
        // A recent file met after the unreadable folder does not outweigh it.
        touch(dir.writeFile("locked/z", "x"), now);
        touch(locked, beforeCutoff);
        EXPECT_EQ(contentAge(locked, cutoff, 100), ContentAge::unknown());
        // One met before it answers at once.
        touch(dir.writeFile("locked/a", "x"), now);
        // Adding the file dated the folder anew; without this reset the folder's own date could be
        // what answers recent.
        touch(locked, beforeCutoff);
        EXPECT_EQ(contentAge(locked, cutoff, 100), ContentAge::recent());
        fs::permissions(locked + "/sub", fs::perms::owner_all);
    }
}

TEST(ContentAge, ThresholdReadsTheSettingWithAFloorOfThirtyDays) {
    TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    const auto setting = [](const UserDefaults& d) {
        return static_cast<int>(d.integerForKey("devTools.stalenessThreshold"));
    };
    EXPECT_EQ(effectiveStaleDays(defaults, setting), 30);
    for (const auto& [stored, expected] :
         std::vector<std::pair<int, int>>{{90, 90}, {0, 30}, {7, 30}, {730, 730}}) {
        defaults.setInteger("devTools.stalenessThreshold", stored);
        EXPECT_EQ(effectiveStaleDays(defaults, setting), expected) << stored;
    }
    // The floor of thirty days belongs to effectiveStaleDays(); staleCutoff() takes two days as
    // given.
    EXPECT_EQ(staleCutoff(2, now), now - std::chrono::hours(48));
}
