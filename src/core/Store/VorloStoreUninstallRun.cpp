/*
 * Carries out a confirmed uninstall plan in stages that share one UninstallRun: apps quit first,
 * then bundles go through Homebrew or to the trash, then leftovers move, and one combined report
 * closes the run. Each stage fills fields that later stages read, so their order matters: a failed
 * Homebrew removal joins the trash batch, and leftovers are chosen only once it is known which
 * bundles are gone. An app whose bundle stays keeps its leftovers and is held as a pending
 * uninstall. Slow work is awaited on background tasks. Exits after the deleting flag is raised
 * must lower it again.
 */
#include <algorithm>
#include <filesystem>

#include "core/Store/HomebrewCaskUninstall.hpp"
#include "core/Store/UninstallOutcome.hpp"
#include "core/Store/UninstallPlanning.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

// The working values of one run, kept on the main actor from the claim to
// the outcome.
struct VorloStore::UninstallRun {
    // An app with the items to act on. In `requested` these are all its selected items, in
    // `leftoverWork` only leftovers, and in `heldApps` the bundle followed by its leftovers.
    struct Entry {
        InstalledApp app;
        std::vector<UninstallItem> items;
    };
    // An app whose bundle is being removed, with the bundle split from the leftovers because their
    // fate depends on whether the bundle goes.
    struct Removal {
        InstalledApp app;
        UninstallItem bundle;
        std::vector<UninstallItem> leftovers;
    };
    // A cask app handed over to the trash. The reason is kept until settleBundles can say whether
    // the trash then succeeded.
    struct Fallback {
        std::string name;
        std::string bundlePath;
        UninstallOutcome::HomebrewFallbackReason reason;
    };

    std::vector<Entry> requested;
    // Keyed by app id and filled only for apps whose selected bundle is to go through Homebrew. An
    // app absent from this map goes straight to the trash batch.
    std::map<std::string, HomebrewCask> caskByBundlePath;
    std::vector<InstalledApp> stillOpen;
    std::vector<Entry> proceeding;
    std::vector<Removal> appRemovals;
    std::vector<Entry> leftoverOnly;
    std::vector<Removal> trashRemovals;
    HomebrewCaskCatalog::CaskMap installedCasks;
    // Standardized bundle paths known to be gone, added by both the Homebrew and the trash stage.
    // It decides which leftovers may move and which apps leave the installed list.
    std::set<std::string> removedBundlePaths;
    std::vector<Fallback> homebrewFallbacks;
    std::vector<DeletedItem> homebrewDeletedItems;
    std::int64_t bytesRemovedByHomebrew = 0;
    // Stays empty when no bundle went to the trash, for example when Homebrew removed them all.
    // finishUninstallRun then uses an empty report in its place.
    std::optional<DeletionReport> bundleReport;
    std::optional<DeletionReport> leftoverReport;
    std::vector<std::string> notes;
    std::vector<Entry> heldApps;
    std::vector<Entry> leftoverWork;
    std::vector<InstalledApp> remainingApps;
    // Leftovers left in place because a surviving app still uses them. They are reported as
    // failures although no move was tried.
    std::vector<CleanFailureItem> keptFailures;
    std::shared_ptr<DeletionProgressBuffer> progressBuffer;
    std::shared_ptr<DeletionSession> session;
    std::shared_ptr<DeletionProgressPoller> poller;
    VavezClock::Instant runStart;
};

namespace {

bool isBundle(const UninstallItem& item) {
    return item.category == UninstallCategory::bundle;
}

}  // namespace

MainTask<void> VorloStore::confirmUninstallPlan(UninstallPlan plan) {
    // The stored plan is cleared before the first suspension, so it is no longer pending while the
    // run is under way. The parameter is this coroutine's own object and is unaffected.
    assign(uninstall_.uninstallPlan, std::optional<UninstallPlan>());
    co_await performUninstallPlan(std::move(plan));
}

