/*
 * Checks when the local copy of an iCloud file may be dropped and what a removal reports, with no
 * need for iCloud itself. The policy test feeds in states made by hand, one test reads real files,
 * and the remover tests run on a fixture that replaces the state reader, the eviction, the
 * open-file listing, the clock and the sleep. A path that goes all the way is read for two
 * evaluations, evicted, then read back until its allocated bytes are gone or the attempts run out.
 * The scripted reads depend on that order, so an extra read in the remover would shift the states
 * that follow.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "core/LargeFiles/ICloudDownloadRemover.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

using Clock = std::chrono::system_clock;
// A fixed moment, also returned by the fixture's clock, keeps ages exact, so the 299 and 300
// second cases can't drift with the time of the run.
const Clock::time_point kNow = Clock::time_point(std::chrono::hours(500'000));

// The baseline that the policy accepts: its default age of one hour is well over the 300 second
// limit. Tests change what they need from here, so a refusal can be traced to that change.
ICloudDownloadState removable(std::int64_t bytes = 2'000,
                              Clock::time_point modified = kNow - std::chrono::hours(1)) {
    ICloudDownloadState state;
    state.isRegularFile = true;
    state.isUbiquitous = true;
    state.isUploaded = true;
    state.isDownloadedAndCurrent = true;
    state.allocatedBytes = bytes;
    state.isPurgeable = true;
    state.modified = modified;
    return state;
}

}  // namespace

TEST(ICloudDownloadPolicy, DecisionsInOrder) {
    using D = ICloudDownloadDecision;
    auto with = [](auto change) {
        ICloudDownloadState state = removable();
        change(state);
        return std::optional<ICloudDownloadState>(state);
    };
    struct Case {
        const char* what;
        std::optional<ICloudDownloadState> state;
        D decision;
    };
    // A state with several obstacles gets the answer of the first check that fails, so a conflict
    // outranks a missing upload. The age limit is inclusive: 299 seconds is too recent, 300 is
    // enough. A missing date counts as recent, and so does one in the future.
    const Case cases[] = {
        {"no state", std::nullopt, D::notRegularFile},
        {"a link", with([](auto& s) { s.isRegularFile = false; }), D::notRegularFile},
        {"a second hard link", with([](auto& s) { s.hasOtherLinks = true; }), D::hasOtherLinks},
        {"not in iCloud", with([](auto& s) { s.isUbiquitous = false; }), D::notInICloud},
        {"conflict and not uploaded",
         with([](auto& s) { s.hasConflicts = true, s.isUploaded = false; }), D::hasConflicts},
        {"not uploaded", with([](auto& s) { s.isUploaded = false; }), D::notUploaded},
        {"nothing allocated", with([](auto& s) { s.allocatedBytes = 0; }), D::notDownloaded},
        {"kept downloaded", with([](auto& s) { s.isPurgeable = false; }), D::keptOnMac},
        {"changed 299 s ago", with([](auto& s) { s.modified = kNow - std::chrono::seconds(299); }),
         D::recentlyChanged},
        {"no date", with([](auto& s) { s.modified.reset(); }), D::recentlyChanged},
        {"changed in the future", with([](auto& s) { s.modified = kNow + std::chrono::hours(1); }),
         D::recentlyChanged},
        {"changed 300 s ago", with([](auto& s) { s.modified = kNow - std::chrono::seconds(300); }),
         D::removable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ICloudDownloadPolicy::decision(c.state, kNow), c.decision) << c.what;
    }
    EXPECT_EQ(skipReasonKey(D::removable), "");
    EXPECT_EQ(skipReasonKey(D::outOfScope), skipReasonKey(D::notRegularFile));

    const std::string home = "/Users/ann";
    const std::string drive = home + "/Library/Mobile Documents/com~apple~CloudDocs";
    // The drive folder itself is out of scope while a file below it is in. Documents is in scope
    // too, but not what lies in a node_modules folder there.
    EXPECT_FALSE(ICloudDownloadPolicy::isInScope(drive, home));
    EXPECT_TRUE(ICloudDownloadPolicy::isInScope(drive + "/a.mov", home));
    EXPECT_TRUE(ICloudDownloadPolicy::isInScope(home + "/Documents/a.mov", home));
    EXPECT_FALSE(ICloudDownloadPolicy::isInScope(home + "/Documents/node_modules/a", home));
    int reads = 0;
    // This path is in Library but outside the drive folder, so scope alone settles it; the
    // counting reader shows that no state is read first.
    const auto [decision, state] = ICloudDownloadPolicy::evaluate(home + "/Library/a.mov", home,
                                                                  kNow, [&](const std::string&) {
                                                                      ++reads;
                                                                      return removable();
                                                                  });
    EXPECT_EQ(decision, D::outOfScope);
    EXPECT_EQ(reads, 0);
}

TEST(ICloudDownloadState, ReadsTheFileItself) {
    TempDir dir;
    const auto file = dir.writeFile("a.bin", std::string(5000, 'x'));
    std::filesystem::create_symlink(file, dir / "link.bin");
    // The second name must exist before the read below, since it is what makes hasOtherLinks true.
    ASSERT_EQ(::link(file.c_str(), (dir / "second.bin").c_str()), 0);
    const auto state = ICloudDownloadState::read(file);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isRegularFile);
    EXPECT_TRUE(state->hasOtherLinks);
    // The space taken by 5,000 bytes depends on the file system, so the test asks only for a
    // positive number.
    EXPECT_GT(state->allocatedBytes, 0);
    EXPECT_FALSE(state->isUbiquitous);  // no iCloud on this system
    // The link points at a regular file, so false here means that the link itself was examined and
    // not its target.
    EXPECT_FALSE(ICloudDownloadState::read(dir / "link.bin")->isRegularFile);
    EXPECT_FALSE(ICloudDownloadState::read(dir / "missing"));
}

namespace {

struct DownloadFixture {
    std::string home = "/Users/ann";
    std::string drive = home + "/Library/Mobile Documents/com~apple~CloudDocs";
    std::map<std::string, std::vector<std::optional<ICloudDownloadState>>> states;  // per read
    std::map<std::string, int> reads;
    std::set<std::string> failingEvictions;
    std::vector<std::string> evicted;
    // An empty string is a listing that worked and found nothing open; nullopt is a listing that
    // could not be made.
    std::optional<std::string> listing = std::string();
    int listings = 0;
    int sleeps = 0;
    int attempts = 6;

    // The callbacks capture this, so the fixture must outlive the remover. attempts is read here,
    // so a test has to set it before the call.
    ICloudDownloadRemover remover() {
        return ICloudDownloadRemover(
            home,
            [this](const std::string& path) -> std::optional<ICloudDownloadState> {
                auto& sequence = states[path];
                const int n = reads[path]++;
                // Looking up an unknown path adds an empty sequence, which then reads as a missing
                // file.
                if (sequence.empty()) {
                    return std::nullopt;
                }
                // Once the sequence is used up, its last state repeats: with three entries, reads
                // 0 to 4 give entries 0, 1, 2, 2, 2. A single removable() therefore models a copy
                // that never goes away.
                return sequence[std::min<std::size_t>(n, sequence.size() - 1)];
            },
            [this](const std::string& path, std::string& error) {
                if (failingEvictions.count(path) > 0) {
                    error = "refused";
                    return false;
                }
                evicted.push_back(path);
                return true;
            },
            [this] {
                ++listings;
                return listing;
            },
            [] { return kNow; }, attempts, std::chrono::milliseconds(500),
            [this](std::chrono::milliseconds, std::stop_token) {
                ++sleeps;
                return true;
            });
    }
};

// Zero allocated bytes is the one difference from removable(), and it is what a read-back takes as
// gone.
ICloudDownloadState evictedState() {
    ICloudDownloadState state = removable(0);
    return state;
}

}  // namespace

TEST(ICloudDownloadRemover, EmptyAndDuplicateAndOutOfScopeRequests) {
    DownloadFixture f;
    auto report = f.remover().removeDownloads({});
    EXPECT_EQ(f.listings, 0);
    EXPECT_TRUE(report.removed.empty() && report.skipped.empty());
    EXPECT_EQ(report.bytesFreed(), 0);

    const std::string a = f.drive + "/a.mov";
    // The first two states serve the evaluations before the eviction, the third the read-back
    // after it.
    f.states[a] = {removable(2'000'000'000), removable(2'000'000'000), evictedState()};
    const std::string outside = f.home + "/Library/x.mov";
    // The second spelling reduces to a, so the file is evicted and reported once.
    report = f.remover().removeDownloads({a, f.drive + "/./sub/../a.mov", outside});
    ASSERT_EQ(report.removed.size(), 1u);
    EXPECT_EQ(report.removed[0], (ICloudDownloadRemoval{a, 2'000'000'000}));
    EXPECT_EQ(f.sleeps, 0);  // gone at the first read-back
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].reasonKey, "Glimbrook can't keep this file only in iCloud.");
    EXPECT_EQ(report.skipped[0].localizedReason(), report.skipped[0].reasonKey);
    // The fixture's reader makes an entry for each path it is asked about, so a missing entry
    // proves that this one was never read.
    EXPECT_EQ(f.reads.count(outside), 0u);
    EXPECT_EQ(f.evicted, std::vector<std::string>{a});
}

TEST(ICloudDownloadRemover, EverythingLeftAloneSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(DownloadFixture&, const std::string&)> setUp;
        std::string reason;
    };
    const Case cases[] = {
        {"no open-file listing", [](DownloadFixture& f, const std::string&) { f.listing.reset(); },
         ICloudDownloadRemover::kCannotCheckOpenFiles},
        {"open in an app",
         [](DownloadFixture& f, const std::string& path) {
             // The text has the form of lsof's field output, one field to a line: p for the
             // process id, c for the command and n for the file name.
             f.listing = "p42\ncEditor\nn" + path + "\n";
         },
         ICloudDownloadRemover::kFileIsOpen},
        {"edited between the passes",
         [](DownloadFixture& f, const std::string& path) {
             // The first pass sees a file changed an hour ago, the second one changed 10 seconds
             // ago. Passing the first check is thus not enough to be evicted.
             f.states[path] = {removable(), removable(2'000, kNow - std::chrono::seconds(10))};
         },
         "This file changed in the last few minutes and may still be syncing."},
        {"the eviction fails",
         [](DownloadFixture& f, const std::string& path) { f.failingEvictions.insert(path); },
         ICloudDownloadRemover::kEvictionFailed},
        // The system took the request but the local copy never went: failed,
        // not removed.
        {"the copy never shrinks", [](DownloadFixture&, const std::string&) {},
         ICloudDownloadRemover::kEvictionFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadFixture f;
        const std::string path = f.drive + "/a.mov";
        f.states[path] = {removable()};
        // Runs after the default state is in place, so that a case can replace it.
        c.setUp(f, path);
        const auto report = f.remover().removeDownloads({path});
        EXPECT_TRUE(report.removed.empty());
        ASSERT_EQ(report.skipped.size(), 1u);
        EXPECT_EQ(report.skipped[0].reasonKey, c.reason);
    }
}

TEST(ICloudDownloadRemover, SettlingReadsBackAtMostTheAttempts) {
    DownloadFixture f;
    const std::string slow = f.drive + "/slow.mov";
    const std::string fast = f.drive + "/fast.mov";
    // Two evaluations, then read-backs: still there twice, then gone.
    f.states[slow] = {removable(100), removable(100), removable(100), removable(60),
                      evictedState()};
    f.states[fast] = {removable(250), removable(250), evictedState()};
    const auto report = f.remover().removeDownloads({slow, fast});
    // After the eviction slow reads 100, 60 and then 0, and a partial drop does not count as gone.
    // Three read-backs have two sleeps between them; fast is gone at the first and adds none.
    EXPECT_EQ(f.sleeps, 2);
    ASSERT_EQ(report.removed.size(), 2u);
    // The sum is 100 + 250, the bytes held before the eviction; the 60 seen midway plays no part.
    EXPECT_EQ(report.bytesFreed(), 350);

    DownloadFixture stuck;
    const std::string path = stuck.drive + "/stuck.mov";
    stuck.states[path] = {removable(100)};
    stuck.remover().removeDownloads({path});
    // Six read-backs have five gaps to sleep in, and the two evaluations before them bring the
    // reads to eight.
    EXPECT_EQ(stuck.sleeps, 5);
    EXPECT_EQ(stuck.reads[path], 2 + 6);

    DownloadFixture once;
    once.attempts = 1;
    once.states[path] = {removable(100)};
    once.remover().removeDownloads({path});
    // With a single attempt there is no gap, so the remover reads back once without sleeping.
    EXPECT_EQ(once.sleeps, 0);
    EXPECT_EQ(once.reads[path], 2 + 1);
}
