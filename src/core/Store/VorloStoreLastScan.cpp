#include <algorithm>
#include <unordered_set>

#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

constexpr auto kLastScanWriteDelay = std::chrono::milliseconds(500);

// Keeps the rows `keep` accepts; whether any went.
template <class Row, class Keep>
bool retain(std::vector<Row>& rows, Keep&& keep) {
    const auto before = rows.size();
    std::erase_if(rows, [&](const Row& row) { return !keep(row); });
    return rows.size() != before;
}

template <class Row>
std::set<std::string> idsOf(const std::vector<Row>& rows) {
    std::set<std::string> ids;
    for (const Row& row : rows) {
        ids.insert(row.id());
    }
    return ids;
}

template <class Row>
std::unordered_set<std::string> standardizedPathsOf(const std::vector<Row>& rows) {
    std::unordered_set<std::string> paths;
    for (const Row& row : rows) {
        paths.insert(row.standardizedPaths().begin(), row.standardizedPaths().end());
    }
    return paths;
}

// A restored cache row or tool stands when neither its id nor any of its
// folders is listed live.
template <class Row>
bool withdrawByIDOrPath(std::vector<Row>& restored, const std::vector<Row>& live) {
    const auto ids = idsOf(live);
    const auto paths = standardizedPathsOf(live);
    return retain(restored, [&](const Row& row) {
        if (ids.count(row.id()) != 0) {
            return false;
        }
        const auto& own = row.standardizedPaths();
        return std::none_of(own.begin(), own.end(),
                            [&](const std::string& p) { return paths.count(p) != 0; });
    });
}

}  // namespace

// ---- Restoring ----

bool VorloStore::lastScanPathIsGone(const std::string& path, const std::string& home) {
    return LastScanPathCheck(home).isGone(path);
}

std::optional<LastScanSnapshot> VorloStore::readableLastScan(
    std::optional<LastScanSnapshot> snapshot, ScanAccess access, const std::string& home,
    const std::function<bool(const std::string&)>& isGone) {
    if (!snapshot) {
        return std::nullopt;
    }
    LastScanPathCheck check(home);
    const std::set<std::string> excluded = ExcludedPathsStore::allExcludedPaths();
    snapshot->removeRows([&](const std::string& path) {
        return check.isProtected(path) ||
               (access == ScanAccess::limited && !check.isReadable(path)) ||
               ExcludedPathsStore::isExcluded(path, excluded) ||
               (isGone ? isGone(path) : check.isGone(path));
    });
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
    refreshPermission();
    const ScanAccess access = hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited;
    auto fileStore = lastScanStore_;
    auto isGone = lastScanPathIsGone_;
    auto future = background_->value<std::optional<LastScanSnapshot>>(
        [fileStore, access, isGone](std::stop_token) {
            return readableLastScan(fileStore->load(), access, StandardFolders::home(), isGone);
        });
    std::optional<LastScanSnapshot> snapshot = co_await future;
    if (!snapshot) {
        co_return;
    }
    // Read after the await: paths cleaned and sections finished meanwhile win.
    if (!lastScanForgottenPaths_.empty()) {
        snapshot->removeRows(
            [this](const std::string& path) { return lastScanForgottenPaths_.count(path) != 0; });
    }
    std::set<LastScanSection> sections;
    for (LastScanSection section : allLastScanSections) {
        if (lastScanSavable_.count(section) == 0) {
            sections.insert(section);
        }
    }
    LastScanRows rows(*snapshot, sections);
    std::erase_if(rows.savedAt, [&rows](const auto& entry) { return rows.isEmpty(entry.first); });
    setLastScanRows(std::move(rows));
    for (LastScanSection section : allLastScanSections) {
        confirmLastScanRows(section);
    }
}

void VorloStore::setLastScanRows(LastScanRows rows) {
    assign(lastScanRows_, std::move(rows));
}

// ---- Confirming ----