MainTask<void> VorloStore::performUninstallPlan(UninstallPlan plan) {
    // The run lives in this coroutine's frame and is passed to the stages by reference. That holds
    // only because each stage is awaited to its end before this function goes on.
    UninstallRun run;
    for (const auto& appPlan : plan.apps) {
        auto items = appPlan.selectedItems();
        if (!items.empty()) {
            run.requested.push_back({appPlan.app, std::move(items)});
        }
    }
    // An app with nothing selected was dropped above. The claim is tried only when some work is
    // left, so an empty plan never takes it.
    if (run.requested.empty() || !claimConfirmedCleanOrExplain()) {
        co_return;
    }
    for (const auto& appPlan : plan.apps) {
        const auto bundle = appPlan.bundleItem();
        // All four conditions are needed: if the bundle is not selected, only leftovers go, and
        // Homebrew must not uninstall the app.
        if (appPlan.removesThroughHomebrew && appPlan.app.homebrewCask && bundle &&
            bundle->isSelected) {
            run.caskByBundlePath.emplace(appPlan.app.id(), *appPlan.app.homebrewCask);
        }
    }
    // No suspension since the claim: no other clean can start in between.
    setIsDeleting(true);

    for (auto& entry : run.requested) {
        const bool removesBundle = std::any_of(entry.items.begin(), entry.items.end(), isBundle);
        // Only apps losing their bundle have to quit, so an entry with leftovers alone proceeds
        // even while its app runs. An app that stays open is left out of the whole run, leftovers
        // included.
        if (removesBundle && !co_await quitRunningApp(entry.app)) {
            run.stillOpen.push_back(entry.app);
            continue;
        }
        run.proceeding.push_back(entry);
    }
    // Every requested app refused to quit. No session or poller exists yet, so clearing the
    // session, setting the message and lowering the flag is enough.
    if (run.proceeding.empty()) {
        assign(manualDeletionSession_, std::shared_ptr<DeletionSession>());
        assign(errorMessage_,
               std::optional<std::string>(UninstallOutcome::stillOpenMessage(run.stillOpen)));
        setIsDeleting(false);
        co_return;
    }
    // Splits the work by whether a bundle is selected. With a bundle and three caches selected,
    // the app becomes one Removal with three leftovers; with the caches alone, it goes to
    // `leftoverOnly`.
    for (const auto& entry : run.proceeding) {
        auto bundle = std::find_if(entry.items.begin(), entry.items.end(), isBundle);
        if (bundle == entry.items.end()) {
            run.leftoverOnly.push_back(entry);
            continue;
        }
        UninstallRun::Removal removal{entry.app, *bundle, {}};
        std::copy_if(entry.items.begin(), entry.items.end(), std::back_inserter(removal.leftovers),
                     [](const UninstallItem& item) { return !isBundle(item); });
        run.appRemovals.push_back(std::move(removal));
    }
    startUninstallSession(run);

    // The trash batch starts with the apps that have no cask. removeThroughHomebrew may append to
    // it, so it has to run before the batch is moved.
    for (const auto& removal : run.appRemovals) {
        if (!run.caskByBundlePath.contains(removal.app.id())) {
            run.trashRemovals.push_back(removal);
        }
    }
    if (!run.caskByBundlePath.empty()) {
        co_await removeThroughHomebrew(run);
    }
    // False means moveBundlesToTrash has already ended the session and lowered the flag, so
    // nothing is left to do here.
    if (!run.trashRemovals.empty() && !co_await moveBundlesToTrash(run)) {
        co_return;
    }
    settleBundles(run);
    // `installedApps_` still lists the removed apps at this point; finishUninstallRun prunes it
    // later. The apps kept here are those that may still claim a shared leftover.
    for (const auto& app : installedApps_) {
        if (!run.removedBundlePaths.contains(app.id())) {
            run.remainingApps.push_back(app);
        }
    }
    if (!run.leftoverWork.empty()) {
        co_await moveLeftovers(run);
    }
    co_await finishUninstallRun(run);
}

// ---- Quitting ----

MainTask<std::vector<ListedProcess>> VorloStore::runningInstances(InstalledApp app) {
    // The lookup runs on a background task. It captures its own copies of the effect and the app,
    // so it doesn't depend on this frame's variables.
    auto future = background_->value<std::vector<ListedProcess>>(
        [find = uninstallEffects_.runningInstances, app = std::move(app)](std::stop_token) {
            return find(app);
        });
    co_return co_await future;
}

