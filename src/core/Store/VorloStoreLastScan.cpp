/*
 * Keeps scan lists across launches: finished lists go to a store, and loadLastScan brings them
 * back as restored rows held apart from the live ones. A restored row stands until a live row with
 * the same identity appears or its section finishes. Changes mark a section dirty; once it is also
 * savable, meaning that its live list has finished, a delayed task captures it in slices on the
 * main actor and hands over a snapshot. Sections being captured are remembered, so that holding or
 * flushing writes can put them back among the dirty ones.
 */
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/LastScan/LastScanPathSweep.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/LargePages/LargePages.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

// Counted from the first change: scheduleLastScanWrite doesn't restart a waiting task, so later
// changes within the delay join the same write.
constexpr auto kLastScanWriteDelay = std::chrono::milliseconds(500);
// The delayed write converts rows in steps of this many, and gives the main
// actor back once a turn has taken its budget (however loaded the machine).
constexpr std::size_t kLastScanCaptureStep = 16;

// Keeps the rows `keep` accepts; whether any went.
template <class Row, class Keep>
bool retain(std::vector<Row>& rows, Keep&& keep) {
    // erase_if can only shorten the list, so comparing sizes is enough to tell whether a row went.
    const auto before = rows.size();
    std::erase_if(rows, [&](const Row& row) { return !keep(row); });
    return rows.size() != before;
}

template <class Rows>
std::set<std::string> idsOf(const Rows& rows) {
    std::set<std::string> ids;
    for (const auto& row : rows) {
        ids.insert(row.id());
    }
    return ids;
}

template <class Rows>
std::unordered_set<std::string> standardizedPathsOf(const Rows& rows) {
    std::unordered_set<std::string> paths;
    for (const auto& row : rows) {
        paths.insert(row.standardizedPaths().begin(), row.standardizedPaths().end());
    }
    return paths;
}

// A restored cache row or tool stands when neither its id nor any of its
// folders is listed live.
template <class Row, class IDs>
bool withdrawByIDOrPath(std::vector<Row>& restored, const IDs& ids,
                        const std::unordered_set<std::string>& paths) {
    // Either match withdraws the row: one whose id is new still goes if a single one of its
    // folders is listed live, since the same place would otherwise appear twice.
    return retain(restored, [&](const Row& row) {
        if (ids.count(row.id()) != 0) {
            return false;
        }
        const auto& own = row.standardizedPaths();
        return std::none_of(own.begin(), own.end(),
                            [&](const std::string& p) { return paths.count(p) != 0; });
    });
}

template <class Row, class Live>
bool withdrawByIDOrPath(std::vector<Row>& restored, const Live& live) {
    return withdrawByIDOrPath(restored, idsOf(live), standardizedPathsOf(live));
}

// Converts live rows from `next` on, at most `limit` of them, into the
// section (made present on first use); whether the list is done.
template <class Live, class Saved, class Convert, class Include>
bool captureSlice(const Live& live, std::optional<LastScanSnapshot::Section<Saved>>& section,
                  LastScanCoding::Date savedAt, std::size_t& next, std::size_t limit,
                  Convert&& convert, Include&& include) {
    // The section is made present even for an empty list, so a finished scan that found nothing is
    // saved as empty and not as absent. Reserving for the whole list keeps the buffer in place, so
    // the advice given for it still holds as later slices fill it.
    if (!section) {
        section = LastScanSnapshot::Section<Saved>{savedAt, {}};
        section->rows.reserve(live.size());
        LargePages::advise(section->rows.data(), section->rows.capacity() * sizeof(Saved));
    }
    if (next >= live.size()) {
        return true;
    }
    // Compared by subtraction because limit can be the largest size_t, where next + limit would
    // wrap around. With 40 rows and a limit of 16 the ends are 16, 32 and 40, and the third call
    // reports the list done.
    const std::size_t end = live.size() - next > limit ? next + limit : live.size();
    for (; next < end; ++next) {
        // A row left out still uses up part of the limit, so a slice stays bounded even if it
        // saves nothing.
        if (include(live[next])) {
            section->rows.push_back(convert(live[next]));
        }
    }
    return next >= live.size();
}

}  // namespace

