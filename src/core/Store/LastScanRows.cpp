#include "core/Store/LastScanRows.hpp"

#include "core/Store/LastScanRowConversion.hpp"
#include "platform/LargePages/LargePages.hpp"

namespace vorlo {

namespace {

template <class Saved, class Live>
void restore(const std::optional<LastScanSnapshot::Section<Saved>>& section, LastScanSection key,
             std::map<LastScanSection, LastScanRows::TimePoint>& savedAt, std::vector<Live>& rows) {
    if (!section) {
        return;
    }
    savedAt[key] = LastScanCoding::timePoint(section->savedAt);
    rows.reserve(section->rows.size());
    LargePages::advise(rows.data(), rows.capacity() * sizeof(Live));
    for (const Saved& saved : section->rows) {
        std::optional<Live> live = LastScanRowConversion::restored(saved);
        if (live) {
            rows.push_back(std::move(*live));
        }
    }
}

}  // namespace

LastScanRows::LastScanRows(const LastScanSnapshot& snapshot,
                           const std::set<LastScanSection>& sections) {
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
                restore(snapshot.apps, section, savedAt, installedApps);
                if (snapshot.apps) {
                    for (const SavedInstalledApp& app : snapshot.apps->rows) {
                        if (app.removableBytes) {
                            removableBytesByAppPath[app.bundleURL] = *app.removableBytes;
                        }
                    }
                }
                break;
            case LastScanSection::leftovers:
                restore(snapshot.leftovers, section, savedAt, orphanLeftovers);
                break;
        }
    }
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
    return true;
}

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
        if (found != savedAt.end() && (!oldest || found->second < *oldest)) {
            oldest = found->second;
        }
    }
    return oldest;
}

}  // namespace vorlo
