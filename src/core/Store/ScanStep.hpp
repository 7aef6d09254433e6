#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The overview's cleanable categories; they key the scan records.
enum class OverviewCategory { appCaches, devTools, largeFiles, apps, leftovers };

// One scan the queue runs; case-iterable in the order the launch plan considers them.
enum class ScanStep {
    cachesAndDevTools,
    largeFiles,
    apps,
    leftovers,
    everythingElse,
    commandLineTools
};

// Which half of a full scan is running.
enum class CacheScanStage { idle, appCaches, devTools };

const std::vector<OverviewCategory>& allOverviewCategories();
const std::vector<ScanStep>& allScanSteps();

std::string_view rawValue(OverviewCategory category);
std::string_view rawValue(ScanStep step);
// Exact, case-sensitive.
std::optional<OverviewCategory> overviewCategoryFromRawValue(std::string_view raw);
std::optional<ScanStep> scanStepFromRawValue(std::string_view raw);

ScanStep step(OverviewCategory category);
std::vector<OverviewCategory> categories(ScanStep step);
bool runsOnlyOnDemand(ScanStep step);
bool needsFullDiskAccess(ScanStep step);
// Translated through the app's string table.
std::string displayName(ScanStep step);

// The queue of scan steps: the running one and those waiting, in run order.
// A step is never pending twice; the active step may also be pending (asked
// for again while it runs).
struct ScanQueueState {
    std::optional<ScanStep> active;
    std::vector<ScanStep> pending;

    // Busy with a scan that fills result lists: the everything-else
    // measurement alone, running or waiting, never counts.
    bool isRunningCategoryScan() const;
    bool isQueued(ScanStep step) const;
    void enqueue(const std::vector<ScanStep>& steps);
    void prioritize(const std::vector<ScanStep>& steps, bool requeueingActive);
    void remove(ScanStep step);
    std::optional<ScanStep> startNext();
    void finishActive() { active.reset(); }
    void clearPending() { pending.clear(); }
    bool isIdle() const { return !active && pending.empty(); }

    friend bool operator==(const ScanQueueState&, const ScanQueueState&) = default;
};

namespace LaunchScanPlan {
// The steps queued when the main window first shows.
std::vector<ScanStep> steps(bool hasFullDiskAccess, const std::set<ScanStep>& loadedThisSession);
}  // namespace LaunchScanPlan

}  // namespace vorlo
