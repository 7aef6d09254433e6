/*
 * Checks the memory figures, the list of running apps and the quit dialog of the RAM tools state
 * without touching real processes. The fixture passes in effects that count their calls and read
 * from its own members, so a test changes a member and calls refresh to see the new state. Quit
 * requests land in a fake that records the process ids and can refuse some of them.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Screens/RAMTools/RAMToolsState.hpp"

namespace vorlo {
namespace {

struct FakeApplications final : DesktopApplications {
    std::vector<RunningDesktopApp> apps;
    std::set<int> refusing;
    // Mutable because requestQuit is const in the interface, yet has to record each request. The
    // order of calls is kept.
    mutable std::vector<int> asked;
    std::vector<RunningDesktopApp> running() const override { return apps; }
    // Records the request before answering, so a refused one is listed in asked too.
    bool requestQuit(const RunningDesktopApp& app) const override {
        asked.push_back(app.pid);
        return refusing.count(app.pid) == 0;
    }
};

// Builds a running app with just the fields the list looks at. The process start time stays at its
// default unless a test sets it afterwards.
RunningDesktopApp app(int pid, std::optional<std::string> name,
                      std::optional<std::string> bundleID = std::nullopt, bool regular = true) {
    RunningDesktopApp result;
    result.pid = pid;
    result.localizedName = std::move(name);
    result.bundleIdentifier = std::move(bundleID);
    result.isRegular = regular;
    return result;
}

class RAMToolsStateTest : public ::testing::Test {
  protected:
    FakeApplications applications;
    // Empty stands for a system where the figures can't be read.
    std::optional<MemoryStatistics::Figures> figures = MemoryStatistics::Figures{2048, 1024};
    int memoryReads = 0;
    int cacheClears = 0;

    // The effects hold pointers into the fixture, so a state made here must not outlive it.
    // Because they read the members at call time, a test may change figures or the app list after
    // this call.
    RAMToolsState make() {
        RAMToolsState::Effects effects;
        effects.readMemory = [this] {
            ++memoryReads;
            return figures;
        };
        // 8 * 1024^3 is 8,589,934,592 bytes, which the metrics show in decimal units as 8.59 GB.
        effects.physicalMemory = [] { return std::uint64_t{8} * 1024 * 1024 * 1024; };
        effects.applications = &applications;
        effects.clearImageCaches = [this] { ++cacheClears; };
        // Matches the entry with pid 10 in the list test, which is how the state recognises
        // itself.
        effects.ownPid = 10;
        return RAMToolsState(effects);
    }
    static std::vector<int> pids(const RAMToolsState& state) {
        std::vector<int> result;
        for (const auto& row : state.rows()) {
            result.push_back(row.app.pid);
        }
        return result;
    }
};

TEST_F(RAMToolsStateTest, ShowsTheFreeAndCompressedFiguresOnlyWhileTheyRead) {
    auto state = make();
    // Making the state already reads memory once, without a refresh.
    EXPECT_EQ(memoryReads, 1);
    EXPECT_EQ(state.metrics(),
              (std::vector<RAMToolsState::Metric>{{"Physical memory", "8.59 GB"},
                                                  {"Free memory", "2 KB"},
                                                  {"Compressed (zswap)", "1 KB"}}));
    // With no figures, the next refresh drops both the free and the compressed row instead of
    // showing zeros.
    figures.reset();
    state.refresh();
    ASSERT_EQ(state.metrics().size(), 1U);
    EXPECT_EQ(state.metrics()[0].title, "Physical memory");
}

TEST_F(RAMToolsStateTest, ListsOtherRegularAppsByPlainNameOrderLeavingOutItselfAndTheFinder) {
    applications.apps = {app(5, "beta"),
                         app(6, "Zed"),
                         app(7, "Beta"),
                         app(10, "Glimbrook"),
                         app(11, "Finder", "com.apple.finder"),
                         app(12, "agent", {}, false),
                         app(13, std::nullopt),
                         app(14, "Beta")};
    auto state = make();
    EXPECT_TRUE(state.rows().empty());  // until the sheet appears
    state.refresh();
    // Pids 10, 11 and 12 drop out: its own process, the Finder and an app that isn't regular. The
    // nameless 13 sorts as "Application", then come 7 and 14, both "Beta" and in their original
    // order, then "Zed". Lower-case "beta" is last because capitals sort before small letters.
    EXPECT_EQ(pids(state), (std::vector<int>{13, 7, 14, 6, 5}));
    EXPECT_EQ(state.rows()[0].name, "Application");

    // The callback says whether a pid is still running, so one listed pid answering false is
    // enough for true.
    EXPECT_FALSE(state.hasListedAppEnded([](int) { return true; }));
    EXPECT_TRUE(state.hasListedAppEnded([](int pid) { return pid != 6; }));
}

TEST_F(RAMToolsStateTest, AQuitRequestReportsWhetherItWasDeliveredAndKeepsTheList) {
    applications.apps = {app(5, "Editor"), app(6, std::nullopt)};
    applications.refusing = {6};
    auto state = make();
    state.refresh();
    state.askToQuit(5);
    ASSERT_TRUE(state.pendingQuit());
    state.requestQuit();
    EXPECT_EQ(state.message(), "Quit requested for Editor.");
    EXPECT_FALSE(state.pendingQuit());

    state.askToQuit(6);
    state.requestQuit();
    EXPECT_EQ(state.message(), "Could not request quit for Application.");

    // Closing the dialog clears the pending app, so the request after it does nothing: asked still
    // holds 5 and 6 and no second 5.
    state.askToQuit(5);
    state.closeQuitDialog();
    state.requestQuit();
    EXPECT_EQ(applications.asked, (std::vector<int>{5, 6}));
    EXPECT_EQ(state.rows().size(), 2U);
}

// A screen reader tells rows apart by their names and their buttons' names
// alone: copies of one app carry their number, in the order they started.
TEST_F(RAMToolsStateTest, CopiesOfOneAppAreNamedApartInTheOrderTheyStarted) {
    applications.apps = {app(30, "Editor"),     app(31, "Glimbrook"),  app(32, "Glimbrook"),
                         app(33, std::nullopt), app(34, std::nullopt), app(35, "Glimbrook")};
    // Start times run against the list order on purpose: 32 started at 100, 35 at 500 and 31 at
    // 900, which makes them numbers 1, 2 and 3. The nameless 33 and 34 share the default time and
    // stay in list order. These apps carry the name that pid 10 has in the list test and are still
    // listed, so leaving itself out goes by pid, not by name.
    applications.apps[1].process.startTime = 900;
    applications.apps[2].process.startTime = 100;
    applications.apps[5].process.startTime = 500;
    auto state = make();
    state.refresh();
    std::vector<std::pair<int, std::string>> rows;
    for (const auto& row : state.rows()) {
        rows.emplace_back(row.app.pid, row.name);
    }
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{{33, "Application (1)"},
                                                              {34, "Application (2)"},
                                                              {30, "Editor"},
                                                              {32, "Glimbrook (1)"},
                                                              {35, "Glimbrook (2)"},
                                                              {31, "Glimbrook (3)"}}));

    // The question and its answer name the copy that was asked about.
    state.askToQuit(35);
    ASSERT_TRUE(state.pendingQuit());
    EXPECT_EQ(state.pendingQuit()->name, "Glimbrook (2)");
    state.requestQuit();
    EXPECT_EQ(state.message(), "Quit requested for Glimbrook (2).");
    EXPECT_EQ(applications.asked, std::vector<int>{35});

    // One copy left: its plain name again.
    applications.apps = {app(35, "Glimbrook")};
    state.refresh();
    ASSERT_EQ(state.rows().size(), 1U);
    EXPECT_EQ(state.rows()[0].name, "Glimbrook");
}

TEST_F(RAMToolsStateTest, ClearingTheCacheEmptiesTheImageCachesAndReadsTheFiguresAgain) {
    auto state = make();
    state.clearCache();
    EXPECT_EQ(cacheClears, 1);
    // One read from making the state and one from clearing the cache.
    EXPECT_EQ(memoryReads, 2);
    EXPECT_EQ(state.message(), "Glimbrook’s RAM cache cleared.");
}

}  // namespace
}  // namespace vorlo