// ---- Restoring ----

std::optional<LastScanSnapshot> VorloStore::readableLastScan(
    std::optional<LastScanSnapshot> snapshot, ScanAccess access, const std::string& home,
    const std::function<bool(const std::string&)>& isGone) {
    if (!snapshot) {
        return std::nullopt;
    }
    // A given isGone is asked on this thread, after the check's own answers.
    // A row not in standard form is refused: where a trailing slash or a
    // ".." step leads says nothing sure about the place the row names.
    LastScanPathSweep::removeRows(
        *snapshot, home, ExcludedPathsStore::allExcludedPaths(),
        [access, checksGone = !isGone](LastScanPathCheck& check, const std::string& path) {
            return !PathContainment::isStandardized(path) || check.isProtected(path) ||
                   (access == ScanAccess::limited && !check.isReadable(path)) ||
                   check.isExcluded(path) || (checksGone && check.isGone(path));
        });
    // A given isGone replaces the check's own test for missing paths, which checksGone switched
    // off above.
    if (isGone) {
        snapshot->removeRows(isGone);
    }
    // Excluded runtimes are known by id and build, not by path, so the sweep above doesn't cover
    // them.
    if (snapshot->runtimes) {
        std::erase_if(snapshot->runtimes->rows, [](const SavedSimulatorRuntime& runtime) {
            return ExcludedSimulatorRuntimesStore::isExcluded(runtime.id, runtime.build);
        });
    }
    return snapshot;
}

MainTask<void> VorloStore::loadLastScan() {
    if (!lastScanStore_) {
        co_return;
    }
    // Refreshed first, because the access level decides whether restored rows must also pass the
    // readability test.
    refreshPermission();
    const ScanAccess access = hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited;
    // Copied for the job, so that it doesn't read the store's members off the main actor.
    auto fileStore = lastScanStore_;
    auto isGone = lastScanPathIsGone_;
    // The rows are built off the main actor too, for every section, moved
    // out of the snapshot; what changed meanwhile is applied after the await.
    auto future = background_->value<std::optional<LastScanRows>>(
        [fileStore, access, isGone](std::stop_token) -> std::optional<LastScanRows> {
            std::optional<LastScanSnapshot> snapshot =
                readableLastScan(fileStore->load(), access, StandardFolders::home(), isGone);
            if (!snapshot) {
                return std::nullopt;
            }
            return LastScanRows(
                std::move(*snapshot),
                std::set<LastScanSection>(allLastScanSections.begin(), allLastScanSections.end()));
        });
    std::optional<LastScanRows> restored = co_await future;
    if (!restored) {
        co_return;
    }
    // Read after the await: sections finished and paths cleaned meanwhile win.
    LastScanRows rows = std::move(*restored);
    for (LastScanSection section : allLastScanSections) {
        if (lastScanSavable_.count(section) != 0) {
            rows.clear(section);
            rows.savedAt.erase(section);
            // These sizes belong to the apps section but are kept outside its rows, so they have
            // to be cleared separately.
            if (section == LastScanSection::apps) {
                rows.removableBytesByAppPath.clear();
            }
        }
    }
    if (!lastScanForgottenPaths_.empty()) {
        // As the file forgets them: a project goes with its root.
        const auto forgotten = [this](const std::string& path) {
            return lastScanForgottenPaths_.count(path) != 0;
        };
        rows.removeRows(forgotten, LastScanRows::ProjectRoots::tested);
        std::erase_if(rows.removableBytesByAppPath,
                      [&forgotten](const auto& entry) { return forgotten(entry.first); });
    }
    // A date without rows would outlive its section, so it goes once the removals above have left
    // the section empty.
    std::erase_if(rows.savedAt, [&rows](const auto& entry) { return rows.isEmpty(entry.first); });
    setLastScanRows(std::move(rows));
    // Lists still being scanned can have gained rows during the load; these withdraw their
    // restored twins now.
    for (LastScanSection section : allLastScanSections) {
        confirmLastScanRows(section);
    }
}

