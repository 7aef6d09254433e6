/*
 * Turns the sections of a saved snapshot into live rows once, at construction, and afterwards only
 * shrinks those lists. Construction and removal each run through one template, so a section
 * differs only in its list and its test. The lists and the save times are separate state: removing
 * or clearing rows leaves the times alone, and the query for the oldest time therefore asks first
 * whether a section still has rows.
 */
#include "core/Store/LastScanRows.hpp"

#include <algorithm>
#include <utility>

#include "core/Store/LastScanRowConversion.hpp"
#include "platform/LargePages/LargePages.hpp"

namespace vorlo {

namespace {

// The section's rows, moved out of the snapshot into live rows.
template <class Saved, class Live>
void restore(std::optional<LastScanSnapshot::Section<Saved>>& section, LastScanSection key,
             std::map<LastScanSection, LastScanRows::TimePoint>& savedAt, std::vector<Live>& rows) {
    // A section the snapshot lacks gets no time at all, while one that is there gets its time even
    // when none of its rows can be restored.
    if (!section) {
        return;
    }
    savedAt[key] = LastScanCoding::timePoint(section->savedAt);
    // Reserving comes before the advice because the advice concerns the buffer the rows will end
    // up in. At most one live row is pushed per saved row, so the vector doesn't reallocate during
    // the loop and the advised buffer stays in use.
    rows.reserve(section->rows.size());
    LargePages::advise(rows.data(), rows.capacity() * sizeof(Live));
    for (Saved& saved : section->rows) {
        // The optional also takes the conversions that return a plain row, so one loop serves both
        // kinds.
        std::optional<Live> live = LastScanRowConversion::restored(std::move(saved));
        if (live) {
            rows.push_back(std::move(*live));
        }
    }
    // Let go here, not wherever the emptied snapshot ends.
    section.reset();
}

// Keeps the rows `keep` accepts, in their order; whether any went. `keep`
// may change the row it is given.
template <class Row, class Keep>
bool keepOnly(std::vector<Row>& rows, Keep&& keep) {
    // Compacts in place with one pass. With rows A, B, C and B refused, C moves to slot 1, `out`
    // ends at 2 and the tail from index 2 is erased. `keep` sees each row once, before it is
    // moved.
    std::size_t out = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!keep(rows[i])) {
            continue;
        }
        // Until the first refusal both indexes are equal, and the row would be moved onto itself.
        if (out != i) {
            rows[out] = std::move(rows[i]);
        }
        ++out;
    }
    const bool removed = out != rows.size();
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(out), rows.end());
    return removed;
}

}  // namespace

// Being a set, `sections` names each section at most once, which matters because a restored
// section is reset in the snapshot.
LastScanRows::LastScanRows(LastScanSnapshot snapshot, const std::set<LastScanSection>& sections) {
    for (LastScanSection section : sections) {
        switch (section) {
            case LastScanSection::appCaches:
                restore(snapshot.appCaches, section, savedAt, cacheItems);
                break;
            case LastScanSection::devTools:
                restore(snapshot.devTools, section, savedAt, devTools);
                break;
            case LastScanSection::simulators:
                restore(snapshot.simulators, section, savedAt, simulatorDevices);
                break;
            case LastScanSection::runtimes:
                restore(snapshot.runtimes, section, savedAt, simulatorRuntimes);
                break;
            case LastScanSection::projects:
                restore(snapshot.projects, section, savedAt, projectGroups);
                break;
            case LastScanSection::apps:
                // The bytes must be read before `restore`, which moves the rows out and resets the
                // section. Apps without a measured figure get no entry, and for a repeated bundle
                // path the last figure wins.
                if (snapshot.apps) {
                    for (const SavedInstalledApp& app : snapshot.apps->rows) {
                        if (app.removableBytes) {
                            removableBytesByAppPath[app.bundleURL] = *app.removableBytes;
                        }
                    }
                }
                restore(snapshot.apps, section, savedAt, installedApps);
                break;
            case LastScanSection::leftovers:
                restore(snapshot.leftovers, section, savedAt, orphanLeftovers);
                break;
        }
    }
}

