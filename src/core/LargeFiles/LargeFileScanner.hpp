#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "core/LargeFiles/LargeFileKind.hpp"
#include "core/LargeFiles/LargeFileScanSummary.hpp"
#include "core/Safety/ScanExclusions.hpp"
#include "core/Scanning/ScanStream.hpp"

namespace vorlo {

// The large-file scan: walks the user's document and media folders, the
// iCloud Drive folder (only files whose local copy may be removed) and the
// virtual-machine folders (only virtual machines), and reports every file at
// or above a size floor, by the space it takes on disk, that was last used at
// least a number of days ago; each bundle (virtual machine, unfinished
// download) counts as one file. Ends with a summary of what it could not read,
// what lives only in the cloud and which media libraries it left alone.
class LargeFileScanner {
  public:
    struct Options {
        std::int64_t minBytes = 0;
        // 0 or less: any age.
        int staleDays = 0;
        // Ordinary walks; by default the scan roots of the home folder.
        std::optional<std::vector<std::string>> roots;
        // Bundles-only walks; by default the virtual-machine folders, unless
        // `roots` was given.
        std::optional<std::vector<std::string>> virtualMachineRoots;
        // Download-only walks; by default the iCloud Drive folder, unless
        // `roots` was given.
        std::optional<std::vector<std::string>> iCloudDriveRoots;
        // By default the apps the workspace knows.
        std::optional<std::set<VirtualMachineApp>> installedApps;
        // By default the workspace's running apps.
        std::function<bool(const std::string& bundleID)> isAppRunning;
        // By default the current user's home folder.
        std::optional<std::string> home;
        // By default the excluded-paths store, read once.
        std::optional<ScanExclusions> exclusions;
        // A last per-item test; by default the excluded-paths store.
        std::function<bool(const std::string&)> isExcluded;
        // Where the AI model roots are; by default the process environment.
        std::optional<AIModelScanPolicy::Environment> environment;
        // The volumes folder and local-disk test of linked roots.
        std::optional<std::string> volumes;
        std::function<bool(const std::string&)> isLocalDisk;
    };

    // One folder to walk and how.
    struct Walk {
        std::string root;
        bool bundlesOnly = false;
        bool downloadOnly = false;
        friend bool operator==(const Walk&, const Walk&) = default;
    };

    using Yield = std::function<void(LargeFileScanEvent)>;

    using Stream = ScanStream<LargeFileScanEvent>;

    // Starts the scan on the shared executor at once: each row reaches
    // `onEvent` the moment it is decided, then the summary (not after a
    // cancellation); `onFinish` runs last, in every case. Cancelling or
    // dropping the stream stops the walk at its next item.
    static std::unique_ptr<Stream> scanEvents(Options options, Stream::OnEvent onEvent,
                                              Stream::OnFinish onFinish = {});

    // The walks of a scan, in order: ordinary, download-only, bundles-only.
    static std::vector<Walk> walks(const Options& options, const std::string& home);

    // Runs the whole scan on the calling thread: yields each row the moment
    // it is decided, then the summary unless `stop` was requested. Items,
    // walks and bundle measurements each check `stop`.
    static void run(const Options& options, const Yield& yield, std::stop_token stop = {});

    // The virtual-machine apps the workspace can find.
    static std::set<VirtualMachineApp> installedVirtualMachineApps();

    // At least `staleDays` whole calendar days lie between the last use and
    // now; always with `staleDays` 0 or less.
    static bool passesStaleFilter(std::chrono::system_clock::time_point lastUsed, int staleDays,
                                  std::chrono::system_clock::time_point now);

    // Why a linked root was not followed.
    static std::string unwalkedLinkReason(const std::string& root, const std::string& home);
};

}  // namespace vorlo