void VorloStore::setLastScanRows(LastScanRows rows) {
    // Compared before the move, which overwrites the old list.
    const bool appsChanged = rows.installedApps != lastScanRows_.installedApps;
    lastScanRows_ = std::move(rows);
    lastScanRowsDidChange(appsChanged);
}

// The restored rows are changed in place (they may be many): this publishes
// the change.
void VorloStore::lastScanRowsDidChange(bool appsChanged) {
    didChange();
    if (appsChanged) {
        appSuiteInputsDidChange();
    }
}

// ---- Confirming ----

void VorloStore::confirmLastScanCacheRows(const std::vector<const CacheItem*>& newRows) {
    if (lastScanRows_.isEmpty(LastScanSection::appCaches) || newRows.empty()) {
        return;
    }
    // Rows listed before withdrew theirs already.
    std::unordered_set<std::string> ids;
    // Built from the new rows alone, so the work of matching doesn't include every live row each
    // time a few are added.
    std::unordered_set<std::string> paths;
    for (const CacheItem* row : newRows) {
        ids.insert(row->id());
        paths.insert(row->standardizedPaths().begin(), row->standardizedPaths().end());
    }
    if (withdrawByIDOrPath(lastScanRows_.cacheItems, ids, paths)) {
        lastScanRowsDidChange(false);
    }
}

void VorloStore::confirmLastScanRows(LastScanSection section) {
    if (lastScanRows_.isEmpty(section)) {
        return;
    }
    LastScanRows& rows = lastScanRows_;
    bool withdrawn = false;
    // Each section has its own identity: caches and tools match by id or folder, simulators and
    // runtimes by id, projects by root path, apps by bundle and leftovers by path. A restored row
    // stays only if no live row shares it.
    switch (section) {
        case LastScanSection::appCaches:
            withdrawn = withdrawByIDOrPath(rows.cacheItems, caches_->rows);
            break;
        case LastScanSection::devTools:
            withdrawn = withdrawByIDOrPath(rows.devTools, developer_->tools);
            break;
        case LastScanSection::simulators: {
            std::set<UUID> live;
            // A device listed as running also confirms its restored row, even if the other list
            // doesn't hold it.
            for (const auto* list : {&developer_->simulators, &developer_->runningSimulators}) {
                for (const SimulatorDevice& device : *list) {
                    live.insert(device.id);
                }
            }
            withdrawn = retain(rows.simulatorDevices,
                               [&](const SimulatorDevice& d) { return live.count(d.id) == 0; });
            break;
        }
        case LastScanSection::runtimes: {
            std::set<std::string> live;
            for (const SimulatorRuntime& runtime : developer_->runtimes) {
                live.insert(runtime.id);
            }
            withdrawn = retain(rows.simulatorRuntimes,
                               [&](const SimulatorRuntime& r) { return live.count(r.id) == 0; });
            break;
        }
        case LastScanSection::projects: {
            std::set<std::string> live;
            for (const ProjectGroup& group : developer_->projectGroups) {
                live.insert(group.rootPath);
            }
            withdrawn = retain(rows.projectGroups,
                               [&](const ProjectGroup& g) { return live.count(g.rootPath) == 0; });
            break;
        }
        case LastScanSection::apps: {
            std::unordered_set<std::string> live;
            for (const InstalledApp& app : installedApps_) {
                live.insert(app.bundleURL);
            }
            withdrawn = retain(rows.installedApps,
                               [&](const InstalledApp& a) { return !live.contains(a.bundleURL); });
            break;
        }
        case LastScanSection::leftovers: {
            std::unordered_set<std::string> live;
            for (const UninstallItem& item : orphanLeftovers()) {
                live.insert(item.path);
            }
            withdrawn = retain(rows.orphanLeftovers,
                               [&](const UninstallItem& i) { return !live.contains(i.path); });
            break;
        }
    }
    if (withdrawn) {
        // Only a change to the apps section reaches the app suites as well.
        lastScanRowsDidChange(section == LastScanSection::apps);
    }
}

