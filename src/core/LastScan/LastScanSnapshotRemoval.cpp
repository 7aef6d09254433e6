/*
 * Takes matching paths out of each section that is present, through one helper that erases the
 * rows its callback declines to keep.
 */
#include <algorithm>

#include "core/LastScan/LastScanSnapshot.hpp"

namespace vorlo {

namespace {

// `keep` gets the row itself, not a copy, so it may trim the row's own list before answering.
template <class Row, class Keep>
void retain(std::optional<LastScanSnapshot::Section<Row>>& section, Keep&& keep) {
    if (section) {
        std::erase_if(section->rows, [&](Row& row) { return !keep(row); });
    }
}

}  // namespace

void LastScanSnapshot::removeRows(const std::function<bool(const std::string& path)>& matches) {
    retain(appCaches, [&](SavedCacheItem& item) {
        std::erase_if(item.locations,
                      [&](const SavedCacheItem::Location& l) { return matches(l.path); });
        // Also drops an item that had no locations to begin with.
        return !item.locations.empty();
    });
    retain(devTools, [&](const SavedDevTool& tool) {
        // One match drops the whole tool: with paths a and b, matching b removes both. A tool
        // without paths stays.
        return std::none_of(tool.paths.begin(), tool.paths.end(), matches);
    });
    retain(simulators, [&](const SavedSimulatorDevice& d) { return !matches(d.folderURL); });
    retain(runtimes, [&](const SavedSimulatorRuntime& r) { return !matches(r.locationURL); });
    retain(projects, [&](SavedProjectGroup& group) {
        // A matching root drops the group whatever its artifacts are, without asking about them.
        if (matches(group.rootPath)) {
            return false;
        }
        std::erase_if(group.artifacts,
                      [&](const SavedProjectGroup::Artifact& a) { return matches(a.path); });
        return !group.artifacts.empty();
    });
    retain(apps, [&](const SavedInstalledApp& app) { return !matches(app.bundleURL); });
    retain(leftovers, [&](const SavedLeftover& leftover) { return !matches(leftover.path); });
}

}  // namespace vorlo
