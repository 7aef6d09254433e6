/*
 * Scans for command line tools, keeps the selection among them and removes what the user reviewed.
 * A removal plan goes from review through checking and working to finished; the run works on its
 * own copy and publishes it at each step, which takes effect while that same plan is still open.
 * Standalone tools go to the deleter in one call after a check of their launch agents, then
 * package-managed tools are uninstalled one by one. Both add to one report, recorded once, and the
 * removed tools leave the lists and the selection without a new scan.
 */
#include <algorithm>
#include <utility>

#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

using Phase = CommandLineToolRemovalPlan::Phase;
using ItemState = CommandLineToolRemovalPlan::ItemState;

const Log::Logger& toolLog() {
    static const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "commandLineTools"};
    return logger;
}

std::string folderNotMovedText() {
    return Bundle::localizedString("Glimbrook couldn't move this folder to the Trash.");
}

// What one package manager's outcome makes of its tool in the plan.
ItemState stateAfter(const PackageManagerTool& tool,
                     const PackageManagerUninstaller::Outcome& outcome) {
    using Kind = PackageManagerUninstaller::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::removed:
        // A tool that was already gone shows as removed in the plan, though
        // confirmCommandLineToolRemoval does not count its bytes.
        case Kind::gone:
            return ItemState::removedByManager();
        // The manager came to an end but the tool is still found, so the plan shows a failure that
        // names both.
        case Kind::stillPresent:
            return ItemState::failed(
                Bundle::localizedFormat("%@ finished, but %@ is still there.",
                                        {std::string(displayName(tool.manager)), tool.name}));
        case Kind::managerMissing:
            return ItemState::managerMissing();
        case Kind::failed:
            // Leaves the switch for the return below, which passes on the manager's own message.
            break;
    }
    return ItemState::failed(outcome.message);
}

}  // namespace

// ---- The scan ----

MainTask<void> VorloStore::scanCommandLineToolsIfNeeded() {
    // A scan that is running or complete is enough; scanCommandLineTools itself starts anew
    // whatever the flags say.
    if (commandLineTools_.isScanning || commandLineTools_.hasCompletedScan) {
        co_return;
    }
    co_await scanCommandLineTools();
}

MainTask<void> VorloStore::scanCommandLineTools() {
    CommandLineToolState& state = commandLineTools_;
    // Each start outdates the ones before it. If scan 1 is still waiting when scan 2 starts, the
    // counter stands at 2, and scan 1 finds its 1 unequal on return and drops its result.
    const auto generation = ++state.scanGeneration;
    // Stays false if this scan is cancelled, so that scanCommandLineToolsIfNeeded tries again.
    state.hasCompletedScan = false;
    assign(state.isScanning, true);
    CommandLineToolScanResult result;
    // Without a source the result stays empty, and the scan still completes, with no tools found.
    if (scanSources_.commandLineTools) {
        result = co_await scanSources_.commandLineTools();
    }
    if (state.scanGeneration != generation || currentTaskIsCancelled()) {
        // A superseded scan leaves both flags to the newer one.
        if (state.scanGeneration == generation) {
            assign(state.isScanning, false);
        }
        co_return;
    }
    std::set<std::string> ids;
    for (const auto& tool : result.standalone) {
        ids.insert(tool.id());
    }
    for (const auto& tool : result.managed) {
        ids.insert(tool.id());
    }
    // The selection outlives a new scan for the tools still found. An identifier that is gone is
    // dropped, so that the tool does not come back already selected in a later scan.
    std::erase_if(state.selectedIDs, [&](const std::string& id) { return !ids.contains(id); });
    state.tools = std::move(result);
    state.hasCompletedScan = true;
    // Cleared last, so whoever reacts to the end of the scan finds the new tools in place.
    assign(state.isScanning, false);
}

bool VorloStore::isCommandLineToolsScanPending() const {
    // Covers the wait in the queue, the turn as the active step and a scan started outside the
    // queue.
    return scanQueue_.active == ScanStep::commandLineTools ||
           scanQueue_.isQueued(ScanStep::commandLineTools) || commandLineTools_.isScanning;
}

// ---- Selection ----