// ---- Removing rows ----

void VorloStore::removeLastScanRows(const std::function<bool(const std::string& path)>& matches) {
    // A restored project stays while one of its artefacts does, even when its
    // root was cleaned.
    const LastScanRows::Removal removal =
        lastScanRows_.removeRows(matches, LastScanRows::ProjectRoots::kept);
    // Without a removed row nothing is published.
    if (removal.changed) {
        lastScanRowsDidChange(removal.appsChanged);
    }
}

void VorloStore::forgetInLastScanFile(const std::set<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    // Remembered here as well as passed to the store, because a load may already have read the
    // file; loadLastScan drops these paths when it resumes.
    lastScanForgottenPaths_.insert(paths.begin(), paths.end());
    if (lastScanStore_) {
        lastScanStore_->forget(paths);
    }
}

// ---- Section tracking ----

void VorloStore::lastScanListsStarted(const std::vector<LastScanSection>& sections) {
    // A list being scanned again is not savable until it finishes, so a half-filled list doesn't
    // replace the saved one. With no savable section there is nothing to withdraw.
    if (lastScanSavable_.empty()) {
        return;
    }
    for (LastScanSection section : sections) {
        lastScanSavable_.erase(section);
    }
}

void VorloStore::lastScanListsFinished(const std::vector<LastScanSection>& sections, bool savable) {
    bool dropped = false;
    bool appsDropped = false;
    for (LastScanSection section : sections) {
        // Read before the clear, which would make it false.
        const bool had = !lastScanRows_.isEmpty(section);
        lastScanRows_.clear(section);
        // The single | makes sure that erase runs; with || a section that had rows would keep its
        // old date.
        dropped |= had | (lastScanRows_.savedAt.erase(section) != 0);
        appsDropped |= had && section == LastScanSection::apps;
    }
    if (dropped) {
        lastScanRowsDidChange(appsDropped);
    }
    // The restored rows are gone by now in any case, but a list that isn't savable leaves its
    // section in the file as it was.
    if (!savable) {
        return;
    }
    // Once the apps list has finished, the restored sizes give way too. They are tested apart from
    // the rows, since they can remain when no restored app does.
    if (std::ranges::find(sections, LastScanSection::apps) != sections.end() &&
        !lastScanRows_.removableBytesByAppPath.empty()) {
        lastScanRows_.removableBytesByAppPath.clear();
        lastScanRowsDidChange(false);
    }
    // One time serves all the sections, so lists that finish together carry the same date.
    const auto now = now_();
    for (LastScanSection section : sections) {
        lastScanSavable_.insert(section);
        lastScanFinishedAt_[section] = now;
        lastScanDirty_.insert(section);
    }
    scheduleLastScanWrite();
}

void VorloStore::lastScanListDidChange(LastScanSection section,
                                       const std::vector<const CacheItem*>* newCacheRows) {
    // The sliced writer compares this number after each pause to learn whether the list it is
    // copying was changed.
    ++lastScanListChanges_[section];
    // When the caller knows which cache rows are new, just those are compared; otherwise the whole
    // section is.
    if (newCacheRows != nullptr) {
        confirmLastScanCacheRows(*newCacheRows);
    } else {
        confirmLastScanRows(section);
    }
    if (!lastScanStore_) {
        return;
    }
    // Marked even while the section isn't savable; the mark waits until its scan finishes.
    lastScanDirty_.insert(section);
    scheduleLastScanWrite();
}

// ---- Debounced saving ----

void VorloStore::scheduleLastScanWrite() {
    // A task in place means that a write is waiting or running, and it calls this method again
    // when done, so changes made meanwhile aren't lost.
    if (isUninstallingVorlo_ || lastScanWriteTask_) {
        return;
    }
    // Dirty sections that aren't savable start no task, as it would find nothing to write.
    const bool due = std::any_of(lastScanDirty_.begin(), lastScanDirty_.end(),
                                 [this](auto s) { return lastScanSavable_.count(s) != 0; });
    if (!due) {
        return;
    }
    lastScanWriteTask_ = tasks_.spawn(delayedLastScanWrite());
}