MainTask<bool> VorloStore::quitRunningApp(InstalledApp app) {
    // Without a bundle ID no lookup is made and the app is treated as not running.
    if (!app.bundleID) {
        co_return true;
    }
    const auto instances = co_await runningInstances(app);
    if (instances.empty()) {
        co_return true;
    }
    // Each instance is asked to quit once. The later looks only list the processes again and send
    // no further requests.
    for (const auto& instance : instances) {
        uninstallEffects_.requestQuit(instance);
    }
    if ((co_await runningInstances(app)).empty()) {
        co_return true;
    }
    // Together with the two listings above, an app that stays open is looked up at most 22 times,
    // and the wait is about 20 poll intervals plus the time the listings take.
    constexpr int looks = 20;
    for (int look = 1; look <= looks; ++look) {
        // A cancelled sleep ends at once and still counts as one look.
        co_await sleepFor(uninstallEffects_.quitPollInterval);
        if ((co_await runningInstances(app)).empty()) {
            co_return true;
        }
    }
    co_return false;
}

// ---- Progress ----

void VorloStore::startUninstallSession(UninstallRun& run) {
    run.progressBuffer = std::make_shared<DeletionProgressBuffer>();
    std::set<std::string> counted;
    std::int64_t bytes = 0;
    for (const auto& entry : run.proceeding) {
        for (const auto& item : entry.items) {
            // An item shared by several apps counts once. If two apps both list the same 40 MB
            // item, the expected total grows by 40 MB and one item, not by 80 MB and two.
            if (counted.insert(item.id()).second) {
                bytes += item.sizeBytes;
            }
        }
    }
    run.session = DeletionSession::live(bytes, static_cast<std::int64_t>(counted.size()), now_());
    assign(manualDeletionSession_, run.session);
    run.poller = run.session->pollProgress(run.progressBuffer);
    assign(errorMessage_, std::optional<std::string>());
    // Timing starts after the apps have quit, so waiting for them is not part of the run's
    // duration. A monotonic clock keeps the duration right if the wall clock is changed meanwhile.
    run.runStart = monotonicNow_();
}

// ---- Casks ----

MainTask<void> VorloStore::removeThroughHomebrew(UninstallRun& run) {
    using Reason = UninstallOutcome::HomebrewFallbackReason;
    using Kind = PackageManagerUninstaller::Outcome::Kind;
    // The installed casks are listed once, before the first uninstall, and the loop below checks
    // every cask against that one listing.
    auto listing = background_->value<HomebrewCaskCatalog::CaskMap>(
        [list = uninstallEffects_.installedCasks, prefixes = uninstallEffects_.homebrewPrefixes](
            std::stop_token) { return list(prefixes); });
    run.installedCasks = co_await listing;
    const auto home = uninstallEffects_.scanner->home();

    for (const auto& removal : run.appRemovals) {
        auto wanted = run.caskByBundlePath.find(removal.app.id());
        if (wanted == run.caskByBundlePath.end()) {
            continue;
        }
        const HomebrewCask cask = wanted->second;
        const auto bundlePath = PathContainment::standardized(removal.bundle.path);
        // Does two things that belong together: it queues the bundle for the trash batch and keeps
        // the reason for the user's note. Doing only the first would leave the detour unexplained.
        auto fallBack = [&](Reason reason) {
            run.homebrewFallbacks.push_back({removal.app.name, bundlePath, std::move(reason)});
            run.trashRemovals.push_back(removal);
        };
        auto listed = run.installedCasks.find(bundlePath);
        // Homebrew is asked only if it lists this exact bundle path under the same cask. A plan
        // that no longer matches what is installed goes to the trash instead.
        if (listed == run.installedCasks.end() || !(listed->second == cask)) {
            fallBack({Reason::Kind::notListed, {}});
            continue;
        }
        uninstallEffects_.noteRemovalByVorlo({removal.bundle.path});
        run.progressBuffer->ingest(DeletionProgressEvent::itemStarted(removal.app.name));
        using Answer = std::pair<PackageManagerUninstaller::Outcome, bool>;
        // The existence check runs in the same task, straight after the tool returns, so it
        // describes the disk as the tool left it. The captures are copies because the work runs
        // off the main actor.
        auto uninstalling = background_->value<Answer>(
            [uninstall = uninstallEffects_.packageManagerUninstall,
             tool = HomebrewCaskUninstall::uninstallTool(cask, removal.bundle.path, home),
             bundlePath](std::stop_token) {
                auto outcome = uninstall(tool);
                return Answer{outcome, targetExists(bundlePath)};
            });
        const auto [outcome, bundleStayed] = co_await uninstalling;

        // Books a removal done by Homebrew, using the size from the plan. The bytes are kept apart
        // from trash bytes because they end up in `bytesRemovedDirectly`.
        auto recordRemoved = [&] {
            const auto size = removal.bundle.sizeBytes;
            run.homebrewDeletedItems.emplace_back(bundlePath, size, removal.app.name, false);
            run.bytesRemovedByHomebrew += size;
            run.removedBundlePaths.insert(bundlePath);
            run.progressBuffer->ingest(DeletionProgressEvent::itemFinished(size));
        };
        // Whatever Homebrew answers, an app counts as removed only when its
        // bundle is gone from the disk.
        switch (outcome.kind) {
            case Kind::removed:
                if (bundleStayed) {
                    fallBack({Reason::Kind::stillPresent, {}});
                    break;
                }
                recordRemoved();
                co_await cleanUpAfterHomebrew(cask);
                break;
            case Kind::gone:
                if (bundleStayed) {
                    fallBack({Reason::Kind::notListed, {}});
                    break;
                }
                // The bundle was already gone, so no deleted item or bytes are credited to this
                // run. The path still counts as removed so that its leftovers can go, and progress
                // advances by the expected size.
                run.removedBundlePaths.insert(bundlePath);
                run.progressBuffer->ingest(
                    DeletionProgressEvent::itemFinished(removal.bundle.sizeBytes));
                break;
            case Kind::stillPresent:
                fallBack({Reason::Kind::stillPresent, {}});
                break;
            case Kind::managerMissing:
                fallBack({Reason::Kind::managerMissing, {}});
                break;
            case Kind::failed:
                // The disk decides here too: a failure with the bundle still there falls back to
                // the trash, while a failure with the bundle gone counts as a removal and only
                // adds a note.
                if (bundleStayed) {
                    fallBack({Reason::Kind::refused, outcome.message});
                    break;
                }
                recordRemoved();
                co_await cleanUpAfterHomebrew(cask);
                run.notes.push_back(
                    UninstallOutcome::homebrewProblemNote(removal.app.name, outcome.message));
                break;
        }
    }
}