void VorloStore::toggleCommandLineToolSelected(const std::string& id) {
    auto& selected = commandLineTools_.selectedIDs;
    // erase returns how many it removed: 1 means the tool was selected and is now off, 0 means it
    // was not and gets inserted.
    if (selected.erase(id) == 0) {
        selected.insert(id);
    }
    didChange();
}

// Touches just the given identifiers, so a filtered list can be switched without changing the
// tools outside it.
void VorloStore::setAllCommandLineToolsSelected(bool selected,
                                                const std::vector<std::string>& ids) {
    auto& selection = commandLineTools_.selectedIDs;
    for (const auto& id : ids) {
        if (selected) {
            selection.insert(id);
        } else {
            selection.erase(id);
        }
    }
    didChange();
}

// Walks the tools and not the identifiers, so the result keeps scan order, and an identifier
// without a standalone tool adds nothing.
std::vector<StandaloneCommandLineTool> VorloStore::selectedCommandLineTools() const {
    std::vector<StandaloneCommandLineTool> tools;
    for (const auto& tool : commandLineTools_.tools.standalone) {
        if (commandLineTools_.selectedIDs.contains(tool.id())) {
            tools.push_back(tool);
        }
    }
    return tools;
}

std::vector<PackageManagerTool> VorloStore::selectedPackageManagerTools() const {
    std::vector<PackageManagerTool> tools;
    for (const auto& tool : commandLineTools_.tools.managed) {
        if (commandLineTools_.selectedIDs.contains(tool.id())) {
            tools.push_back(tool);
        }
    }
    return tools;
}

std::int64_t VorloStore::selectedCommandLineToolBytes() const {
    std::int64_t bytes = 0;
    for (const auto& tool : selectedCommandLineTools()) {
        bytes += tool.sizeBytes;
    }
    for (const auto& tool : selectedPackageManagerTools()) {
        bytes += tool.sizeBytes;
    }
    return bytes;
}

// ---- Review ----

void VorloStore::requestCommandLineToolRemoval() {
    auto tools = selectedCommandLineTools();
    auto managed = selectedPackageManagerTools();
    if (tools.empty() && managed.empty()) {
        return;
    }
    // The plan holds its own lists of tools, so a later toggle or scan does not change what is
    // being reviewed.
    assign(commandLineTools_.removalPlan,
           std::optional(CommandLineToolRemovalPlan(std::move(tools), std::move(managed))));
}

void VorloStore::closeCommandLineToolRemoval() {
    const auto& plan = commandLineTools_.removalPlan;
    // While the run checks or works, the plan has to stay open, since publishCommandLineToolPlan
    // drops updates once it is gone.
    if (plan && (plan->phase == Phase::checking || plan->phase == Phase::working)) {
        return;
    }
    assign(commandLineTools_.removalPlan, std::optional<CommandLineToolRemovalPlan>());
}

void VorloStore::publishCommandLineToolPlan(const CommandLineToolRemovalPlan& plan) {
    // A plan requested since, or a closed review, is not written over.
    if (commandLineTools_.removalPlan && commandLineTools_.removalPlan->id == plan.id) {
        assign(commandLineTools_.removalPlan, std::optional(plan));
    }
}

// ---- The run ----

MainTask<std::optional<std::string>> VorloStore::commandLineToolRemovalRefusal(
    const CommandLineToolRemovalPlan& plan) {
    std::set<std::string> reviewed;
    for (const auto& job : plan.launchAgents()) {
        reviewed.insert(PathContainment::standardized(job.plist));
    }
    std::vector<std::string> folders;
    for (const auto& tool : plan.tools) {
        folders.push_back(tool.folder());
    }
    auto future = background_->value<std::optional<std::string>>(
        [effects = commandLineToolEffects_, reviewed = std::move(reviewed),
         folders = std::move(folders)](std::stop_token) {
            // Only the jobs that were reviewed and are still there are stopped.
            std::vector<LaunchAgentJob> jobs;
            for (const auto& folder : folders) {
                for (auto& job : CommandLineToolScanPolicy::launchAgents(folder, effects.home)) {
                    if (reviewed.contains(PathContainment::standardized(job.plist))) {
                        jobs.push_back(std::move(job));
                    }
                }
            }
            return CommandLineToolRemovalCheck::refusal(jobs, folders, effects.check);
        });
    co_return co_await future;
}

