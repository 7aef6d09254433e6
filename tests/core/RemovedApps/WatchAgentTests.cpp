/*
 * Runs a real agent process against a private session bus and a temporary applications folder,
 * then checks what it leaves behind. The removal tests follow one path: write bundles, start the
 * agent, wait until it watches them, move some to the trash, then read both the record files on
 * disk and the logged opens of the app. The bus tests post notifications instead and look at the
 * pongs or at the agent's exit status. Waiting for readiness before acting matters throughout,
 * because the agent runs concurrently with the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/WatchAgentFixture.hpp"

using namespace vorlo;
using vorlo::testing::WatchAgentFixture;
namespace Handoff = vorlo::RemovedAppHandoff;
using namespace std::chrono_literals;

namespace {

// Each logged open is compared as a whole with "records=N " followed by this text, so a change in
// the launch arguments fails the first test.
constexpr const char* openLine =
    "-removedApps.launchedForReview YES glimbrook-vavez-orvell://removed-apps";

class WatchAgent : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests use the fixture
        // without checking it again.
        if (!agent_.ready()) {
            GTEST_SKIP() << "needs dbus-daemon for a private session bus";
        }
    }

    // A file that cannot be read is passed to decode as empty text, and whatever decode rejects is
    // left out. The size of the result therefore counts decodable records, not files.
    std::vector<Handoff::Record> records() const {
        std::vector<Handoff::Record> result;
        for (const std::string& file : agent_.recordFiles()) {
            if (auto record = Handoff::decode(AtomicFile::read(file).value_or(""))) {
                result.push_back(*record);
            }
        }
        return result;
    }

    // Collects the pongs that reach the test's own bus connection.
    struct Pongs {
        // The bus callback appends to seen while the test body reads it, so every access holds
        // this lock.
        std::mutex mutex;
        std::vector<DistributedNotification> seen;
        // Takes the lock itself, and the mutex is not recursive: never call this while already
        // holding it.
        std::size_t count() {
            std::lock_guard lock(mutex);
            return seen.size();
        }
    };

    WatchAgentFixture agent_;
};

}  // namespace

TEST_F(WatchAgent, TrashedBundleGivesOneRecordThenOneOpenAndARenameGivesNone) {
    const std::string app = agent_.makeAppBundle();
    const std::string foo = agent_.writeApp("Foo.app", "com.example.Foo");
    agent_.writeApp("Bar.app", "com.example.bar");
    // The inode number has to be read before the move, since nothing is left at this path
    // afterwards.
    struct stat info {};
    ASSERT_EQ(::lstat(foo.c_str(), &info), 0);
    const auto fooNumber = static_cast<std::uint64_t>(info.st_ino);
    const pid_t pid = agent_.startAgent(app);
    // The number is the count of bundles written above, here Foo and Bar. Trashing one earlier
    // could go unnoticed by an agent that is still starting.
    ASSERT_TRUE(agent_.waitUntilWatching(pid, 2));

    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(agent_.moveToTrash({foo}));
    // The open is the signal to go on; the records are read only after it has been logged.
    ASSERT_TRUE(WatchAgentFixture::eventually([&] { return !agent_.opens().empty(); }));
    const auto written = records();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].path, foo);
    EXPECT_EQ(written[0].bundleID, "com.example.Foo");
    EXPECT_EQ(written[0].name, "Foo");
    EXPECT_EQ(written[0].fileNumber, fooNumber);
    ASSERT_TRUE(written[0].removedAt);
    // Leaves a second of slack: a stamp 0.9 s before the noted time passes, one 1.1 s before it
    // fails.
    EXPECT_GE(*written[0].removedAt, before - 1s);
    // The record was on disk when the app was opened.
    EXPECT_EQ(agent_.opens(), std::vector<std::string>{std::string("records=1 ") + openLine});

    ASSERT_EQ(::rename((agent_.applications() + "/Bar.app").c_str(),
                       (agent_.applications() + "/Baz.app").c_str()),
              0);
    // That nothing happens cannot be polled for, so the test waits a fixed time and then expects
    // the counts Foo already produced.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(records().size(), 1U);
    EXPECT_EQ(agent_.opens().size(), 1U);
}

TEST_F(WatchAgent, TwoHundredBundlesTrashedAtOnceGiveTwoHundredRecords) {
    const std::string app = agent_.makeAppBundle();
    std::vector<std::string> bundles;
    for (int i = 0; i < 200; ++i) {
        bundles.push_back(agent_.writeApp("App" + std::to_string(i) + ".app",
                                          "com.example.app" + std::to_string(i)));
    }
    const pid_t pid = agent_.startAgent(app);
    ASSERT_TRUE(agent_.waitUntilWatching(pid, 200));
    ASSERT_TRUE(agent_.moveToTrash(bundles));
    // Waits for at least 200, so a surplus open does not hang the wait; the exact number is
    // checked below.
    ASSERT_TRUE(WatchAgentFixture::eventually([&] { return agent_.opens().size() >= 200; }, 30s));
    // Gives surplus records or opens time to show up before the exact counts are taken.
    std::this_thread::sleep_for(1s);
    const auto written = records();
    std::set<std::string> paths;
    for (const auto& record : written) {
        paths.insert(record.path);
    }
    // Both checks are needed, because the set hides duplicates. With 199 distinct paths and one
    // repeated, the size is still 200 but the set comparison fails.
    EXPECT_EQ(written.size(), 200U);
    EXPECT_EQ(paths, std::set<std::string>(bundles.begin(), bundles.end()));
    EXPECT_EQ(agent_.opens().size(), 200U);
}

TEST_F(WatchAgent, AnswersPingsWithItsPathOnlyWhileItRuns) {
    const std::string app = agent_.makeAppBundle();
    // Declared before the observation, so it is destroyed after it; the callback holds a reference
    // to it.
    Pongs pongs;
    auto observation = agent_.bus().observe(Handoff::agentPongNotification,
                                            [&](const DistributedNotification& pong) {
                                                std::lock_guard lock(pongs.mutex);
                                                pongs.seen.push_back(pong);
                                            });
    ASSERT_TRUE(observation);
    const pid_t pid = agent_.startAgent(app);
    ASSERT_TRUE(agent_.waitUntilAnswering(app));
    // The callback fills the list asynchronously, and seen[0] below needs at least one entry.
    ASSERT_TRUE(WatchAgentFixture::eventually([&] { return pongs.count() >= 1; }, 5s));
    {
        std::lock_guard lock(pongs.mutex);
        const std::string agentPath = WatchAgentFixture::agentIn(app);
        EXPECT_EQ(pongs.seen[0].object, agentPath);
        // The bus vouches for who sent it.
        EXPECT_EQ(pongs.seen[0].senderExecutable, agentPath);
    }
    agent_.stopAgent(pid);
    // The number of pongs so far is not fixed, so the later check compares with this baseline.
    const std::size_t answers = pongs.count();
    ASSERT_TRUE(agent_.bus().post(Handoff::agentPingNotification, std::nullopt));
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(pongs.count(), answers);
}

// Another copy of the app claims the agent role: the agent of the copy that
// is not the owner steps aside with status 0, but only when the owner's own
// executable says so, and never for its own path.
TEST_F(WatchAgent, StepsAsideOnlyForAnotherCopysOwnAnnouncement) {
    const std::string owner = agent_.makeAppBundle("Glimbrook.app");
    const std::string copy = agent_.makeAppBundle("Old/Glimbrook.app");
    // Only the copy's agent is started. The owner is just a bundle on disk in whose name postAs
    // sends.
    const pid_t stale = agent_.startAgent(copy);
    ASSERT_TRUE(agent_.waitUntilAnswering(copy));
    const std::string ownerAgent = WatchAgentFixture::agentIn(owner);

    // Said by someone else (the test's own process), or naming nothing real,
    // or naming the agent's own path: ignored.
    ASSERT_TRUE(agent_.bus().post(Handoff::agentOwnerNotification, ownerAgent));
    ASSERT_TRUE(
        agent_.postAs(owner, Handoff::agentOwnerNotification, owner + "/Contents/MacOS/missing"));
    // The trailing slash makes the text differ from the agent's own path while still naming it, so
    // a plain string comparison would not recognise it.
    ASSERT_TRUE(agent_.postAs(copy, Handoff::agentOwnerNotification,
                              WatchAgentFixture::agentIn(copy) + "/"));
    // One wait covers all three posts, so a failure here does not tell which of them ended the
    // agent.
    EXPECT_FALSE(agent_.waitForExit(stale, 700ms));

    // Same notification and same path as the first post; only the sender differs, so the sender is
    // what decides.
    ASSERT_TRUE(agent_.postAs(owner, Handoff::agentOwnerNotification, ownerAgent));
    EXPECT_EQ(agent_.waitForExit(stale, 5s), 0);
}

// Removed by the app itself (on the ignore list), or without an identifier:
// no record and no open. A later removal shows the agent was watching.
TEST_F(WatchAgent, RemovalsTheRulesRefuseLeaveNothing) {
    const std::string app = agent_.makeAppBundle();
    const std::string own = agent_.writeApp("Own.app", "com.example.own");
    const std::string plain =
        vorlo::testing::writeAppBundle(agent_.dir(), "home/Applications/Plain.app", std::nullopt);
    const std::string sentinel = agent_.writeApp("Zed.app", "com.example.zed");
    {
        // Points the handoff at the agent's data folder just for this block, so the ignore list is
        // in place before the agent starts.
        Handoff::ScopedRoot root(agent_.dataHome() + "/local.glimbrook.vavez.orvell.handoff");
        Handoff::ignore({own}, std::chrono::system_clock::now());
    }
    const pid_t pid = agent_.startAgent(app);
    ASSERT_TRUE(agent_.waitUntilWatching(pid, 3));
    ASSERT_TRUE(agent_.moveToTrash({own, plain}));
    // Lets a wrong record or open for the first two bundles appear before the sentinel is removed.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(agent_.moveToTrash({sentinel}));
    ASSERT_TRUE(WatchAgentFixture::eventually([&] { return !agent_.opens().empty(); }));
    std::this_thread::sleep_for(300ms);
    const auto written = records();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].path, sentinel);
    EXPECT_EQ(agent_.opens().size(), 1U);
}
