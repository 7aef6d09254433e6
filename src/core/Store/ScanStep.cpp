/*
 * Describes the scan steps and overview categories and decides which step runs when. Names, titles
 * and flags come from tables indexed by the enumerators' values, and each category maps to one
 * step, though a step may serve two categories or none. The queue holds one active step at most
 * and a pending list in running order: steps are added at the back or moved to the front, and
 * startNext makes the front one active. The launch plan picks its steps from the same table by
 * their flags.
 */
#include "core/Store/ScanStep.hpp"

#include <algorithm>
#include <array>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

struct StepRow {
    ScanStep step;
    std::string_view raw;
    bool onDemand;
    bool needsAccess;
    std::string_view title;
};

// The rows must stand in the order of the enumerators, since row() uses the step's value as the
// index. Their order is also that of allScanSteps, and so of the launch plan. A new step needs the
// array size raised with it; a size larger than the number of rows would leave a blank row at the
// end.
constexpr std::array<StepRow, 6> kSteps = {{
    {ScanStep::cachesAndDevTools, "cachesAndDevTools", false, false,
     "App Caches and Developer Tools"},
    {ScanStep::largeFiles, "largeFiles", false, true, "Large Files"},
    {ScanStep::apps, "apps", false, true, "installed apps"},
    {ScanStep::leftovers, "leftovers", false, true, "leftovers from deleted apps"},
    {ScanStep::everythingElse, "everythingElse", true, false, "Everything else"},
    {ScanStep::commandLineTools, "commandLineTools", true, false, "command-line tools"},
}};

const StepRow& row(ScanStep step) {
    return kSteps[static_cast<std::size_t>(step)];
}

// Indexed by the category's value, so the order must match the enumerators. These texts are also
// part of the keys that scan records are saved under, so a changed one no longer finds its saved
// record.
constexpr std::array<std::string_view, 5> kCategoryRaw = {"appCaches", "devTools", "largeFiles",
                                                          "apps", "leftovers"};

