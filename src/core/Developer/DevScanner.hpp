#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Developer/DevTool.hpp"
#include "core/Developer/DeveloperScanEvent.hpp"
#include "core/Developer/ProjectActivityPolicy.hpp"
#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Developer/ToolDefinition.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/DirectoryListingMemo.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

// The scanner of developer junk: global tool caches, old tool versions and
// leftovers, simulator devices and runtimes (the developer scan), and the
// build artefacts of projects (project discovery). It keeps no state; one
// instance, held in a shared pointer, serves the store for the life of the
// app, and each running scan holds it only weakly.
//
// Paths are standardized path texts throughout. Functions that can take long
// take a stop token: a stop request is what cancels them.
class DevScanner : public std::enable_shared_from_this<DevScanner> {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    // The cache folders of a Chromium user-data folder, as the cache scan
    // finds them (the folder, the scan access). Without one no such folder
    // is found.
    using ChromiumUserDataCacheFinder =
        std::function<std::vector<std::string>(const std::string& userData, ScanAccess access)>;

    // A scanner that offers what `gate` offers, whose developer scan finds
    // Chromium caches with `finder` and whose streams run on `executor`.
    static std::shared_ptr<DevScanner> make(std::shared_ptr<const DeletionGate> gate,
                                            ChromiumUserDataCacheFinder finder = {},
                                            Executor& executor = Executor::shared());

    // ---- Streams ----

    // The developer scan: every tool row, then (concurrently) the rows'
    // sizes, the simulator devices with their sizes, and the simulator
    // runtimes. Starts at once on a thread of its own; always finishes, also
    // when cancelled.
    std::unique_ptr<DeveloperScanStream> scanDevToolsStream(
        ScanAccess access, DeveloperScanContinuation::OnEvent onEvent,
        DeveloperScanContinuation::OnFinish onFinish = {});

    // Project discovery: one `ProjectGroupFound` per project that has build
    // artefacts to offer, sent the moment the project is sized.
    std::unique_ptr<DeveloperScanStream> discoverProjectsStream(
        ScanAccess access, DeveloperScanContinuation::OnEvent onEvent,
        DeveloperScanContinuation::OnFinish onFinish = {});

    // ---- The developer scan ----

    // One tool row to be measured.
    struct DevToolSizeJob {
        std::string toolID;
        std::string toolLabel;
        std::vector<std::string> paths;
        friend bool operator==(const DevToolSizeJob&, const DevToolSizeJob&) = default;
    };

    struct Placeholders {
        std::vector<DevTool> tools;
        std::vector<DevToolSizeJob> jobs;
    };

    // The body of the developer stream: sends every event and returns.
    static void runDeveloperScan(ScanAccess access, DeveloperScanContinuation& continuation,
                                 std::stop_token stop, const DeletionGate& gate,
                                 const ChromiumUserDataCacheFinder& chromiumFinder = {});
    // Every definition source's rows, kept to existing, readable, offered (by
    // `gate`) and not excluded paths, as unsized tool rows (grouped and
    // sorted) with one size job per row.
    static Placeholders scanGlobalCachePlaceholders(
        ScanAccess access, const DeletionGate& gate,
        const ChromiumUserDataCacheFinder& chromiumFinder = {});
    // The definitions of every source, in scan order (agent leftovers only
    // with full access).
    static std::vector<ToolDefinition> allToolDefinitions(
        ScanAccess access, const std::string& home,
        const ChromiumUserDataCacheFinder& chromiumFinder = {});
    // Measures all jobs' folders in one batch and sends one size per job.
    static void runDevToolSizeJobs(const std::vector<DevToolSizeJob>& jobs,
                                   DeveloperScanContinuation& continuation, std::stop_token stop);

    // ---- Grouping rows by definition key ----

    // Definition label -> explanation key (65 pairs; labels matched exactly).
    static const std::map<std::string, std::string>& toolExplanationKeys();
    // The label's explanation key, or the label itself.
    static std::string definitionKey(const std::string& label);
    // One row per definition key, sorted by size, largest first.
    static std::vector<DevTool> groupDevToolsByDefinitionKey(const std::vector<DevTool>& tools);
    // The rows of one key as one row (a single row comes back unchanged).
    static DevTool mergeDevTools(const std::string& definitionKey,
                                 const std::vector<DevTool>& members);

    // ---- The global developer cache catalogue ----