void VorloStore::confirmLastScanRows(LastScanSection section) {
    if (lastScanRows_.isEmpty(section)) {
        return;
    }
    LastScanRows rows = lastScanRows_;
    bool withdrawn = false;
    switch (section) {
        case LastScanSection::appCaches:
            withdrawn = withdrawByIDOrPath(rows.cacheItems, caches_->rows);
            break;
        case LastScanSection::devTools:
            withdrawn = withdrawByIDOrPath(rows.devTools, developer_->tools);
            break;
        case LastScanSection::simulators: {
            std::set<UUID> live;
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
        case LastScanSection::apps:
        case LastScanSection::leftovers:
            break;
    }
    if (withdrawn) {
        setLastScanRows(std::move(rows));
    }
}

// ---- Removing rows ----

void VorloStore::removeLastScanRows(const std::function<bool(const std::string& path)>& matches) {
    LastScanRows rows = lastScanRows_;
    std::vector<CacheItem> items;
    items.reserve(rows.cacheItems.size());
    for (const CacheItem& item : rows.cacheItems) {
        std::vector<CacheLocation> kept;
        for (const CacheLocation& location : item.locations()) {
            if (!matches(location.path)) {
                kept.push_back(location);
            }
        }
        if (kept.empty()) {
            continue;
        }
        items.push_back(kept.size() == item.locations().size() ? item : item.withLocations(kept));
    }
    rows.cacheItems = std::move(items);
    retain(rows.devTools, [&](const DevTool& tool) {
        return std::none_of(tool.paths().begin(), tool.paths().end(), matches);
    });
    retain(rows.simulatorDevices, [&](const SimulatorDevice& d) { return !matches(d.folderURL); });
    retain(rows.simulatorRuntimes,
           [&](const SimulatorRuntime& r) { return !matches(r.locationURL); });
    for (ProjectGroup& group : rows.projectGroups) {
        retain(group.artifacts, [&](const ProjectCacheArtifact& a) { return !matches(a.path); });
    }
    retain(rows.projectGroups, [](const ProjectGroup& g) { return !g.artifacts.empty(); });
    if (!(rows == lastScanRows_)) {
        setLastScanRows(std::move(rows));
    }
}

void VorloStore::forgetInLastScanFile(const std::set<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    lastScanForgottenPaths_.insert(paths.begin(), paths.end());
    if (lastScanStore_) {
        lastScanStore_->forget(paths);
    }
}

// ---- Section tracking ----

void VorloStore::lastScanListsStarted(const std::vector<LastScanSection>& sections) {
    if (lastScanSavable_.empty()) {
        return;
    }
    for (LastScanSection section : sections) {
        lastScanSavable_.erase(section);
    }
}

void VorloStore::lastScanListsFinished(const std::vector<LastScanSection>& sections, bool savable) {
    LastScanRows rows = lastScanRows_;
    for (LastScanSection section : sections) {
        rows.clear(section);
        rows.savedAt.erase(section);
    }
    if (!(rows == lastScanRows_)) {
        setLastScanRows(std::move(rows));
    }
    if (!savable) {
        return;
    }
    const auto now = now_();
    for (LastScanSection section : sections) {
        lastScanSavable_.insert(section);
        lastScanFinishedAt_[section] = now;
        lastScanDirty_.insert(section);
    }
    scheduleLastScanWrite();
}

void VorloStore::lastScanListDidChange(LastScanSection section) {
    confirmLastScanRows(section);
    if (!lastScanStore_) {
        return;
    }
    lastScanDirty_.insert(section);
    scheduleLastScanWrite();
}

// ---- Debounced saving ----

void VorloStore::scheduleLastScanWrite() {
    if (isUninstallingVorlo_ || lastScanWriteTask_) {
        return;
    }
    const bool due = std::any_of(lastScanDirty_.begin(), lastScanDirty_.end(),
                                 [this](auto s) { return lastScanSavable_.count(s) != 0; });
    if (!due) {
        return;
    }
    lastScanWriteTask_ = tasks_.spawn(delayedLastScanWrite());
}

MainTask<void> VorloStore::delayedLastScanWrite() {
    co_await sleepFor(kLastScanWriteDelay);
    if (currentTaskIsCancelled()) {
        co_return;
    }
    lastScanWriteTask_ = {};
    writeLastScanNow();
}

void VorloStore::writeLastScanNow() {
    if (isUninstallingVorlo_) {
        return;
    }
    std::set<LastScanSection> due;
    for (LastScanSection section : lastScanDirty_) {
        if (lastScanSavable_.count(section) != 0) {
            due.insert(section);
        }
    }
    for (LastScanSection section : due) {
        lastScanDirty_.erase(section);
    }
    if (due.empty() || !lastScanStore_) {
        return;
    }
    lastScanStore_->save(due, makeLastScanSnapshot(due));
}

LastScanSnapshot VorloStore::makeLastScanSnapshot(const std::set<LastScanSection>& sections) const {
    using namespace LastScanRowConversion;
    LastScanSnapshot snapshot(LastScanSnapshot::currentAppBuild());
    for (LastScanSection section : sections) {
        auto found = lastScanFinishedAt_.find(section);
        const LastScanCoding::Date savedAt =
            LastScanCoding::date(found != lastScanFinishedAt_.end() ? found->second : now_());
        auto section_of = [savedAt](const auto& list, auto&& convert, auto&& include) {
            using Saved = decltype(convert(list.front()));
            LastScanSnapshot::Section<Saved> result{savedAt, {}};
            result.rows.reserve(list.size());
            for (const auto& row : list) {
                if (include(row)) {
                    result.rows.push_back(convert(row));
                }
            }
            return result;
        };
        auto every = [](const auto&) { return true; };
        auto convert = [](const auto& row) { return saved(row); };
        switch (section) {
            case LastScanSection::appCaches:
                snapshot.appCaches = section_of(caches_->rows, convert, every);
                break;
            case LastScanSection::devTools:
                snapshot.devTools = section_of(developer_->tools, convert,
                                               [](const DevTool& t) { return t.isDetected; });
                break;
            case LastScanSection::simulators:
                snapshot.simulators = section_of(developer_->simulators, convert, every);
                break;
            case LastScanSection::runtimes:
                snapshot.runtimes = section_of(developer_->runtimes, convert, every);
                break;
            case LastScanSection::projects:
                snapshot.projects = section_of(developer_->projectGroups, convert, every);
                break;
            case LastScanSection::apps:
            case LastScanSection::leftovers:
                // No live installed-app or leftover lists in this build: the
                // file keeps what it holds for them.
                break;
        }
    }
    return snapshot;
}

void VorloStore::holdLastScanWrites() {
    lastScanWriteTask_.cancel();
    lastScanWriteTask_ = {};
    if (lastScanStore_) {
        lastScanStore_->flush();
    }
}

void VorloStore::flushLastScanWrites() {
    lastScanWriteTask_.cancel();
    lastScanWriteTask_ = {};
    writeLastScanNow();
    if (lastScanStore_) {
        lastScanStore_->flush();
    }
}

}  // namespace vorlo
