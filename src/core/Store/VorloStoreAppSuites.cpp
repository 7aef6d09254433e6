/*
 * Groups the apps into suites off the main actor and publishes the groups when they differ from
 * the ones held. A change in the app paths or the roots cancels the run under way, raises its stop
 * flag and spawns a new one, which waits for the old run to end, pauses, and then groups with a
 * copy of the known team identifiers. What a run has read is merged back even when its groups are
 * dropped, so later runs read less. suiteContext answers from the published groups and starts no
 * work.
 */
#include <algorithm>
#include <atomic>

#include "core/Apps/AppSuiteGrouping.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

namespace {

// A run cancelled during this pause never reaches the background work, so a burst of list changes
// ends in one grouping.
constexpr auto groupingDelay = std::chrono::milliseconds(250);

struct GroupingResult {
    // Empty when the run was cut short; an empty vector means instead that the run finished and
    // found no suites.
    std::optional<std::vector<AppSuiteGroup>> groups;
    // An empty string marks a bundle that was read and has no team identifier, so that it is not
    // read again.
    std::map<std::string, std::string> known;
};

// Groups with a local copy of the known team identifiers; a run asked to stop
// reads no more identifiers and gives no groups, but keeps what it read.
GroupingResult buildSuiteGroups(
    const std::vector<InstalledApp>& apps, const std::vector<std::string>& roots,
    std::map<std::string, std::string> known,
    const std::function<std::optional<std::string>(const std::string&)>& reader,
    const std::atomic<bool>& stop) {
    // Set when a lookup is refused, not when the stop flag rises: a stop that comes after the last
    // read still leaves complete groups to return.
    bool stopped = false;
    const auto lookup = [&](const std::string& bundle) -> std::optional<std::string> {
        if (const auto found = known.find(bundle); found != known.end()) {
            return found->second.empty() ? std::nullopt : std::optional(found->second);
        }
        if (stopped || stop.load()) {
            stopped = true;
            return std::nullopt;
        }
        auto team = reader(bundle);
        known[bundle] = team.value_or("");
        return team && !team->empty() ? team : std::nullopt;
    };
    auto groups = AppSuiteGrouping::groups(apps, roots, lookup);
    if (stopped) {
        return GroupingResult{std::nullopt, std::move(known)};
    }
    return GroupingResult{std::move(groups), std::move(known)};
}

}  // namespace

void VorloStore::setInstalledApps(std::vector<InstalledApp> apps) {
    installedApps_ = std::move(apps);
    didChange();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::apps);
    appSuiteInputsDidChange();
}

void VorloStore::appSuiteInputsDidChange() {
    // Apps restored from the last scan are grouped too until the live list
    // holds them.
    std::vector<InstalledApp> apps = installedApps_;
    std::set<std::string> listed;
    for (const auto& app : installedApps_) {
        listed.insert(app.bundleURL);
    }
    for (const auto& app : lastScanRows_.installedApps) {
        if (!listed.contains(app.bundleURL)) {
            apps.push_back(app);
        }
    }
    std::vector<std::string> paths;
    for (const auto& app : apps) {
        paths.push_back(app.bundleURL);
    }
    // Sorted so that the same apps in another order compare equal and start no new run.
    std::sort(paths.begin(), paths.end());
    AppSuiteInputs inputs{paths, appFolderPaths_.roots};
    if (inputs == appSuiteInputs_) {
        return;
    }
    appSuiteInputs_ = std::move(inputs);
    // Copied before the member is overwritten below, because the new run has to wait for this one.
    TaskHandle previous = appSuiteGroupingTask_;
    previous.cancel();
    if (appSuiteGroupingStop_) {
        appSuiteGroupingStop_->store(true);
    }
    // Each run gets a flag of its own: lowering the old one again would let the cancelled run go
    // on reading.
    appSuiteGroupingStop_ = std::make_shared<std::atomic<bool>>(false);
    appSuiteGroupingTask_ =
        tasks_.spawn(runSuiteGrouping(previous, std::move(apps), appFolderPaths_.roots));
}

MainTask<void> VorloStore::runSuiteGrouping(TaskHandle previous, std::vector<InstalledApp> apps,
                                            std::vector<std::string> roots) {
    // The previous run merges its identifiers before it ends, so waiting here puts them in the map
    // before this run copies it.
    co_await previous.wait();
    co_await sleepFor(groupingDelay);
    if (currentTaskIsCancelled()) {
        co_return;
    }
    auto reader = appTeamIDReader_;
    auto known = appTeamIDByPath_;
    // Still this run's own flag: a newer run would have cancelled this one, and nothing suspends
    // between that check and this line.
    auto stop = appSuiteGroupingStop_;
    auto future = background_->value<GroupingResult>(
        [apps = std::move(apps), roots = std::move(roots), known = std::move(known), reader,
         stop](std::stop_token) mutable {
            return buildSuiteGroups(apps, roots, std::move(known), reader, *stop);
        });
    auto result = co_await future;
    // Merged before the cancellation check, so the reads of a cancelled run are kept.
    for (auto& [path, team] : result.known) {
        appTeamIDByPath_[path] = std::move(team);
    }
    if (currentTaskIsCancelled() || !result.groups) {
        co_return;
    }
    if (*result.groups != appSuiteGroups_) {
        appSuiteGroups_ = std::move(*result.groups);
        didChange();
    }
}

// Groups come whole: asking for one app of a group of three returns the group with all three
// identifiers. The apps come from the live list, so a member known just from the last scan is
// named in its group but has no entry in apps.
VorloStore::SuiteContext VorloStore::suiteContext(const std::set<std::string>& appIDs) const {
    SuiteContext context;
    std::set<std::string> members;
    for (const auto& group : appSuiteGroups_) {
        const bool touched = std::any_of(group.appIDs.begin(), group.appIDs.end(),
                                         [&](const std::string& id) { return appIDs.count(id); });
        if (touched) {
            context.groups.push_back(group);
            members.insert(group.appIDs.begin(), group.appIDs.end());
        }
    }
    for (const auto& app : installedApps_) {
        if (members.count(app.id())) {
            context.apps.push_back(app);
        }
    }
    return context;
}

}  // namespace vorlo