    // The 60 catalogue rows, built afresh on every call, and the Chromium
    // caches `chromiumFinder` finds.
    static std::vector<ToolDefinition> globalCacheDefinitions(
        const ChromiumUserDataCacheFinder& chromiumFinder = {});
    static std::vector<std::string> gradleLeftoverPaths(const std::string& home);
    static std::vector<std::string> jetBrainsCachePaths(const std::string& home);
    static std::vector<std::string> gemDownloadCachePaths(const std::string& home);
    static std::vector<ToolDefinition> chromiumUserDataCacheDefinitions(
        const std::string& home, const ChromiumUserDataCacheFinder& chromiumFinder);
    // The clang module cache folder in both of its spellings, or nothing.
    static std::vector<std::string> clangModuleCachePaths();
    static std::vector<std::string> claimedRoots(const std::string& home);
    // Every path the catalogue and the claimed roots cover (exact paths only).
    static std::set<std::string> claimedGlobalCachePaths(
        const ChromiumUserDataCacheFinder& chromiumFinder = {});
    // Whether an Xcode archive lies anywhere below the folder. An archives
    // folder that cannot be read counts as holding one (see the notes).
    static bool folderContainsXCArchive(const std::string& folder);

    // ---- Automatic safety of tool rows ----

    static SafetyInfo automaticSafetyInfo(const std::string& label,
                                          const std::optional<std::string>& primaryPath);
    static ReinstallSafetyStatus reinstallRollup(const std::vector<std::string>& paths);

    // ---- Old command-line tool versions ----

    static std::vector<ToolDefinition> oldCLIVersionDefinitions(const std::string& home);

    // ---- Project discovery ----

    struct ProjectRoot {
        std::string path;
        std::vector<ProjectType> types;
        // The path with its links resolved, when the walk that found it knows
        // it (its search root resolved once, then folders that are no links).
        std::optional<std::string> realPath = std::nullopt;
        friend bool operator==(const ProjectRoot&, const ProjectRoot&) = default;
    };

    // One entry of a folder listing, with the values the walk prefetches.
    struct ListingEntry {
        std::string name;
        std::optional<bool> isDirectory;  // links followed; nothing when unreadable
        std::optional<bool> isSymlink;
        bool isHidden = false;
    };

    struct ProjectListingFilter {
        // 0: the staleness threshold is off.
        int staleDays = 180;
        TimePoint now;
        ProjectActivityPolicy::LiveContext live;
        std::size_t activityEntryLimit = 20000;
    };

    struct SizedArtifactIntermediate {
        DeletableArtifactKind kind;
        std::string path;
        std::string projectRoot;
        SafetyInfo safetyInfo;
        ReinstallSafetyStatus reinstallSafety;
        // The folder's own modification time, read as it was found.
        TimePoint modified = {};
        // Found directly in the project root, as a folder and no link.
        bool inRootWithoutLinks = false;
        friend bool operator==(const SizedArtifactIntermediate&,
                               const SizedArtifactIntermediate&) = default;
    };

    // What the user set that decides which artefacts are offered and how
    // their verdicts read, read once for a few projects: an exclusion or an
    // override saved while a discovery runs reaches the projects checked
    // after it (nothing takes such a row out once it is sent).
    struct ArtifactSettings {
        std::set<std::string> excludedPaths;
        UserOverridesStore::Entries overrides;
        static ArtifactSettings current();
    };

    using VisitCallback = std::function<void(const std::string&)>;

    // Finds the projects under the search roots (the default ones when none
    // are given) and sizes them, with the artefacts `gate` offers, in the order
    // their sizing ends: sent through `continuation` when there is one (and
    // then not kept here: none come back), else given back.
    static std::vector<ProjectGroup> discoverProjects(
        ScanAccess access, int maxDepth, const std::optional<std::vector<std::string>>& roots,
        const std::string& home, DeveloperScanContinuation* continuation,
        const VisitCallback& onDirectory, std::stop_token stop, const DeletionGate& gate,
        const ProcessTable& processes = ProcessTable::live());
    static std::vector<std::string> projectSearchRoots(const std::string& home);
    // With `listings`, the walk keeps there its listings of the folders in,
    // below and above each project it finds.
    static std::vector<ProjectRoot> findProjectRoots(
        const std::vector<std::string>& roots, const std::string& home, ScanAccess access,
        int maxDepth, const VisitCallback& onDirectory, std::stop_token stop = {},
        DirectoryListingMemo::Listings* listings = nullptr);
    static std::vector<ProjectType> projectTypes(
        const std::string& folder, const std::optional<std::vector<ListingEntry>>& listing);
    // The listing the walk makes of one folder; nothing when it fails.
    static std::optional<std::vector<ListingEntry>> listFolder(const std::string& folder);