bool contains(const std::vector<ScanStep>& steps, ScanStep step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Results of categories() come in this order.
const std::vector<OverviewCategory>& allOverviewCategories() {
    static const std::vector<OverviewCategory> all = {
        OverviewCategory::appCaches, OverviewCategory::devTools, OverviewCategory::largeFiles,
        OverviewCategory::apps, OverviewCategory::leftovers};
    return all;
}

const std::vector<ScanStep>& allScanSteps() {
    static const std::vector<ScanStep> all = [] {
        std::vector<ScanStep> steps;
        for (const auto& entry : kSteps) {
            steps.push_back(entry.step);
        }
        return steps;
    }();
    return all;
}

std::string_view rawValue(OverviewCategory category) {
    return kCategoryRaw[static_cast<std::size_t>(category)];
}

std::string_view rawValue(ScanStep step) {
    return row(step).raw;
}

// The match is exact, including case; text that names no category gives an empty result rather
// than a default.
std::optional<OverviewCategory> overviewCategoryFromRawValue(std::string_view raw) {
    for (auto category : allOverviewCategories()) {
        if (rawValue(category) == raw) {
            return category;
        }
    }
    return std::nullopt;
}

std::optional<ScanStep> scanStepFromRawValue(std::string_view raw) {
    for (const auto& entry : kSteps) {
        if (entry.raw == raw) {
            return entry.step;
        }
    }
    return std::nullopt;
}

ScanStep step(OverviewCategory category) {
    switch (category) {
        case OverviewCategory::appCaches:
        case OverviewCategory::devTools:
            return ScanStep::cachesAndDevTools;
        case OverviewCategory::largeFiles:
            return ScanStep::largeFiles;
        case OverviewCategory::apps:
            return ScanStep::apps;
        case OverviewCategory::leftovers:
            return ScanStep::leftovers;
    }
    // Reached only by a value that is none of the enumerators. With no default case in the switch,
    // a compiler can warn when a new category is not handled.
    return ScanStep::cachesAndDevTools;
}

// The reverse of step(): cachesAndDevTools gives appCaches and devTools, while everythingElse and
// commandLineTools give an empty list because no category maps to them.
std::vector<OverviewCategory> categories(ScanStep scanStep) {
    std::vector<OverviewCategory> result;
    for (auto category : allOverviewCategories()) {
        if (step(category) == scanStep) {
            result.push_back(category);
        }
    }
    return result;
}

bool runsOnlyOnDemand(ScanStep step) {
    return row(step).onDemand;
}
bool needsFullDiskAccess(ScanStep step) {
    return row(step).needsAccess;
}
// The English title doubles as the key handed to the bundle, so a change of wording changes what
// is looked up.
std::string displayName(ScanStep step) {
    return Bundle::localizedString(std::string(row(step).title));
}

// A step that is still waiting counts as running too. Only everythingElse is left out, so a queued
// commandLineTools gives true.
bool ScanQueueState::isRunningCategoryScan() const {
    if (active && *active != ScanStep::everythingElse) {
        return true;
    }
    return std::any_of(pending.begin(), pending.end(),
                       [](ScanStep step) { return step != ScanStep::everythingElse; });
}

bool ScanQueueState::isQueued(ScanStep step) const {
    return contains(pending, step);
}

void ScanQueueState::enqueue(const std::vector<ScanStep>& steps) {
    for (auto step : steps) {
        // Steps are appended as the loop goes, so a step repeated within the argument is caught by
        // the same check as one queued earlier. With no active step the first comparison is false.
        if (active == step || contains(pending, step)) {
            continue;
        }
        pending.push_back(step);
    }
}

// With apps and leftovers pending, prioritizing leftovers and largeFiles gives leftovers,
// largeFiles, apps. If requeueingActive is set, the active step may be put in the pending list as
// well and so run again after its current run; otherwise it is skipped.
void ScanQueueState::prioritize(const std::vector<ScanStep>& steps, bool requeueingActive) {
    std::vector<ScanStep> candidates;
    for (auto step : steps) {
        if (!requeueingActive && active == step) {
            continue;
        }
        if (!contains(candidates, step)) {
            candidates.push_back(step);
        }
    }
    if (candidates.empty()) {
        return;
    }
    // The steps not asked for keep their order behind the candidates. Leaving out those that move
    // forward keeps each step in the list once.
    std::vector<ScanStep> rest;
    for (auto step : pending) {
        if (!contains(candidates, step)) {
            rest.push_back(step);
        }
    }
    candidates.insert(candidates.end(), rest.begin(), rest.end());
    pending = std::move(candidates);
}

// Touches only the pending list; a step that is already active stays active.
void ScanQueueState::remove(ScanStep step) {
    pending.erase(std::remove(pending.begin(), pending.end(), step), pending.end());
}

// Call it once the current step is over, as it replaces the active step without a check. The call
// that finds nothing pending is needed too, because it is what clears the last active step.
std::optional<ScanStep> ScanQueueState::startNext() {
    if (pending.empty()) {
        active.reset();
        return std::nullopt;
    }
    active = pending.front();
    pending.erase(pending.begin());
    return active;
}

// With nothing loaded and no Full Disk Access the plan is just cachesAndDevTools; with access,
// largeFiles, apps and leftovers follow. A step loaded this session or run only on demand is left
// out whatever the access.
std::vector<ScanStep> LaunchScanPlan::steps(bool hasFullDiskAccess,
                                            const std::set<ScanStep>& loadedThisSession) {
    std::vector<ScanStep> result;
    for (auto step : allScanSteps()) {
        if (runsOnlyOnDemand(step) || loadedThisSession.count(step) != 0) {
            continue;
        }
        if (needsFullDiskAccess(step) && !hasFullDiskAccess) {
            continue;
        }
        result.push_back(step);
    }
    return result;
}

}  // namespace vorlo