MainTask<void> VorloStore::delayedLastScanWrite() {
    co_await sleepFor(kLastScanWriteDelay);
    // After a cancel the task handle is no longer this task's to clear: it has been reset already
    // and may hold a newer task.
    if (currentTaskIsCancelled()) {
        co_return;
    }
    co_await writeLastScanInSlices();
    if (currentTaskIsCancelled()) {
        co_return;
    }
    // Cleared before rescheduling, since scheduleLastScanWrite returns at once while a task is
    // set.
    lastScanWriteTask_ = {};
    // Changes made while the rows were being captured.
    scheduleLastScanWrite();
}

// Takes sections that are both dirty and savable and leaves the rest dirty. With apps and projects
// dirty and only apps savable, it returns apps and projects stays marked.
std::set<LastScanSection> VorloStore::takeDueLastScanSections() {
    std::set<LastScanSection> due;
    for (LastScanSection section : lastScanDirty_) {
        if (lastScanSavable_.count(section) != 0) {
            due.insert(section);
        }
    }
    // Erased in a second loop, because erasing from the set being walked would invalidate its
    // iterator.
    for (LastScanSection section : due) {
        lastScanDirty_.erase(section);
    }
    return due;
}

void VorloStore::writeLastScanNow() {
    if (isUninstallingVorlo_) {
        return;
    }
    // Taking the sections clears their dirty marks, so a second call without new changes writes
    // nothing.
    const std::set<LastScanSection> due = takeDueLastScanSections();
    if (due.empty() || !lastScanStore_) {
        return;
    }
    lastScanStore_->save(due, makeLastScanSnapshot(due));
}

MainTask<void> VorloStore::writeLastScanInSlices() {
    if (isUninstallingVorlo_) {
        co_return;
    }
    std::set<LastScanSection> due = takeDueLastScanSections();
    if (due.empty() || !lastScanStore_) {
        co_return;
    }
    // Held until the snapshot is handed over: a quit meanwhile writes them.
    lastScanCapturing_ = due;
    LastScanSnapshot snapshot(LastScanSnapshot::currentAppBuild());
    // A separate copy to walk, since due loses sections inside the loop.
    const std::set<LastScanSection> capturing = due;
    auto turn = std::chrono::steady_clock::now();
    for (LastScanSection section : capturing) {
        // Noted before the first slice, so that a change during any pause in this section shows as
        // a difference.
        const std::int64_t changes = lastScanListChanges_[section];
        std::size_t next = 0;
        while (!captureLastScanRows(section, snapshot, next, kLastScanCaptureStep)) {
            // The clock is read after each step of rows, and the main actor is given back only
            // once the budget is spent, so a short list is captured without a pause.
            if (std::chrono::steady_clock::now() - turn < mainActorSliceBudget_) {
                continue;
            }
            co_await yieldToMainActor();
            turn = std::chrono::steady_clock::now();
            // holdLastScanWrites and flushLastScanWrites have by then put the captured sections
            // back among the dirty ones, so the partial snapshot is simply dropped.
            if (currentTaskIsCancelled()) {
                co_return;
            }
            // Going on would use next as an index into a list that is no longer the same. A
            // section captured earlier and changed later stays in this snapshot as it was, and its
            // new dirty mark brings the next write.
            if (lastScanListChanges_[section] != changes) {
                // Replaced meanwhile: dirty again, so the next write takes it whole.
                due.erase(section);
                break;
            }
        }
    }
    // There is no await between this and the save, so no other work on the main actor can find the
    // sections neither remembered nor handed over.
    lastScanCapturing_.clear();
    // due now names just the sections captured whole; if each was changed meanwhile, nothing is
    // saved.
    if (!due.empty()) {
        lastScanStore_->save(due, std::move(snapshot));
    }
}