MainTask<void> VorloStore::cleanUpAfterHomebrew(HomebrewCask cask) {
    auto future = background_->value<bool>(
        [cleanup = uninstallEffects_.homebrewCleanup, cask = std::move(cask)](std::stop_token) {
            cleanup(cask);
            return true;
        });
    co_await future;
}

// ---- Bundles ----

MainTask<bool> VorloStore::moveBundlesToTrash(UninstallRun& run) {
    UserSelectedMove move;
    std::vector<std::string> names;
    for (const auto& removal : run.trashRemovals) {
        // The lookup maps use the standardized path as key, while `urls` keeps the path as the
        // plan gave it. settleBundles and moveLeftovers compare standardized paths as well.
        const auto key = PathContainment::standardized(removal.bundle.path);
        move.urls.push_back(removal.bundle.path);
        move.pathToDisplayName[key] = removal.app.name;
        move.pathToExpectedSizeBytes[key] = removal.bundle.sizeBytes;
        // Every bundle may use the privileged route, unlike leftovers, where moveLeftovers asks
        // for each path.
        move.privilegedEligiblePaths.insert(key);
        move.privilegedBundlePaths.insert(key);
        names.push_back(removal.app.name);
    }
    uninstallEffects_.noteRemovalByVorlo(move.urls);
    run.bundleReport = co_await moveUserSelected(
        std::move(move), DeletionProgressBuffer::intake(run.progressBuffer));
    // Having a report is enough to go on, even if some bundles failed: settleBundles finds those
    // by their absence from the deleted items. Only a missing report ends the run.
    if (run.bundleReport) {
        co_return true;
    }
    assign(manualDeletionSession_, std::shared_ptr<DeletionSession>());
    assign(errorMessage_,
           std::optional<std::string>(UninstallOutcome::unableToRemoveMessage(names)));
    run.poller->cancel();
    setIsDeleting(false);
    co_return false;
}