MainTask<std::optional<VolumeCapacity>> VorloStore::homeVolumeCapacity() {
    // Gives an empty result when no capacity function is set. The function and the home path are
    // copied into the job, which then needs nothing from the store.
    auto future = background_->value<std::optional<VolumeCapacity>>(
        [capacity = commandLineToolEffects_.capacity, home = commandLineToolEffects_.home](
            std::stop_token) { return capacity ? capacity(home) : std::nullopt; });
    co_return co_await future;
}

MainTask<void> VorloStore::confirmCommandLineToolRemoval() {
    // A second confirmation finds the plan past review and does nothing.
    if (!commandLineTools_.removalPlan || commandLineTools_.removalPlan->phase != Phase::review) {
        co_return;
    }
    if (!claimConfirmedCleanOrExplain()) {
        co_return;
    }
    // A copy, because the published plan may be replaced during the awaits below while this run
    // has to finish its own.
    auto plan = *commandLineTools_.removalPlan;
    // Follows the claim with no suspension between them, so no other clean can start in the gap.
    setIsDeleting(true);
    assign(errorMessage_, std::optional<std::string>());
    plan.phase = Phase::checking;
    // A refused plan returns to review and can be confirmed again, so the reason from the earlier
    // try is cleared.
    plan.refusal.reset();
    publishCommandLineToolPlan(plan);

    // The check concerns the folders and launch agents of standalone tools; a plan with
    // package-managed tools alone skips it.
    if (!plan.tools.empty()) {
        auto refusal = co_await commandLineToolRemovalRefusal(plan);
        if (refusal) {
            // Nothing was moved, and the jobs stopped for the check run again.
            plan.phase = Phase::review;
            plan.refusal = std::move(refusal);
            publishCommandLineToolPlan(plan);
            // The refusal ends the run early, so the flag is released here as well as at the end.
            setIsDeleting(false);
            co_return;
        }
    }
    plan.phase = Phase::working;
    publishCommandLineToolPlan(plan);

    DeletionReport report;
    // Taken after the check and before the first removal, so that the difference to capacityAfter
    // spans the whole run.
    report.capacityBefore = co_await homeVolumeCapacity();
    if (!plan.tools.empty()) {
        co_await removeStandaloneTools(plan, report);
    }
    for (const auto& tool : plan.managed) {
        // A tool that can't run its uninstall is marked at once, and the loop goes on with the
        // rest.
        if (!tool.canRun()) {
            plan.states[tool.id()] = ItemState::managerMissing();
            publishCommandLineToolPlan(plan);
            continue;
        }
        plan.states[tool.id()] = ItemState::running();
        publishCommandLineToolPlan(plan);
        auto future = background_->value<PackageManagerUninstaller::Outcome>(
            [uninstall = commandLineToolEffects_.packageManagerUninstall, tool](std::stop_token) {
                return uninstall ? uninstall(tool)
                                 : PackageManagerUninstaller::Outcome::managerMissing();
            });
        // Awaited inside the loop, so one uninstall ends before the next begins, and the plan
        // shows one such tool running at a time.
        const auto outcome = co_await future;
        plan.states[tool.id()] = stateAfter(tool, outcome);
        // Only what this run removed is counted: with one tool of 30 MB removed and one of 20 MB
        // already gone, the plan shows both as removed, but the report holds 30 MB.
        if (outcome.kind == PackageManagerUninstaller::Outcome::Kind::removed) {
            report.bytesRemovedDirectly += tool.sizeBytes;
            // A tool without a known location is recorded under its name instead of a path.
            report.deletedItems.emplace_back(
                tool.locations.empty() ? tool.name : tool.locations.front(), tool.sizeBytes,
                tool.name, false);
        }
        publishCommandLineToolPlan(plan);
    }
    report.capacityAfter = co_await homeVolumeCapacity();
    report.timestamp = now_();

    if (!report.deletedItems.empty()) {
        // History and ledger are on disk before the outcome shows.
        auto recorded = background_->value<std::optional<std::string>>(
            [history = history_, ledger = ledger_, report](std::stop_token) {
                return recordCleanup(
                    *history, *ledger, report,
                    Recording{CleanupTrigger::manual, CleanupSource::commandLineTools, true});
            });
        // Awaited before the plan is marked finished. A failed record is logged and kept in the
        // report, but the removal stands.
        report.recordingFailure = co_await recorded;
        if (report.recordingFailure) {
            toolLog().error("the removal was not recorded: " + *report.recordingFailure);
        }
        assign(lastDeletionReport_, std::optional(report));
    }

    // Built from the plan's states and not from the report, so tools found already gone leave the
    // lists too.
    std::set<std::string> removed;
    for (const auto& [id, state] : plan.states) {
        if (state.kind == ItemState::Case::movedToTrash ||
            state.kind == ItemState::Case::removedByManager) {
            removed.insert(id);
        }
    }
    // Taken after the awaits, so if a scan replaced the lists meanwhile, the removed tools are
    // erased from the new ones.
    auto& found = commandLineTools_.tools;
    std::erase_if(found.standalone, [&](const StandaloneCommandLineTool& tool) {
        return removed.contains(tool.id());
    });
    std::erase_if(found.managed,
                  [&](const PackageManagerTool& tool) { return removed.contains(tool.id()); });
    for (const auto& id : removed) {
        commandLineTools_.selectedIDs.erase(id);
    }
    plan.phase = Phase::finished;
    // Published after the lists and the selection are updated, so the finished plan does not
    // appear beside tools it removed.
    publishCommandLineToolPlan(plan);
    setIsDeleting(false);
}

