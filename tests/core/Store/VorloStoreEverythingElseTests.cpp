/*
 * Checks the store's measurement of the remaining disk space, from its first event to the
 * breakdown and the folder hints built on it. No folder is really measured: each started
 * measurement opens an inbox in fake.everythingElse, and the tests push events into it. The plan
 * comes first, then findings, then finish, and the actor has to run before the store shows them.
 * Hint actions are observed through the opened addresses, the selected tab and the scan queue.
 */
#include <gtest/gtest.h>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/StoreFixture.hpp"
#include "support/FakeWorkspace.hpp"

namespace vorlo::testing {
namespace {

using Event = EverythingElseMeasureEvent;
constexpr std::int64_t GB = 1'000'000'000;

class StoreEverythingElseTest : public StoreFixture {
  protected:
    EverythingElseMeasureRoot docs() const {
        return {EverythingElseGroup::documents, at("Documents"),
                EverythingElseMeasureRoot::Kind::children(), false};
    }
    // Runs one full measurement of Documents with two folders: a with the given size and b with 2
    // GB. The task has to be started before the inbox is fetched, because starting it is what adds
    // the inbox.
    void measureOnce(std::int64_t folderBytes) {
        auto task = start(store->measureEverythingElse());
        auto& inbox = fake.everythingElse.back();
        inbox.push({Event::Planned{{docs()}}});
        inbox.push({Event::Progress{docs(), 0.5}});
        inbox.push({Event::Measured{EverythingElseMeasuredRoot(
            docs(), {{at("Documents/a"), folderBytes}, {at("Documents/b"), 2 * GB}}, 0)}});
        // The measurement ends only when the stream of events is closed, so without this the task
        // would not be finished below.
        inbox.finish();
        actor.runUntilIdle();
        ASSERT_TRUE(task.isFinished());
    }
};

TEST_F(StoreEverythingElseTest, AMeasurementRunsToItsBreakdown) {
    makeStore();
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::notMeasured);
    // Before any measurement there is no breakdown at all, rather than one filled with zeros.
    EXPECT_FALSE(store->everythingElseBreakdown(100 * GB, 50 * GB, std::nullopt));
    measureOnce(3 * GB);
    ASSERT_TRUE(store->everythingElseMeasurement());
    EXPECT_TRUE(store->everythingElseMeasurement()->isComplete);
    EXPECT_EQ(store->everythingElseMeasurement()->completedAt, wallClock);
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::ready);
    auto breakdown = store->everythingElseBreakdown(100 * GB, 50 * GB, 1 * GB);
    ASSERT_TRUE(breakdown);
    EXPECT_EQ(breakdown->bytes(EverythingElseGroup::documents), 5 * GB);
    EXPECT_EQ(breakdown->trashBytes, 1 * GB);
    // System data is what remains unexplained: 50 GB less 5 GB of documents and 1 GB of Trash
    // gives 44 GB.
    EXPECT_EQ(breakdown->systemDataBytes(), 44 * GB);

    // An excluded folder leaves its group.
    root.makeDir("home/Documents/b");
    // This writes to the saved list directly, so the store has to be told to reread it. The group
    // then drops from 5 to 3 GB without a new measurement, since the exclusion is applied when the
    // breakdown is built.
    ExcludedPathsStore::write(at("Documents/b"), "b", wallClock);
    store->refreshExcludedPaths();
    breakdown = store->everythingElseBreakdown(100 * GB, 50 * GB, 1 * GB);
    EXPECT_EQ(breakdown->bytes(EverythingElseGroup::documents), 3 * GB);
}

TEST_F(StoreEverythingElseTest, StoppingBringsThePreviousMeasurementBack) {
    makeStore();
    measureOnce(3 * GB);
    const auto previous = store->everythingElseMeasurement();
    auto task = start(store->measureEverythingElse());
    // A plan without roots makes the running measurement differ from the previous one, which had
    // Documents planned. The comparison after the stop would otherwise prove little.
    fake.everythingElse.back().push({Event::Planned{{}}});
    actor.runUntilIdle();
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::measuring);
    EXPECT_TRUE(store->everythingElseMeasurement()->plannedRoots.empty());
    task.cancel();
    // An event that arrives after the cancel must not be taken over. The store goes back to the
    // whole earlier measurement, and to the ready phase it had then.
    fake.everythingElse.back().push({Event::Planned{{}}});
    actor.runUntilIdle();
    EXPECT_EQ(store->everythingElseMeasurement(), previous);
    EXPECT_FALSE(store->isMeasuringEverythingElse());
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::ready);
}