void VorloStore::settleBundles(UninstallRun& run) {
    if (run.bundleReport) {
        for (const auto& deleted : run.bundleReport->deletedItems) {
            run.removedBundlePaths.insert(PathContainment::standardized(deleted.path));
        }
    }
    // These notes have to wait until the trash results are merged above, because each one says
    // whether the fallback removed the app in the end.
    for (const auto& fallback : run.homebrewFallbacks) {
        run.notes.push_back(UninstallOutcome::homebrewFallbackNote(
            fallback.name, fallback.reason, run.removedBundlePaths.contains(fallback.bundlePath)));
    }
    // Entries without a selected bundle can go ahead regardless of the bundle results.
    run.leftoverWork = run.leftoverOnly;
    for (const auto& removal : run.appRemovals) {
        // Leftovers follow their bundle. If app A's bundle is gone, its two leftovers become work;
        // if app B's bundle stayed, B is held with the bundle and its three leftovers, four items
        // in all.
        if (run.removedBundlePaths.contains(PathContainment::standardized(removal.bundle.path))) {
            if (!removal.leftovers.empty()) {
                run.leftoverWork.push_back({removal.app, removal.leftovers});
            }
            continue;
        }
        std::vector<UninstallItem> items{removal.bundle};
        items.insert(items.end(), removal.leftovers.begin(), removal.leftovers.end());
        run.heldApps.push_back({removal.app, items});
        recordHeldApp(removal.app, std::move(items));
    }
}

void VorloStore::recordHeldApp(const InstalledApp& app, std::vector<UninstallItem> items) {
    const auto key = app.id();
    // An older record for the same app is replaced, so repeated attempts leave one pending entry
    // holding the latest items.
    std::erase_if(uninstall_.pendingLockedUninstalls,
                  [&](const PendingLockedUninstall& pending) { return pending.app.id() == key; });
    uninstall_.pendingLockedUninstalls.push_back({app, std::move(items)});
}

// ---- Leftovers ----

MainTask<void> VorloStore::moveLeftovers(UninstallRun& run) {
    std::vector<UninstallItem> all;
    for (const auto& entry : run.leftoverWork) {
        all.insert(all.end(), entry.items.begin(), entry.items.end());
    }
    // Claims and survivors are gathered before anything moves, because the loop below needs both
    // to tell whether a leftover is still in use.
    const auto claims = co_await appGroupClaimsFor(run.remainingApps, all);
    const auto survivors =
        co_await survivorsWithProtectedApps(run.remainingApps, run.removedBundlePaths);

    UserSelectedMove move;
    std::set<std::string> seen;
    for (const auto& [owner, items] : run.leftoverWork) {
        for (const auto& item : items) {
            const auto key = PathContainment::standardized(item.path);
            // The first owner of a path wins. The path is marked before the claim check, so a
            // shared item that is kept gives one failure, not one for each owner.
            if (!seen.insert(key).second) {
                continue;
            }
            // A leftover that a surviving app still uses stays on disk, and the failure names that
            // app.
            if (auto claimant = UninstallPlanning::appStillUsing(item, owner, survivors, claims)) {
                run.keptFailures.push_back(UninstallOutcome::keptSharedFailure(item, *claimant));
                continue;
            }
            move.urls.push_back(item.path);
            move.pathToDisplayName[key] = owner.name;
            move.pathToExpectedSizeBytes[key] = item.sizeBytes;
            if (uninstallEffects_.needsPrivilegedHelper(item.path)) {
                move.privilegedEligiblePaths.insert(key);
            }
        }
    }
    // `move` is copied rather than moved from, because its paths are needed again for the report
    // if the call returns nothing.
    auto report =
        co_await moveUserSelected(move, DeletionProgressBuffer::intake(run.progressBuffer));
    // A move that gave up still tells the user which leftovers stayed.
    run.leftoverReport = report ? std::move(report) : std::optional(unmovedReport(move));
}

// ---- The outcome ----

