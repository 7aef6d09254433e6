/*
 * Exercises the hand-off folder through which removal records and a list of ignored paths are
 * passed on as JSON files. Records are queued as separate files, read back by age, and discarded
 * or cleared; the ignore list is a single file whose entries run out. Much of the checking is
 * about restraint: what the reader may delete, what it must leave alone, and what happens when the
 * folder is a link or the list is damaged. Each test works in a temporary root, and ages are
 * steered through the date in a record and the file's modification date.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;
namespace Handoff = vorlo::RemovedAppHandoff;
using Clock = std::chrono::system_clock;
using std::chrono::hours;
using std::chrono::seconds;

namespace {

// Redirects the hand-off root into a temporary folder for as long as the fixture lives. The folder
// is declared first because the root's path is built from it.
class RemovedAppHandoffTest : public ::testing::Test {
  protected:
    TempDir dir_;
    Handoff::ScopedRoot root_{dir_ / "handoff"};
    // Whole seconds: records keep their dates as seconds, exactly at this scale.
    const Clock::time_point now_{std::chrono::floor<seconds>(Clock::now().time_since_epoch())};

    static Handoff::Record record(const std::string& path, std::optional<Clock::time_point> at) {
        return {path, "com.example.Foo", "Foo", 42, at};
    }

    // Writes a record file under a fresh record name with the given date.
    std::string writeRecord(const std::string& json, Clock::time_point modified) {
        // Static, so names do not repeat within a run. The first file ends in 000000000001, which
        // fits the upper-case UUID form that record names must have.
        static int counter = 0;
        char name[64];
        std::snprintf(name, sizeof name, "00000000-0000-4000-8000-%012d.json", ++counter);
        const std::string path = Handoff::pendingFolder() + "/" + name;
        // The write returns an error on failure, so false means it succeeded.
        EXPECT_FALSE(AtomicFile::write(path, json));
        // The file clock may count from another epoch than the system clock, so only the distance
        // to now is carried over: two hours ago becomes the file clock's now minus two hours. This
        // has to follow the write, which sets the date itself.
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() +
                      std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                          modified - Clock::now()));
        return path;
    }
};

}  // namespace

TEST_F(RemovedAppHandoffTest, RecordsRoundTripCompactlyWithAbsentFieldsLeftOut) {
    // Dates are stored as seconds counted from 978307200 on the system clock, so this time is
    // written as 100.
    const Handoff::Record full =
        record("/Applications/Foo.app", Clock::time_point(seconds(978307200 + 100)));
    const std::string text = Handoff::encode(full);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("\"removedAt\":100"), std::string::npos) << text;
    EXPECT_EQ(Handoff::decode(text), full);

    // Absent optional fields are left out of the text altogether, not written as null, and decode
    // back to absent.
    Handoff::Record bare{"/Applications/Foo.app", "com.example.Foo", "Foo", std::nullopt,
                         std::nullopt};
    const std::string bareText = Handoff::encode(bare);
    EXPECT_EQ(bareText.find("fileNumber"), std::string::npos);
    EXPECT_EQ(bareText.find("null"), std::string::npos);
    EXPECT_EQ(Handoff::decode(bareText), bare);

    // Cut-off text, a wrong top-level type, a missing name and wrongly typed fields each reject
    // the whole record. That holds for the optional fields too: a fileNumber given as text is not
    // simply ignored.
    for (const char* damaged :
         {"{", "[]", R"({"path":"/a.app","bundleID":"a.b"})",
          R"({"path":1,"bundleID":"a.b","name":"A"})",
          R"({"path":"/a.app","bundleID":"a.b","name":"A","fileNumber":"7"})",
          R"({"path":"/a.app","bundleID":"a.b","name":"A","removedAt":"soon"})"}) {
        EXPECT_FALSE(Handoff::decode(damaged)) << damaged;
    }
}

TEST_F(RemovedAppHandoffTest, PendingKeepsRecentRecordsOldestFirstAndDeletesOldAndUndecodableOnes) {
    const std::string recent = writeRecord(
        Handoff::encode(record("/Applications/B.app", now_ - hours(1))), now_ - hours(1));
    const std::string older =
        writeRecord(Handoff::encode(record("/Applications/A.app", std::nullopt)), now_ - hours(2));
    // This record carries no date of its own, so the file's age of eight days decides.
    const std::string stale = writeRecord(
        Handoff::encode(record("/Applications/Old.app", std::nullopt)), now_ - hours(24 * 8));
    // Here the file is new and the date inside decides. An age of exactly the lifetime is already
    // too old, while one second less, in the next record, is kept.
    const std::string expired = writeRecord(
        Handoff::encode(record("/Applications/E.app", now_ - Handoff::recordLifetime)), now_);
    const std::string justInside = writeRecord(
        Handoff::encode(record("/Applications/C.app", now_ - Handoff::recordLifetime + seconds(1))),
        now_);
    const std::string garbage = writeRecord(R"({"path":"/x.app","bundleID":"a.b","name":1})", now_);

    const auto pending = Handoff::pending(now_);
    std::vector<std::string> paths;
    for (const auto& r : pending) {
        paths.push_back(r.path);
    }
    // The order follows the file dates, not the removal dates: C was removed longest ago, but its
    // file is the newest, so it comes last.
    EXPECT_EQ(paths, (std::vector<std::string>{"/Applications/A.app", "/Applications/B.app",
                                               "/Applications/C.app"}));
    for (const auto& gone : {stale, expired, garbage}) {
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    }
    EXPECT_TRUE(std::filesystem::exists(recent));
}

// Only what the writer writes is ever deleted: a folder of files, a link, a
// hidden file, a file of another name and record files that cannot be read
// whole (too large for a record, or closed to this user) all stay, and the
// records beside them are still read.
TEST_F(RemovedAppHandoffTest, ReaderNeverDeletesWhatItDidNotReadWhole) {
    const std::string folder = Handoff::pendingFolder();
    const std::string good =
        writeRecord(Handoff::encode(record("/Applications/Foo.app", now_)), now_);
    // A folder whose name has the exact form of a record file must not be taken for one.
    dir_.writeFile("handoff/pending-removals/11111111-1111-4111-8111-111111111111.json/inner.json",
                   "x");
    dir_.writeFile("handoff/pending-removals/Notes/keep.txt", "mine");
    const std::string target = dir_.writeFile("elsewhere.json", "{}");
    const std::string link = folder + "/22222222-2222-4222-8222-222222222222.json";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string hidden = dir_.writeFile("handoff/pending-removals/.hidden", "x");
    const std::string other = dir_.writeFile("handoff/pending-removals/readme.json", "{");
    // One lower-case hex digit is enough to make this not a record name. Its content would not
    // decode, so it would be deleted if the name were accepted.
    const std::string lower =
        dir_.writeFile("handoff/pending-removals/33333333-3333-4333-8333-33333333333a.json", "{");
    // Old enough to be deleted by age, so its survival shows that the size check comes first.
    const std::string oversized =
        writeRecord("{" + std::string(70 * 1024, ' '), now_ - hours(24 * 8));
    const std::string unreadable = writeRecord("{", now_);
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    // The superuser can read the file despite its mode. It then counts as an undecodable record
    // and may be deleted, so the check below is skipped.
    const bool rootReadsAnyway = ::access(unreadable.c_str(), R_OK) == 0;

    // The three calls cover the three ways records get deleted: while reading, by app, and all at
    // once.
    EXPECT_EQ(Handoff::pending(now_).size(), 1U);
    Handoff::discard("/Applications/Other.app");
    Handoff::clearPending();

    EXPECT_TRUE(
        std::filesystem::exists(folder + "/11111111-1111-4111-8111-111111111111.json/inner.json"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Notes/keep.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(hidden));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(lower));
    EXPECT_TRUE(std::filesystem::exists(oversized));
    if (!rootReadsAnyway) {
        EXPECT_TRUE(std::filesystem::exists(unreadable));
    }
    // The discard named another app, so it is clearPending that removed this one.
    EXPECT_FALSE(std::filesystem::exists(good));
}

// The hand-off folder replaced by a link to a folder of the user's: nothing
// there is read, deleted or written, whatever it holds.
TEST_F(RemovedAppHandoffTest, ALinkedHandoffFolderIsLeftAsItIs) {
    // The record and the ignore list are created while the folder is still real, since writing
    // through the link is refused later. The record is old enough to be deleted by an ordinary
    // read.
    const std::string expired =
        writeRecord(Handoff::encode(record("/Applications/Old.app", now_ - hours(24 * 8))), now_);
    const std::string ignored = R"([{"path":"/Applications/Mine.app","until":1}])";
    dir_.writeFile("handoff/ignored-removals.json", ignored);
    std::filesystem::create_directories(dir_ / "Documents");
    std::filesystem::rename(dir_ / "handoff", dir_ / "Documents/handoff");
    std::filesystem::create_symlink(dir_ / "Documents/handoff", dir_ / "handoff");
    const std::string target = dir_ / "Documents/handoff";
    const std::string expiredThere =
        target + "/pending-removals/" + std::filesystem::path(expired).filename().string();

    EXPECT_TRUE(Handoff::pending(now_).empty());
    Handoff::discard("/Applications/Old.app");
    Handoff::clearPending();
    // Nothing is saved through the link, and the path is then simply not ignored.
    Handoff::ignore({"/Applications/Foo.app"}, now_);
    EXPECT_FALSE(Handoff::isIgnored("/Applications/Foo.app", now_));
    Handoff::enqueue(record("/Applications/Foo.app", now_));

    EXPECT_TRUE(std::filesystem::exists(expiredThere));
    EXPECT_EQ(AtomicFile::read(target + "/ignored-removals.json"), ignored);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
        entries.push_back(entry.path().filename());
    }
    std::sort(entries.begin(), entries.end());
    // The listing also rules out stray temporary files or a set-aside copy of the list.
    EXPECT_EQ(entries, (std::vector<std::string>{"ignored-removals.json", "pending-removals"}));
    // One entry proves two things: the old record was not deleted and the queued one was not
    // added.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target + "/pending-removals"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "handoff"));
}

TEST_F(RemovedAppHandoffTest, DiscardRemovesEveryRecordOfTheAppWrittenAnyWay) {
    Handoff::enqueue(record("/Applications/Foo.app", now_));
    // Queuing the same app twice makes two files, so a discard has to go through them all and not
    // stop at the first match.
    Handoff::enqueue(record("/Applications/Foo.app", now_));
    Handoff::enqueue(record("/Applications/Bar.app", now_));
    ASSERT_EQ(Handoff::pending(now_).size(), 3U);
    // The trailing slash is ignored when paths are compared here.
    Handoff::discard("/Applications/Foo.app/");
    const auto left = Handoff::pending(now_);
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].path, "/Applications/Bar.app");
    for (const auto& entry : std::filesystem::directory_iterator(Handoff::pendingFolder())) {
        EXPECT_TRUE(Handoff::isRecordFileName(entry.path().filename())) << entry.path();
    }
}

TEST_F(RemovedAppHandoffTest, IgnoreHoldsForSixHundredSecondsAndKeepsOneEntryPerPath) {
    const auto t = Clock::time_point(seconds(1'800'000'000));
    Handoff::ignore({"/Applications/Foo.app"}, t);
    // The second call renews Foo from t + 100, so it is ignored until t + 700: still at 699, no
    // longer at 700. Had the first entry stood, it would have ended at t + 600.
    Handoff::ignore({"/Applications/Foo.app", "/Applications/Bar.app"}, t + seconds(100));
    EXPECT_TRUE(Handoff::isIgnored("/Applications/Foo.app", t + seconds(699)));
    EXPECT_FALSE(Handoff::isIgnored("/Applications/Foo.app", t + seconds(700)));
    // Unlike a discard, this lookup takes the path as written, so a trailing slash makes it a
    // different path.
    EXPECT_FALSE(Handoff::isIgnored("/Applications/Foo.app/", t + seconds(10)));
    const auto saved = nlohmann::json::parse(*AtomicFile::read(Handoff::ignoreFile()));
    EXPECT_EQ(saved.size(), 2U);
    // Expired entries are dropped at the next ignore.
    Handoff::ignore({}, t + seconds(800));
    EXPECT_EQ(nlohmann::json::parse(*AtomicFile::read(Handoff::ignoreFile())).size(), 0U);
}

TEST_F(RemovedAppHandoffTest, DamagedIgnoreListKeepsItsGoodEntriesAndMovesTheOriginalAside) {
    const auto t = Clock::time_point(seconds(1'800'000'000));
    // Counted from the same base as removal dates: 1800000000 - 978307200 + 300 = 821693100, which
    // is 300 seconds after t.
    const double until = 1'800'000'000.0 - 978307200.0 + 300;
    const std::string damaged =
        "[{\"path\":\"/Applications/Keep.app\",\"until\":" + std::to_string(until) +
        "},{\"path\":7},\"junk\"]";
    dir_.writeFile("handoff/ignored-removals.json", damaged);
    // Reading skips the bad entries and still honours the good one, before anything is repaired.
    EXPECT_TRUE(Handoff::isIgnored("/Applications/Keep.app", t));

    // Saving carries the good entry over into the new list and keeps the damaged text beside it
    // under another name.
    Handoff::ignore({"/Applications/New.app"}, t);
    EXPECT_TRUE(Handoff::isIgnored("/Applications/Keep.app", t));
    EXPECT_TRUE(Handoff::isIgnored("/Applications/New.app", t));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "handoff")) {
        if (entry.path().filename().string().starts_with("ignored-removals.json.damaged-")) {
            ++aside;
            EXPECT_EQ(*AtomicFile::read(entry.path()), damaged);
        }
    }
    // Exactly one copy, byte for byte the damaged text, is left after all the reads and the single
    // write.
    EXPECT_EQ(aside, 1);
}

TEST_F(RemovedAppHandoffTest, AgentExecutableAndRecordNames) {
    EXPECT_EQ(Handoff::agentExecutable("/Applications/Glimbrook.app/"),
              "/Applications/Glimbrook.app/Contents/MacOS/local.glimbrook.vavez.orvell.watch");
    // Upper-case hex and the .json ending are both required. The reader relies on this form to
    // tell its own files from others in the folder.
    EXPECT_TRUE(Handoff::isRecordFileName("E621E1F8-C36C-495A-93FC-0C247A3E6E5F.json"));
    EXPECT_FALSE(Handoff::isRecordFileName("e621e1f8-c36c-495a-93fc-0c247a3e6e5f.json"));
    EXPECT_FALSE(Handoff::isRecordFileName("E621E1F8-C36C-495A-93FC-0C247A3E6E5F.txt"));
}