LastScanRows::Removal LastScanRows::removeRows(
    const std::function<bool(const std::string& path)>& matches, ProjectRoots roots) {
    Removal removal;
    // The lambda may set `removal.changed` itself. That survives the `|=`, since the right operand
    // is evaluated before the left one is read.
    removal.changed |= keepOnly(cacheItems, [&](CacheItem& item) {
        const auto& locations = item.locations();
        // A row none of whose locations match is kept as it is. A row with no locations at all
        // fails this test, ends with an empty `kept` and is removed.
        if (!locations.empty() &&
            std::none_of(locations.begin(), locations.end(),
                         [&](const CacheLocation& location) { return matches(location.path); })) {
            return true;
        }
        std::vector<CacheLocation> kept;
        for (const CacheLocation& location : locations) {
            if (!matches(location.path)) {
                kept.push_back(location);
            }
        }
        if (kept.empty()) {
            return false;
        }
        // `locations` refers into `item`, so it must not be used after this assignment. The row
        // stays, so `keepOnly` doesn't count it, and the flag has to be set here: with one of
        // three locations matched, the row lives on with two and still counts as a change.
        item = item.withLocations(std::move(kept));
        removal.changed = true;
        return true;
    });
    removal.changed |= keepOnly(devTools, [&](const DevTool& tool) {
        return std::none_of(tool.paths().begin(), tool.paths().end(), matches);
    });
    removal.changed |=
        keepOnly(simulatorDevices, [&](const SimulatorDevice& d) { return !matches(d.folderURL); });
    removal.changed |= keepOnly(simulatorRuntimes,
                                [&](const SimulatorRuntime& r) { return !matches(r.locationURL); });
    removal.changed |= keepOnly(projectGroups, [&](ProjectGroup& group) {
        // With roots kept, `matches` isn't asked about the root at all.
        if (roots == ProjectRoots::tested && matches(group.rootPath)) {
            return false;
        }
        removal.changed |= keepOnly(
            group.artifacts, [&](const ProjectCacheArtifact& a) { return !matches(a.path); });
        // A group that had no artefacts to begin with goes here too.
        return !group.artifacts.empty();
    });
    // Held apart first, so the caller can tell a change in the app list from a change elsewhere,
    // then merged into the general flag.
    removal.appsChanged =
        keepOnly(installedApps, [&](const InstalledApp& app) { return !matches(app.bundleURL); });
    removal.changed |= removal.appsChanged;
    removal.changed |=
        keepOnly(orphanLeftovers, [&](const UninstallItem& item) { return !matches(item.path); });
    return removal;
}

bool LastScanRows::isEmpty(LastScanSection section) const {
    switch (section) {
        case LastScanSection::appCaches:
            return cacheItems.empty();
        case LastScanSection::devTools:
            return devTools.empty();
        case LastScanSection::simulators:
            return simulatorDevices.empty();
        case LastScanSection::runtimes:
            return simulatorRuntimes.empty();
        case LastScanSection::projects:
            return projectGroups.empty();
        case LastScanSection::apps:
            return installedApps.empty();
        case LastScanSection::leftovers:
            return orphanLeftovers.empty();
    }
    // Reached only for a value outside the listed sections, which counts as empty.
    return true;
}

// The remaining `savedAt` entry has no effect on `oldestSavedAt`, which skips sections without
// rows.
void LastScanRows::clear(LastScanSection section) {
    switch (section) {
        case LastScanSection::appCaches:
            cacheItems.clear();
            break;
        case LastScanSection::devTools:
            devTools.clear();
            break;
        case LastScanSection::simulators:
            simulatorDevices.clear();
            break;
        case LastScanSection::runtimes:
            simulatorRuntimes.clear();
            break;
        case LastScanSection::projects:
            projectGroups.clear();
            break;
        case LastScanSection::apps:
            installedApps.clear();
            break;
        case LastScanSection::leftovers:
            orphanLeftovers.clear();
            break;
    }
}

std::optional<LastScanRows::TimePoint> LastScanRows::oldestSavedAt(
    const std::vector<LastScanSection>& showing) const {
    std::optional<TimePoint> oldest;
    for (LastScanSection section : showing) {
        if (isEmpty(section)) {
            continue;
        }
        auto found = savedAt.find(section);
        // If the caches were saved at 9:00 and the tools at 8:00, the answer is 8:00, or 9:00 once
        // the tools list is empty. Nothing comes back when no shown section has both rows and a
        // time.
        if (found != savedAt.end() && (!oldest || found->second < *oldest)) {
            oldest = found->second;
        }
    }
    return oldest;
}

}  // namespace vorlo