LastScanSnapshot VorloStore::makeLastScanSnapshot(const std::set<LastScanSection>& sections) const {
    LastScanSnapshot snapshot(LastScanSnapshot::currentAppBuild());
    for (LastScanSection section : sections) {
        std::size_t next = 0;
        // Without a real limit one call finishes the section, so the result needs no check.
        captureLastScanRows(section, snapshot, next, std::numeric_limits<std::size_t>::max());
    }
    return snapshot;
}

bool VorloStore::captureLastScanRows(LastScanSection section, LastScanSnapshot& into,
                                     std::size_t& next, std::size_t limit) const {
    using namespace LastScanRowConversion;
    // The date is that of the finished scan, not of the write: a row removed an hour later doesn't
    // make the list look freshly scanned.
    auto found = lastScanFinishedAt_.find(section);
    const LastScanCoding::Date savedAt =
        LastScanCoding::date(found != lastScanFinishedAt_.end() ? found->second : now_());
    auto every = [](const auto&) { return true; };
    auto convert = [](const auto& row) { return saved(row); };
    switch (section) {
        case LastScanSection::appCaches:
            return captureSlice(caches_->rows, into.appCaches, savedAt, next, limit, convert,
                                every);
        case LastScanSection::devTools:
            // Tools that weren't detected are left out of the snapshot, though they are in the
            // live list.
            return captureSlice(developer_->tools, into.devTools, savedAt, next, limit, convert,
                                [](const DevTool& t) { return t.isDetected; });
        case LastScanSection::simulators:
            // Devices held only in runningSimulators are not saved.
            return captureSlice(developer_->simulators, into.simulators, savedAt, next, limit,
                                convert, every);
        case LastScanSection::runtimes:
            return captureSlice(developer_->runtimes, into.runtimes, savedAt, next, limit, convert,
                                every);
        case LastScanSection::projects:
            return captureSlice(developer_->projectGroups, into.projects, savedAt, next, limit,
                                convert, every);
        case LastScanSection::apps: {
            const auto& removable = uninstall_.removableBytesByAppID;
            return captureSlice(
                installedApps_, into.apps, savedAt, next, limit,
                [&removable](const InstalledApp& app) {
                    // The removable size is kept apart from the app, by its id; an app without an
                    // entry is saved with no size, which differs from a size of zero.
                    auto bytes = removable.find(app.id());
                    return saved(app, bytes != removable.end()
                                          ? std::optional<std::int64_t>(bytes->second)
                                          : std::nullopt);
                },
                every);
        }
        case LastScanSection::leftovers:
            return captureSlice(orphanLeftovers(), into.leftovers, savedAt, next, limit, convert,
                                every);
    }
    // Reports done for a value that no case handles, so the writer's loop ends.
    return true;
}

void VorloStore::holdLastScanWrites() {
    // A capture under way goes back among the dirty sections before its task is cancelled, so it
    // can be written later. Nothing new is written here, in contrast to flushLastScanWrites.
    lastScanDirty_.insert(lastScanCapturing_.begin(), lastScanCapturing_.end());
    lastScanCapturing_.clear();
    lastScanWriteTask_.cancel();
    lastScanWriteTask_ = {};
    if (lastScanStore_) {
        lastScanStore_->flush();
    }
}

void VorloStore::flushLastScanWrites() {
    // A capture cut short by the quit is written here, whole.
    lastScanDirty_.insert(lastScanCapturing_.begin(), lastScanCapturing_.end());
    lastScanCapturing_.clear();
    // The waiting task is cancelled first, since the direct write below takes over its sections.
    lastScanWriteTask_.cancel();
    lastScanWriteTask_ = {};
    // Written in one go without yielding, because a quit may leave no later turn for slices.
    writeLastScanNow();
    if (lastScanStore_) {
        // Comes after the save, so that the flush covers the snapshot just handed over.
        lastScanStore_->flush();
    }
}

}  // namespace vorlo