    // ---- Project groups ----

    // Sizes the projects, a few at a time, sending each group through
    // `continuation` as its sizing ends (else giving them back).
    static std::vector<ProjectGroup> buildProjectGroups(const std::vector<ProjectRoot>& roots,
                                                        ScanAccess access,
                                                        const ProjectListingFilter& filter,
                                                        const DeletionGate& gate,
                                                        DeveloperScanContinuation* continuation,
                                                        std::stop_token stop = {});
    static std::optional<ProjectGroup> sizeProjectGroup(const std::string& root,
                                                        const std::vector<ProjectType>& types,
                                                        ScanAccess access,
                                                        const ProjectListingFilter& filter,
                                                        const DeletionGate& gate);
    static std::optional<ProjectGroup> sizeProjectGroup(const ProjectRoot& root, ScanAccess access,
                                                        const ProjectListingFilter& filter,
                                                        const DeletionGate& gate,
                                                        const ArtifactSettings& settings);
    // The artefacts of the project's types that `gate` offers.
    static std::vector<SizedArtifactIntermediate> collectArtifacts(
        const std::string& projectRoot, const std::vector<ProjectType>& types, ScanAccess access,
        const DeletionGate& gate);
    static std::vector<SizedArtifactIntermediate> collectArtifacts(
        const std::string& projectRoot, const std::vector<ProjectType>& types, ScanAccess access,
        const DeletionGate& gate, const ArtifactSettings& settings);
    static std::optional<std::string> reinstallCommand(const ProjectArtifactRule& rule,
                                                       const std::string& root);

    // ---- Simulator devices ----

    // Runs the simulator tool's device listing at most once, however many ask
    // and from whatever threads; every asker gets the same output. The first
    // asker runs it; the others wait for its answer.
    class DeviceListingOnce {
      public:
        using Run = std::function<std::optional<ProcessRunner::Output>()>;
        explicit DeviceListingOnce(Run run);
        // The simulator tool's "list devices -j" with a 30-second time-out.
        static std::shared_ptr<DeviceListingOnce> live();
        std::optional<ProcessRunner::Output> output();

      private:
        Run run_;
        std::mutex lock_;
        std::condition_variable listed_;
        bool started_ = false;
        // Set once the first asker's run has ended.
        std::optional<std::optional<ProcessRunner::Output>> listing_;
    };

    struct SimulatorListing {
        std::vector<SimulatorDevice> shutdown;
        std::vector<SimulatorDevice> running;
    };

    static std::string devicesRoot(const std::string& home);
    static SimulatorListing discoverSimulatorsWithoutSizes(ScanAccess access,
                                                           DeviceListingOnce& deviceListing);
    static SimulatorListing simulatorListing(const std::optional<ProcessRunner::Output>& output,
                                             const std::string& devicesRoot);
    static std::optional<SimulatorListing> parseSimulatorList(std::string_view data,
                                                              const std::string& devicesRoot);
    static SimulatorListing loadSimulatorsFromPlistFiles(const std::string& devicesRoot);
    static std::vector<SimulatorDevice> dedupeSimulators(
        const std::vector<SimulatorDevice>& devices);
    static void runSimulatorSizeJobs(const std::vector<SimulatorDevice>& devices,
                                     DeveloperScanContinuation& continuation, std::stop_token stop);
    static std::vector<SimulatorDevice> sized(const std::vector<SimulatorDevice>& devices);
    // "com.apple.CoreSimulator.SimRuntime.iOS-17-2" gives "iOS 17.2".
    static std::string runtimeVersionLabel(const std::string& identifier);

    // ---- Simulator runtimes ----

    static std::vector<SimulatorRuntime> discoverSimulatorRuntimes(
        TimePoint now, bool coreSimulatorPresent, DeviceListingOnce& deviceListing);

  private:
    DevScanner(std::shared_ptr<const DeletionGate> gate, ChromiumUserDataCacheFinder chromiumFinder,
               Executor& executor)
        : gate_(std::move(gate)), chromiumFinder_(std::move(chromiumFinder)), executor_(executor) {}

    const std::shared_ptr<const DeletionGate> gate_;
    const ChromiumUserDataCacheFinder chromiumFinder_;
    Executor& executor_;
};

}  // namespace vorlo
