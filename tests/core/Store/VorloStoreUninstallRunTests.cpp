/*
 * Drives whole uninstall runs through the store and checks four things after each: what reached
 * the Trash, what is still on disk, what the store shows, and what history and the ledger
 * recorded. A test puts fake apps and leftovers on disk, builds the store, tells it which apps are
 * installed, and hands a plan built by hand to runPlan. Knobs in the fixture, such as the denied
 * paths and the path whose move throws, steer a run into its failure branches. The retry tests go
 * one step further: they take a failure from a finished session and feed it back to the store, so
 * the run must come first.
 */
#include <gtest/gtest.h>

#include "core/Store/UninstallOutcome.hpp"
#include "core/Store/UninstallRunFixture.hpp"
#include "support/ScopedProcessTable.hpp"

namespace vorlo::testing {

namespace {

// Keeps the session's order and any duplicates, so comparing the result with a whole vector also
// checks how many failures there are.
std::vector<std::string> failureNames(const DeletionSession& session) {
    std::vector<std::string> names;
    for (const auto& failure : session.failedItems()) {
        names.push_back(failure.displayName);
    }
    return names;
}

}  // namespace

using UninstallRunTest = UninstallRunFixture;

TEST_F(UninstallRunTest, AnAppAndItsLeftoversGoToTheTrashAndOneCleaningIsRecorded) {
    auto editor = installApp("Editor", "com.example.editor");
    auto viewer = installApp("Viewer", "com.example.viewer");
    auto caches = leftover("Caches/com.example.editor", UninstallCategory::caches, 3000);
    auto support = leftover("Application Support/Editor", UninstallCategory::applicationSupport);
    // Ticked by the user although Viewer, which stays, still uses it.
    auto shared = leftover("Application Support/Viewer", UninstallCategory::applicationSupport);
    auto& s = makeStore();
    s.setInstalledApps({editor, viewer});
    // Both apps are ticked though the plan holds only Editor. That lets the later check tell
    // unticking the apps of the run from clearing the whole selection.
    s.setAppsSelected({editor.id(), viewer.id()}, true);

    // The shared leftover is in the plan like the others, so it is the run itself, not the
    // planning before it, that has to notice Viewer still uses it.
    runPlan(planOf({UninstallAppPlan(editor, {bundleItem(editor), caches, support, shared})}));

    EXPECT_EQ(trashed(), (std::set<std::string>{editor.bundleURL, caches.path, support.path}));
    EXPECT_TRUE(exists(shared.path));
    // Only the bundle is noted as a removal; the two leftovers that went along are not.
    EXPECT_EQ(notedRemovals, std::vector<std::string>{editor.bundleURL});
    ASSERT_EQ(s.installedApps().size(), 1u);
    EXPECT_EQ(s.installedApps()[0].name, "Viewer");
    // Every app that went on is unticked; the others stay ticked.
    EXPECT_EQ(s.uninstall().selectedAppIDs, std::set<std::string>{viewer.id()});
    EXPECT_FALSE(s.isDeleting());
    EXPECT_FALSE(s.errorMessage());

    // The session is dereferenced right below, so the test has to stop here if there is none.
    ASSERT_TRUE(s.manualDeletionSession());
    const auto& session = *s.manualDeletionSession();
    EXPECT_EQ(session.phase(), DeletionSession::Phase::complete);
    // Bundle, caches and support make three. The shared leftover counts as a failure, not as a
    // move.
    EXPECT_EQ(session.movedToTrashCount(), 3);
    EXPECT_EQ(session.removedPermanentlyCount(), 0);
    EXPECT_EQ(failureNames(session), std::vector<std::string>{"Viewer Application Support"});
    EXPECT_EQ(session.failedItems()[0].reason, CleanFailureReason::keptForOtherApp);
    ASSERT_TRUE(s.lastDeletionReport());
    const auto& report = *s.lastDeletionReport();
    // Bundles first, then leftovers.
    ASSERT_EQ(report.deletedItems.size(), 3u);
    EXPECT_EQ(report.deletedItems[0].path, editor.bundleURL);
    EXPECT_EQ(session.finalBytesMovedToTrash(), report.bytesMovedToTrash);
    // The lifetime total equals this one report because the store has done no earlier run; a
    // second run would add to it.
    EXPECT_EQ(s.totalMovedToTrashBytes(), report.bytesMovedToTrash);

    const auto entries = historyOnDisk();
    const auto sessions = ledgerSessions();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    // History and ledger describe the same cleaning under one id, which is what lets an entry in
    // one be matched with the other.
    EXPECT_EQ(entries[0].id, sessions[0].id);
    EXPECT_EQ(sessions[0].source, CleanupSource::uninstall);
    EXPECT_EQ(sessions[0].items.size(), 3u);
    // The kept leftover is recorded as a failure too.
    EXPECT_EQ(entries[0].failedItems.size(), 1u);
}

// A plan may reach the run with nothing left ticked. It must then end without a session, a message
// or a move, rather than show an empty result.
TEST_F(UninstallRunTest, ARunWithNothingTickedChangesNothing) {
    auto editor = installApp("Editor", "com.example.editor");
    auto& s = makeStore();
    s.setInstalledApps({editor});
    auto unticked = bundleItem(editor);
    unticked.isSelected = false;
    runPlan(planOf({UninstallAppPlan(editor, {unticked})}));
    EXPECT_FALSE(s.manualDeletionSession());
    EXPECT_FALSE(s.errorMessage());
    EXPECT_TRUE(exists(editor.bundleURL));
    EXPECT_TRUE(trashed().empty());
}

TEST_F(UninstallRunTest, ARunningAppIsAskedToQuitAndOneThatStaysOpenIsLeftInstalled) {
    auto player = installApp("Player", "com.example.player");
    auto stubborn = installApp("Stubborn", "com.example.stubborn");
    auto notes = installApp("Notes", "com.example.notes");
    // The child sleeps far longer than the run should take, so finding it ended afterwards points
    // to the quit request and not to the sleep running out.
    const pid_t quits = launch(player, "/bin/sleep", {"30"});
    const pid_t stays = launchStubborn(stubborn);
    // Running too, but only its leftovers are chosen: it is never asked.
    const pid_t untouched = launch(notes, "/bin/sleep", {"30"});
    auto notesCaches = leftover("Caches/com.example.notes", UninstallCategory::caches);
    auto& s = makeStore();
    s.setInstalledApps({player, stubborn, notes});
    s.setAppsSelected({player.id(), stubborn.id(), notes.id()}, true);

    runPlan(planOf({UninstallAppPlan(player, {bundleItem(player)}),
                    UninstallAppPlan(stubborn, {bundleItem(stubborn)}),
                    UninstallAppPlan(notes, {notesCaches})}));

    EXPECT_TRUE(ended(quits));
    // With WNOHANG, waitpid returns 0 while the child is still running and its pid once it has
    // ended, so 0 proves that the process survived the run.
    EXPECT_EQ(::waitpid(stays, nullptr, WNOHANG), 0);
    EXPECT_EQ(::waitpid(untouched, nullptr, WNOHANG), 0);
    // The caches of Notes move although Notes is running: an app has to quit only when its bundle
    // is to go.
    EXPECT_EQ(trashed(), (std::set<std::string>{player.bundleURL, notesCaches.path}));
    EXPECT_TRUE(exists(stubborn.bundleURL));
    EXPECT_EQ(s.errorMessage(),
              "Stubborn is still open, so it was left installed. Quit it and try again.");
    // The open app never went on: still listed and still ticked.
    EXPECT_EQ(s.uninstall().selectedAppIDs, std::set<std::string>{stubborn.id()});
    // Stubborn and Notes remain. Notes lost only a leftover, so it stays listed, yet it is
    // unticked because its part of the plan was carried out.
    ASSERT_EQ(s.installedApps().size(), 2u);
    ASSERT_TRUE(s.manualDeletionSession());
    EXPECT_EQ(s.manualDeletionSession()->movedToTrashCount(), 2);
}

// Between the listing and the quit request the listed copy may end and its
// pid go to another program of the user's: a pid whose process started at
// another time than the listed one is never signalled.
TEST_F(UninstallRunTest, AQuitRequestNeverReachesAProcessThatStartedAfterTheListing) {
    auto player = installApp("Player", "com.example.player");
    const pid_t other = launch(player, "/bin/sleep", {"30"});
    UninstallEffects live;
    live.fillMissingWithLive(home);
    // The real lookup does the listing and only its result is changed, so pid and the other fields
    // are those of the live process. The lambda holds its own copy of the lookup.
    uninstallEffects->runningInstances = [find = live.runningInstances](const InstalledApp& app) {
        auto listed = find(app);
        for (auto& process : listed) {
            // The pid stays right and only the start time moves back by one, so the difference in
            // start time is all that can hold the signal back.
            process.startTime -= 1;  // listed before the pid was handed out again
        }
        return listed;
    };
    auto& s = makeStore();
    s.setInstalledApps({player});

    runPlan(planOf({UninstallAppPlan(player, {bundleItem(player)})}));

    EXPECT_EQ(::waitpid(other, nullptr, WNOHANG), 0) << "the later process was signalled";
    EXPECT_TRUE(exists(player.bundleURL));
    // A process that cannot be matched still counts as open, so the bundle stays in place instead
    // of being removed under a running program.
    EXPECT_EQ(s.errorMessage(),
              "Player is still open, so it was left installed. Quit it and try again.");
}

// Before an app's bundle goes, everything of it that runs is asked to quit:
// its agent and helpers as much as the app itself, but only the user's own
// copies of that very bundle.
TEST_F(UninstallRunTest, TheRunningInstancesAreEveryProgramOfTheBundleOfTheUsersOwn) {
    auto player = installApp("Player", "com.example.player");
    // Two bundles share one identifier here, so matching by identifier would wrongly pick up the
    // second one; the match has to be on the path.
    auto other = installApp("Other", "com.example.player");  // same identifier, other bundle
    const int me = static_cast<int>(::getuid());
    const auto programs = player.bundleURL + "/Contents/MacOS/";
    // Only 200 and 201 qualify. 202 belongs to another user, 203 runs from the other bundle, and
    // 204 sits one folder below Contents/MacOS instead of directly in it.
    FakeProcessTable table({
        {.pid = 200, .uid = me, .executablePath = programs + "Player", .startTime = 5},
        {.pid = 201, .uid = me, .executablePath = programs + "Player Agent", .startTime = 6},
        {.pid = 202, .uid = me + 1, .executablePath = programs + "Player"},
        {.pid = 203, .uid = me, .executablePath = other.bundleURL + "/Contents/MacOS/Other"},
        {.pid = 204, .uid = me, .executablePath = programs + "tools/helper"},
    });
    // The table is in force only while this guard lives, so the lookup has to happen within this
    // scope. The table is declared first and therefore outlives the guard.
    vorlo::testing::ScopedProcessTable fixed(table);
    UninstallEffects live;
    live.fillMissingWithLive(home);
    // The start times 5 and 6 come back with the pids; a quit request needs them to tell the
    // listed process from a later one with the same pid.
    EXPECT_EQ(live.runningInstances(player),
              (std::vector<ListedProcess>{{200, 5, nullptr}, {201, 6, nullptr}}));
}

TEST_F(UninstallRunTest, WhenEveryAppStaysOpenNothingIsRemovedOrRecorded) {
    auto one = installApp("One", "com.example.one");
    auto two = installApp("Two", "com.example.two");
    launchStubborn(one);
    launchStubborn(two);
    auto& s = makeStore();
    s.setInstalledApps({one, two});

    runPlan(planOf(
        {UninstallAppPlan(one, {bundleItem(one)}), UninstallAppPlan(two, {bundleItem(two)})}));

    // A session exists only once some app has gone on. With every app held back, the message is
    // the whole result.
    EXPECT_FALSE(s.manualDeletionSession());
    // With more than one open app the wording turns plural and the names are joined with commas
    // into one message.
    EXPECT_EQ(s.errorMessage(),
              "These apps are still open, so they were left installed: One, "
              "Two. Quit them and try again.");
    EXPECT_FALSE(s.isDeleting());
    EXPECT_TRUE(trashed().empty());
    EXPECT_TRUE(historyOnDisk().empty());
}

TEST_F(UninstallRunTest, ACaskGoesThroughHomebrewWhichMustLeaveNoBundleBehind) {
    struct Case {
        const char* name;
        // What the fake "brew uninstall --cask" does with the bundle ($B).
        const char* uninstall;
        // States whether the bundle is gone when Homebrew returns. The expected runs, byte counts
        // and Trash contents below all follow from it.
        bool removedByHomebrew;
        const char* note;
    };
    // What counts is the bundle on disk, not the exit status. "fails after removing" exits with 1
    // and still counts as removed by Homebrew, while "succeeds but leaves it" exits with 0 and
    // ends in the Trash. Only the plain removal carries no note.
    const Case cases[] = {
        {"removes", "rm -rf \"$B\"", true, nullptr},
        {"fails after removing", "rm -rf \"$B\"; echo 'Error: boom' >&2; exit 1", true,
         "Homebrew removed Tool but reported a problem: Error: boom"},
        {"refuses", "echo 'Error: locked' >&2; exit 1", false,
         "Homebrew couldn't remove Tool, so Glimbrook moved it to the Trash instead. Homebrew "
         "said: Error: locked"},
        {"succeeds but leaves it", "exit 0", false,
         "Homebrew finished but Tool was still there, so Glimbrook moved it to the Trash "
         "instead."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one root, so the fake brew, the Trash and the ledger of the case before
        // are cleared; otherwise its moved paths would still be there when this case is checked.
        std::filesystem::remove_all(root / "brew");
        std::filesystem::remove_all(root / "data/Trash");
        std::filesystem::remove_all(root / "data/ledger");
        auto tool = installApp("Tool", "com.example.tool");
        tool.homebrewCask = HomebrewCask{"tool", brewPrefix};
        // The behaviour of the case is wrapped in a test of the first argument, so the later
        // "cleanup" call does not run it again. The single quotes keep a bundle path with spaces
        // in one piece.
        installCask(tool, "tool",
                    std::string("if [ \"$1\" = uninstall ]; then B='") + tool.bundleURL + "'; " +
                        c.uninstall + "; fi");
        auto caches = leftover("Caches/com.example.tool", UninstallCategory::caches);
        auto& s = makeStore();
        s.setInstalledApps({tool});
        // Earlier cases may already have added to the lifetime total, so the check at the end
        // compares the difference and not the total itself.
        const auto lifetimeBefore = s.totalMovedToTrashBytes();

        runPlan(planOf({UninstallAppPlan(tool, {bundleItem(tool), caches})}));

        EXPECT_FALSE(exists(tool.bundleURL));
        // The cleanup call follows only when Homebrew took the bundle away. After a fallback to
        // the Trash, the failed or fruitless uninstall is the only run.
        const std::vector<std::string> expectedRuns =
            c.removedByHomebrew
                ? std::vector<std::string>{"uninstall --cask tool", "cleanup --scrub tool"}
                : std::vector<std::string>{"uninstall --cask tool"};
        EXPECT_EQ(brewRuns(), expectedRuns);
        ASSERT_TRUE(s.lastDeletionReport());
        const auto& report = *s.lastDeletionReport();
        // Two items in each case, the bundle first and the caches second; only the way the bundle
        // went differs.
        ASSERT_EQ(report.deletedItems.size(), 2u);
        EXPECT_EQ(report.deletedItems[0].movedToTrash, !c.removedByHomebrew);
        // A bundle removed by Homebrew never reaches the Trash, so its size is counted as removed
        // directly. After a fallback that figure is 0 and the bundle counts as moved.
        EXPECT_EQ(report.bytesRemovedDirectly, c.removedByHomebrew ? tool.bundleSizeBytes : 0);
        EXPECT_EQ(trashed().contains(tool.bundleURL), !c.removedByHomebrew);
        // The leftovers follow whichever way the bundle went.
        EXPECT_TRUE(trashed().contains(caches.path));
        EXPECT_TRUE(s.installedApps().empty());
        const auto& session = *s.manualDeletionSession();
        EXPECT_EQ(session.removedPermanentlyCount(), c.removedByHomebrew ? 1 : 0);
        EXPECT_EQ(session.notes(),
                  c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
        // The lifetime total counts the Trash only.
        EXPECT_EQ(s.totalMovedToTrashBytes() - lifetimeBefore, report.bytesMovedToTrash);
        // The store goes before the next case wipes the folders and builds a new one. The
        // references s, report and session all point into it and must not be used after this.
        store.reset();
    }
}

TEST_F(UninstallRunTest, ACaskHomebrewNoLongerListsGoesToTheTrashWithANote) {
    auto tool = installApp("Tool", "com.example.tool");
    // Listed under another token: not this cask.
    installCask(tool, "other", "exit 0");
    // The app claims the token "tool" while the prefix holds only "other", so the listing has to
    // be checked before any uninstall command is started.
    tool.homebrewCask = HomebrewCask{"tool", brewPrefix};
    auto& s = makeStore();
    s.setInstalledApps({tool});

    runPlan(planOf({UninstallAppPlan(tool, {bundleItem(tool)})}));

    // Not even a failed attempt may show up: the fake brew records its runs, and there are none.
    EXPECT_TRUE(brewRuns().empty());
    EXPECT_EQ(trashed(), std::set<std::string>{tool.bundleURL});
    EXPECT_EQ(s.manualDeletionSession()->notes(),
              std::vector<std::string>{
                  "Homebrew no longer lists Tool, so Glimbrook moved it to the Trash instead."});
}

TEST_F(UninstallRunTest, ABundleThatStaysMakesALockedUninstallAndItsLeftoversWait) {
    auto locked = installApp("Locked", "com.example.locked");
    auto editor = installApp("Editor", "com.example.editor");
    auto lockedCaches = leftover("Caches/com.example.locked", UninstallCategory::caches, 1000);
    auto editorCaches = leftover("Caches/com.example.editor", UninstallCategory::caches);
    // The Trash refuses this one path. The caches of the same app are not denied, so if they stay
    // it is because they wait for their bundle.
    denied.insert(locked.bundleURL);
    auto& s = makeStore();
    s.setInstalledApps({locked, editor});
    s.setAppsSelected({locked.id(), editor.id()}, true);

    runPlan(planOf({UninstallAppPlan(locked, {bundleItem(locked), lockedCaches}),
                    UninstallAppPlan(editor, {bundleItem(editor), editorCaches})}));

    // One held app does not stop the run: Editor goes completely while Locked keeps both its
    // bundle and its caches.
    EXPECT_EQ(trashed(), (std::set<std::string>{editor.bundleURL, editorCaches.path}));
    EXPECT_TRUE(exists(lockedCaches.path));
    // The bundle was offered to the privileged helper, which is not there.
    ASSERT_EQ(privilegedRequests.size(), 1u);
    ASSERT_EQ(s.uninstall().pendingLockedUninstalls.size(), 1u);
    const auto& pending = s.uninstall().pendingLockedUninstalls[0];
    EXPECT_EQ(pending.app.id(), locked.id());
    // The entry keeps the bundle and the waiting caches together, so that a later retry can finish
    // the whole uninstall and not just the bundle.
    ASSERT_EQ(pending.items.size(), 2u);
    EXPECT_EQ(pending.items[0].category, UninstallCategory::bundle);
    // Still listed, but unticked with the others.
    ASSERT_EQ(s.installedApps().size(), 1u);
    EXPECT_TRUE(s.uninstall().selectedAppIDs.empty());

    const auto& failures = s.manualDeletionSession()->failedItems();
    // One row stands for the whole locked uninstall; the waiting caches get no row of their own.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].route, DeletionRoute::lockedUninstall());
    EXPECT_EQ(failures[0].path, locked.bundleURL);
    // The row's size covers everything a retry would still remove: the bundle plus the 1000 bytes
    // of caches.
    EXPECT_EQ(failures[0].sizeBytes, locked.bundleSizeBytes + 1000);
    EXPECT_NE(failures[0].reason, CleanFailureReason::keptForOtherApp);

    // A second run that leaves it again replaces the entry.
    runPlan(planOf({UninstallAppPlan(locked, {bundleItem(locked)})}));
    ASSERT_EQ(s.uninstall().pendingLockedUninstalls.size(), 1u);
    // The second plan named only the bundle, so the entry shrinks from two items to one. It is
    // read afresh because the run replaced the entry that pending referred to.
    EXPECT_EQ(s.uninstall().pendingLockedUninstalls[0].items.size(), 1u);
}

TEST_F(UninstallRunTest, ABrokenMoveIsToldAndNothingOfItFailsSilently) {
    auto editor = installApp("Editor", "com.example.editor");
    auto caches = leftover("Caches/com.example.editor", UninstallCategory::caches);
    auto& s = makeStore();
    s.setInstalledApps({editor});

    // The leftovers' move breaks down: the bundle is gone and recorded, the
    // leftover is listed as not removed.
    throwInside = at("Library");
    runPlan(planOf({UninstallAppPlan(editor, {bundleItem(editor), caches})}));
    EXPECT_EQ(trashed(), std::set<std::string>{editor.bundleURL});
    ASSERT_TRUE(s.manualDeletionSession());
    const auto& failures = s.manualDeletionSession()->failedItems();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, caches.path);
    // The move threw instead of reporting a result for each item, so there is no particular reason
    // to show.
    EXPECT_EQ(failures[0].reason, CleanFailureReason::unknown);
    // The bundle went before the leftovers' move broke down, and that part must still be recorded.
    EXPECT_EQ(historyOnDisk().size(), 1u);

    // The bundles' move breaks down: nothing happens but the message.
    auto viewer = installApp("Viewer", "com.example.viewer");
    s.setInstalledApps({viewer});
    // Now the path of the bundle itself throws, which breaks the first move of the run, before
    // anything is gone.
    throwInside = viewer.bundleURL;
    runPlan(planOf({UninstallAppPlan(viewer, {bundleItem(viewer)})}));
    // The session of the first run is no longer shown either, so its result cannot be mistaken for
    // that of this run.
    EXPECT_FALSE(s.manualDeletionSession());
    EXPECT_EQ(s.errorMessage(), "Unable to remove Viewer. Please try again.");
    EXPECT_FALSE(s.isDeleting());
    EXPECT_EQ(s.installedApps().size(), 1u);
    // Still the one entry from the first run: a run that moved nothing adds none.
    EXPECT_EQ(historyOnDisk().size(), 1u);
}

TEST(UninstallOutcomeTest, AHeldAppShowsWhyItsBundleStayed) {
    const std::string bundle = "/Applications/A.app";
    DeletionReport report;
    // The path is written with a "." component, so the lookup has to compare normalised paths to
    // find the bundle.
    report.failedItems.emplace_back("/Applications/./A.app", std::nullopt,
                                    CleanFailureReason::needsAdministrator, 0,
                                    DeletionRoute::cache());
    // Without a report there is nothing to look up, and the reason falls back to unknown.
    EXPECT_EQ(UninstallOutcome::heldAppReason(bundle, std::nullopt), CleanFailureReason::unknown);
    EXPECT_EQ(UninstallOutcome::heldAppReason(bundle, report),
              CleanFailureReason::needsAdministrator);
    EXPECT_EQ(UninstallOutcome::heldAppReason("/Applications/B.app", report),
              CleanFailureReason::unknown);
    report.failedItems[0].reason = CleanFailureReason::needsFullDiskAccess;
    // Not every reason is passed on: the same entry, now needing full disk access, is shown as
    // unknown.
    EXPECT_EQ(UninstallOutcome::heldAppReason(bundle, report), CleanFailureReason::unknown);
    // A skip is looked for first.
    report.skippedItems.emplace_back(bundle + "/", std::nullopt, "kept", true,
                                     DeletionRoute::cache());
    // The skipped path ends in a slash and still matches. The failed entry is also still in the
    // report, so the result shows that the skip wins.
    EXPECT_EQ(UninstallOutcome::heldAppReason(bundle, report), CleanFailureReason::safetySkipped);
}

}  // namespace vorlo::testing

namespace vorlo::testing {

// Splits a locked uninstall into two steps. lockedFailure runs it and keeps its session; retry
// then hands a failure of that session back to the store. The store must exist before either is
// called, and session must be set before retry.
class LockedUninstallTest : public UninstallRunFixture {
  protected:
    // Runs an uninstall whose bundle the Trash refuses; the locked failure.
    CleanFailureItem lockedFailure(const InstalledApp& app, std::vector<UninstallItem> leftovers) {
        denied.insert(app.bundleURL);
        std::vector<UninstallItem> items{bundleItem(app)};
        items.insert(items.end(), leftovers.begin(), leftovers.end());
        runPlan(planOf({UninstallAppPlan(app, items)}));
        // The denial lasts for this one run, so a later retry is held up by the helper or by a
        // claim on the item, not by the refusing Trash.
        denied.erase(app.bundleURL);
        session = store->manualDeletionSession();
        EXPECT_TRUE(session);
        EXPECT_EQ(session->failedItems().size(), 1u);
        // ASSERT needs a function that returns void and cannot be used here; at() throws on an
        // empty list instead of reading past its end.
        return session->failedItems().at(0);
    }
    // Gives the bytes freed, or nothing when the retry moved nothing, as with the helper off or an
    // item kept for another app.
    std::optional<std::int64_t> retry(const CleanFailureItem& failure) {
        std::optional<std::int64_t> freed;
        // The coroutine reaches its locals through the lambda's captures, so the lambda is a named
        // variable that lives until the coroutine has finished, not a temporary.
        auto run = [&]() -> MainTask<void> {
            freed = co_await store->retryCleanFailure(failure, session);
        };
        auto handle = start(run());
        settle([&] { return handle.isFinished(); });
        EXPECT_TRUE(handle.isFinished());
        return freed;
    }
    std::shared_ptr<DeletionSession> session;
};

TEST_F(LockedUninstallTest, RetryingALockedUninstallFinishesItOnceTheHelperIsOn) {
    auto locked = installApp("Locked", "com.example.locked");
    auto viewer = installApp("Viewer", "com.example.viewer");
    auto caches = leftover("Caches/com.example.locked", UninstallCategory::caches, 2000);
    auto shared = leftover("Application Support/Viewer", UninstallCategory::applicationSupport);
    auto& s = makeStore();
    s.setInstalledApps({locked, viewer});
    // The leftover that Viewer uses is in the plan too, yet only one failure comes back: whether
    // it is kept is not shown until the bundle is gone.
    const auto failure = lockedFailure(locked, {caches, shared});
    ASSERT_EQ(failure.reason, CleanFailureReason::needsAdministrator);
    const auto ledgerBefore = ledgerSessions().size();

    // The helper is off: it is asked for, and the failure stays.
    EXPECT_FALSE(retry(failure));
    EXPECT_EQ(helperRequests, 1);
    // The list must equal the one failure exactly, so asking for the helper neither changes the
    // row nor adds a second one.
    EXPECT_EQ(session->failedItems(), std::vector<CleanFailureItem>{failure});
    EXPECT_TRUE(exists(locked.bundleURL));

    helperOn = true;
    const auto freed = retry(failure);
    ASSERT_TRUE(freed);
    // The bundle alone is the lower bound, since the caches that go with it may add to the figure.
    EXPECT_GE(*freed, locked.bundleSizeBytes);
    EXPECT_EQ(trashed(), (std::set<std::string>{locked.bundleURL, caches.path}));
    EXPECT_TRUE(s.uninstall().pendingLockedUninstalls.empty());
    ASSERT_EQ(s.installedApps().size(), 1u);
    // The bundle's row gives way to the leftover kept for Viewer.
    ASSERT_EQ(session->failedItems().size(), 1u);
    EXPECT_EQ(session->failedItems()[0].reason, CleanFailureReason::keptForOtherApp);
    EXPECT_EQ(session->failedItems()[0].displayName, "Viewer Application Support");
    // Recorded in the ledger only.
    EXPECT_EQ(ledgerSessions().size(), ledgerBefore + 1);
    EXPECT_EQ(ledgerSessions().back().source, CleanupSource::uninstall);
    // The first run removed nothing and the retry writes no history, so the history stays empty.
    EXPECT_EQ(historyOnDisk().size(), 0u);

    // A second retry finds nothing pending and changes nothing.
    EXPECT_FALSE(retry(failure));
}

TEST_F(LockedUninstallTest, ABundleAlreadyGoneLeavesOnlyItsLeftoversToClean) {
    auto locked = installApp("Locked", "com.example.locked");
    auto caches = leftover("Caches/com.example.locked", UninstallCategory::caches);
    auto& s = makeStore();
    s.setInstalledApps({locked});
    auto failure = lockedFailure(locked, {caches});
    // The bundle disappears behind the store's back, between the failure and its retry.
    std::filesystem::remove_all(locked.bundleURL);

    // Written with a "." component, the failure still finds its app.
    failure.path = root / "home/Applications/./Locked.app";
    // The helper is not switched on in this test. With the bundle gone there is nothing left that
    // needs it, so the retry succeeds anyway.
    const auto freed = retry(failure);
    ASSERT_TRUE(freed);
    EXPECT_EQ(trashed(), std::set<std::string>{caches.path});
    EXPECT_TRUE(session->failedItems().empty());
    EXPECT_TRUE(s.installedApps().empty());
    EXPECT_TRUE(s.uninstall().pendingLockedUninstalls.empty());
    // The bundle is dropped from the last scan as if the store had removed it, although someone
    // else did.
    EXPECT_TRUE(s.lastScanForgottenPaths().contains(locked.id()));
}

TEST_F(LockedUninstallTest, ARetriedLeftoverThatAnAppClaimsAgainIsKeptForIt) {
    std::set<std::string> presentOwners;
    // The set is captured by reference, so the test can let an owner turn up between two retries.
    // It starts empty: at first nobody is present.
    leftoverEffects->isOwnerPresent = [&presentOwners](const std::string& bundleID) {
        return presentOwners.contains(bundleID);
    };
    auto editor = installApp("Editor", "com.example.editor");
    auto caches = leftover("Caches/com.example.editor", UninstallCategory::caches);
    auto support = leftover("Application Support/Editor", UninstallCategory::applicationSupport);
    auto prefs = leftover("Preferences/com.example.editor.plist", UninstallCategory::preferences);
    // Each leftover is refused while the bundle may go, which gives three separate failures
    // instead of one locked uninstall.
    for (const auto& item : {caches, support, prefs}) {
        denied.insert(item.path);
    }
    auto& s = makeStore();
    s.setInstalledApps({editor});
    runPlan(planOf({UninstallAppPlan(editor, {bundleItem(editor), caches, support, prefs})}));
    // From here on the Trash accepts everything, so a leftover that stays was kept by the
    // ownership check.
    denied.clear();
    session = s.manualDeletionSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->failedItems().size(), 3u);
    // Returns a copy, which stays valid when a retry changes the session's list. It throws when
    // nothing matches, because the callers need a real failure to go on with.
    auto failureAt = [&](const std::string& path) {
        for (const auto& failure : session->failedItems()) {
            if (failure.path == path) {
                return failure;
            }
        }
        throw std::runtime_error("no failure for " + path);
    };