// Works on the caller's plan and report by reference, so it has to be awaited directly while both
// are alive in the caller's frame. It fills the states of the standalone tools and their part of
// the report.
MainTask<void> VorloStore::removeStandaloneTools(CommandLineToolRemovalPlan& plan,
                                                 DeletionReport& report) {
    // These go to the deleter in a single call, so they are shown as running together.
    for (const auto& tool : plan.tools) {
        plan.states[tool.id()] = ItemState::running();
    }
    publishCommandLineToolPlan(plan);
    std::vector<std::string> urls;
    FileDeleter::PathMap<std::string> names;
    FileDeleter::PathMap<std::int64_t> sizes;
    for (const auto& tool : plan.tools) {
        for (const auto& path : tool.install.removalPaths()) {
            urls.push_back(path);
            // Each path of a tool carries the tool's name, so a shim is reported under the tool it
            // belongs to.
            names[PathContainment::standardized(path)] = tool.install.name;
        }
        // The size is set on the folder alone. With a 50 MB tool that has two more paths, the
        // expected size is stated once, not three times.
        sizes[PathContainment::standardized(tool.folder())] = tool.sizeBytes;
    }
    auto future = background_->value<std::optional<DeletionReport>>(
        [deleter = fileDeleter_, urls = std::move(urls), names = std::move(names),
         sizes = std::move(sizes)](std::stop_token) -> std::optional<DeletionReport> {
            try {
                return deleter->deleteUserSelectedFiles(urls, names, sizes, {}, {}, {});
            } catch (const std::exception& error) {
                toolLog().error(std::string("the deleter gave up: ") + error.what());
                return std::nullopt;
            }
        });
    auto deleted = co_await future;
    // Stays empty when the deleter threw, and the loop at the end then marks each tool as failed.
    std::set<std::string> deletedPaths;
    if (deleted) {
        for (auto& item : deleted->deletedItems) {
            deletedPaths.insert(PathContainment::standardized(item.path));
            report.deletedItems.push_back(std::move(item));
        }
        // Assigned and not appended: this runs before the package managers, while the report holds
        // no failed or skipped items.
        report.failedItems = std::move(deleted->failedItems);
        report.skippedItems = std::move(deleted->skippedItems);
        report.bytesMovedToTrash = deleted->bytesMovedToTrash;
        // Adds to the store's own Trash total just what the deleter moved; package-managed tools
        // count as removed directly and do not enter it.
        addMovedToTrashBytes(deleted->bytesMovedToTrash);
    }
    // Only the folder decides: a shim or property list left behind does not.
    for (const auto& tool : plan.tools) {
        plan.states[tool.id()] = deletedPaths.contains(PathContainment::standardized(tool.folder()))
                                     ? ItemState::movedToTrash()
                                     : ItemState::failed(folderNotMovedText());
    }
    publishCommandLineToolPlan(plan);
}

}  // namespace vorlo