MainTask<void> VorloStore::finishUninstallRun(UninstallRun& run) {
    // Stands in for a stage that did not run, so the sums and inserts below need no special cases.
    const DeletionReport none;
    const DeletionReport& bundles = run.bundleReport ? *run.bundleReport : none;
    const DeletionReport& leftovers = run.leftoverReport ? *run.leftoverReport : none;

    DeletionReport report;
    report.timestamp = now_();
    report.bytesMovedToTrash = bundles.bytesMovedToTrash + leftovers.bytesMovedToTrash;
    report.bytesRemovedDirectly = run.bytesRemovedByHomebrew;
    report.deletedItems = run.homebrewDeletedItems;
    report.deletedItems.insert(report.deletedItems.end(), bundles.deletedItems.begin(),
                               bundles.deletedItems.end());
    report.deletedItems.insert(report.deletedItems.end(), leftovers.deletedItems.begin(),
                               leftovers.deletedItems.end());
    // Only leftover failures are taken over here. A bundle that failed is reported through
    // `heldApps` further down, so copying the bundle failures too would list it twice.
    report.failedItems = leftovers.failedItems;
    report.skippedItems = leftovers.skippedItems;
    // The capacity before comes from the first move that ran and the capacity after from the last,
    // so the pair spans both.
    report.capacityBefore = run.bundleReport ? bundles.capacityBefore : leftovers.capacityBefore;
    report.capacityAfter = run.leftoverReport ? leftovers.capacityAfter : bundles.capacityAfter;
    report.ownershipWarningPaths = bundles.ownershipWarningPaths;
    report.ownershipWarningPaths.insert(report.ownershipWarningPaths.end(),
                                        leftovers.ownershipWarningPaths.begin(),
                                        leftovers.ownershipWarningPaths.end());

    addMovedToTrashBytes(report.bytesMovedToTrash);
    assign(lastDeletionReport_, std::optional(report));

    std::set<std::string> removed = run.removedBundlePaths;
    std::set<std::string> lastScanPaths;
    for (const auto& item : report.deletedItems) {
        removed.insert(PathContainment::standardized(item.path));
        lastScanPaths.insert(item.path);
    }
    // Holds deleted paths both as reported and standardized, plus bundles that were already gone,
    // so last-scan rows match either spelling.
    lastScanPaths.insert(removed.begin(), removed.end());
    auto selection = uninstall_.selectedAppIDs;
    auto apps = installedApps_;
    for (const auto& entry : run.proceeding) {
        const auto id = entry.app.id();
        // Every app that went ahead is deselected, even one now held, but only removed apps leave
        // the list. Apps that would not quit keep their selection.
        selection.erase(id);
        if (removed.contains(id)) {
            std::erase_if(apps, [&](const InstalledApp& app) { return app.id() == id; });
        }
    }
    assign(uninstall_.selectedAppIDs, std::move(selection));
    if (apps.size() != installedApps_.size()) {
        setInstalledApps(std::move(apps));
    }
    removeLastScanRows(
        [&lastScanPaths](const std::string& path) { return lastScanPaths.contains(path); });
    forgetInLastScanFile(lastScanPaths);
    removeTrashedRowsEverywhere(removed);

    // A held app shows as one failure whose size covers the bundle and its leftovers, since all of
    // them stayed.
    std::vector<CleanFailureItem> heldFailures;
    for (const auto& [app, items] : run.heldApps) {
        heldFailures.emplace_back(UUID::random(), app.bundleURL, app.name,
                                  UninstallOutcome::heldAppReason(app.id(), run.bundleReport),
                                  totalBytes(items), DeletionRoute::lockedUninstall());
    }
    run.poller->cancel();
    auto failures = report.userVisibleFailures();
    failures.insert(failures.end(), heldFailures.begin(), heldFailures.end());
    failures.insert(failures.end(), run.keptFailures.begin(), run.keptFailures.end());

    // The records are on disk before the outcome shows.
    auto extra = heldFailures;
    // The report already carries the leftover failures, so only held and kept items are added for
    // the record. `failures` is a separate list for the session.
    extra.insert(extra.end(), run.keptFailures.begin(), run.keptFailures.end());
    const Recording recording{CleanupTrigger::manual, CleanupSource::uninstall, true};
    const auto unrecorded = co_await recordRemoval(report.addingFailures(extra), recording);

    const auto moved = report.movedToTrashCount();
    // The last two arguments split the deleted items: with five deleted and three of them in the
    // trash, they are 3 and 2. The byte total covers both kinds.
    run.session->completeRun(report.bytesMovedToTrash + report.bytesRemovedDirectly,
                             secondsSince(run.runStart), std::move(failures), moved,
                             static_cast<std::int64_t>(report.deletedItems.size()) - moved);
    if (!report.ownershipWarningPaths.empty()) {
        run.session->noteTrashOwnershipWarning();
    }
    for (auto& note : run.notes) {
        run.session->addNote(std::move(note));
    }
    if (unrecorded) {
        run.session->addNote(unrecordedCleanNote(*unrecorded));
    }
    // Set at the end because startUninstallSession cleared the message when the run began. It
    // covers a run in which some apps were removed and others stayed open.
    if (!run.stillOpen.empty()) {
        assign(errorMessage_,
               std::optional<std::string>(UninstallOutcome::stillOpenMessage(run.stillOpen)));
    }
    run.poller->cancel();
    setIsDeleting(false);
}

}  // namespace vorlo