    // Nobody uses it: the retry moves it.
    EXPECT_TRUE(retry(failureAt(prefs.path)));
    EXPECT_FALSE(exists(prefs.path));

    // The owner runs again: settled by its identifier, nothing moved.
    presentOwners.insert("com.example.editor");
    const auto cachesFailure = failureAt(caches.path);
    EXPECT_FALSE(retry(cachesFailure));
    EXPECT_TRUE(exists(caches.path));
    const auto kept = failureAt(caches.path);
    // The row keeps its id and changes only its reason, so it is the same row updated and not a
    // new one.
    EXPECT_EQ(kept.id, cachesFailure.id);
    EXPECT_EQ(kept.reason, CleanFailureReason::keptForOtherApp);

    // No identifier in the name: the app reinstalled since names it.
    installApp("Editor", "com.example.editor");
    // The reinstalled app is only put on disk and not passed to setInstalledApps, and the retry
    // still has to find it.
    EXPECT_FALSE(retry(failureAt(support.path)));
    EXPECT_TRUE(exists(support.path));
    EXPECT_EQ(failureAt(support.path).reason, CleanFailureReason::keptForOtherApp);
    // Only the bundle of the first run and the preferences went; neither kept leftover was moved
    // at any point.
    EXPECT_EQ(trashed(), (std::set<std::string>{editor.bundleURL, prefs.path}));
}

}  // namespace vorlo::testing