TEST_F(StoreEverythingElseTest, FolderHintsUseTheMeasurementAndToolsOnlyWithFullDiskAccess) {
    const std::string rustup = OverviewSizedItem::normalized(at(".rustup"));
    const std::string game = OverviewSizedItem::normalized(at("Games/steamapps/common/Portal"));
    // Both rounds expect the same hint for the game; only the tool's hint depends on access. A new
    // store in each round starts without a measurement, which the first expectation needs.
    for (const bool access : {false, true}) {
        fake.fullDiskAccess = access;
        makeStore();
        const EverythingElseFolder tool{rustup, GB, GB, EverythingElseGroup::developer};
        const EverythingElseFolder portal{game, GB, GB, EverythingElseGroup::otherApps};
        // Without a measurement the game is only a folder of a Steam library.
        EXPECT_EQ(store->everythingElseFolderHint(portal)->action->kind,
                  EverythingElseFolderHint::Action::Kind::openApp);
        auto task = start(store->measureEverythingElse());
        auto& inbox = fake.everythingElse.back();
        inbox.push({Event::Planned{{docs()}}});
        // The event names the game's id and folder. With it the hint changes from opening Steam to
        // the uninstall address for game 400.
        inbox.push({Event::SteamGames{{{"400", "Portal", game}}}});
        inbox.push({Event::CommandLineTools{{{rustup, "rustup"}}}});
        inbox.push({Event::Measured{EverythingElseMeasuredRoot(docs(), {}, 0)}});
        inbox.finish();
        actor.runUntilIdle();
        ASSERT_TRUE(task.isFinished());

        const auto gameHint = store->everythingElseFolderHint(portal);
        ASSERT_TRUE(gameHint);
        EXPECT_EQ(gameHint->action, EverythingElseFolderHint::Action::openURL(
                                        "steam://uninstall/400", "Uninstall in Steam"));
        const auto toolHint = store->everythingElseFolderHint(tool);
        EXPECT_EQ(toolHint.has_value(), access) << access;
    }
}

TEST_F(StoreEverythingElseTest, HintActionsOpenOrSwitchTabs) {
    using Action = EverythingElseFolderHint::Action;
    makeStore();
    FakeWorkspace workspace;
    // Steam is the only app this workspace knows, so the request for itch finds nothing to open.
    workspace.applications["com.valvesoftware.steam"] = {"/Applications/Steam.app"};
    ScopedWorkspace scoped(workspace);

    store->performEverythingElseHint(Action::openApp("com.valvesoftware.steam", "Open Steam"));
    // An app the system does not know opens nothing.
    store->performEverythingElseHint(Action::openApp("io.itch.app", "Open itch"));
    store->performEverythingElseHint(Action::openURL("steam://uninstall/400", "Uninstall"));
    // Two entries after three actions show that the unknown app was skipped without stopping the
    // one after it.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"/Applications/Steam.app", "steam://uninstall/400"}));

    store->performEverythingElseHint(Action::of(Action::Kind::showInLargeFiles));
    EXPECT_EQ(store->selectedTab(), SidebarTab::largeFiles);
    store->performEverythingElseHint(Action::of(Action::Kind::showInDevTools));
    EXPECT_EQ(store->selectedTab(), SidebarTab::devTools);
    // Makes sure the section is a different one beforehand, so the check below proves that the
    // action switched it.
    ASSERT_NE(store->uninstallSection(), UninstallSection::commandLineTools);
    store->performEverythingElseHint(Action::of(Action::Kind::showInCommandLineTools));
    EXPECT_EQ(store->selectedTab(), SidebarTab::uninstaller);
    EXPECT_EQ(store->uninstallSection(), UninstallSection::commandLineTools);
    // Switching to the section also queues its scan, so the user does not arrive at a list that
    // was never filled.
    EXPECT_TRUE(store->isScanQueued(ScanStep::commandLineTools));
}

}  // namespace
}  // namespace vorlo::testing
