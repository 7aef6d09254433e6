#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Caches/CacheScanEvent.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

// The "general" scan behind the App Caches tab: the cache folders, logs,
// installers and other regenerable data of the user's home folder, streamed as
// rows without sizes first, then the measured size of every folder.
class CacheScanner {
  public:
    // The deletion gate: every folder the scan offers passes this predicate
    // with the path as found.
    using OfferedForCleanup = std::function<bool(const std::string& path)>;

    struct Dependencies {
        // Nothing is offered when empty (the composition's services give
        // their gate's answer).
        OfferedForCleanup isOfferedForCleanup;
        // The gate whose feature answers rate a found folder's safety by its
        // location (the composition's services give theirs; no answers by
        // default).
        std::shared_ptr<const DeletionGate> gate = std::make_shared<const DeletionGate>();
        // Standardized paths the developer scan claims; they never become
        // app-cache rows. Nothing claimed when empty (the composition's
        // services give the developer scan's claims).
        std::function<std::set<std::string>()> claimedGlobalCachePaths;
        // The home folder the scan looks in, read when a scan starts.
        std::function<std::string()> home = [] { return StandardFolders::home(); };
        // One disk-usage run over a chunk of folders (standardized path -> bytes).
        std::function<FolderSizing::Sizes(const std::vector<std::string>&, std::stop_token)>
            sizeChunk = [](const std::vector<std::string>& chunk, std::stop_token stop) {
                return FolderSizing::directorySizesForChunk(chunk, stop);
            };
        // Whether the macOS installation data folder is left over from a
        // finished installation, and its entries. Nothing left over when empty.
        std::function<bool()> installDataIsLeftOver = [] {
            return MacOSInstallLeftovers::isLeftover(
                MacOSInstallLeftovers::root(), MacOSInstallLeftovers::systemVersionFile(),
                MacOSInstallLeftovers::installHistoryFile(), std::chrono::system_clock::now());
        };
        std::function<std::vector<std::string>()> installLeftoverEntries = [] {
            return MacOSInstallLeftovers::entries(MacOSInstallLeftovers::root());
        };
        // The display name of the installed app with a bundle identifier. None
        // when empty.
        std::function<std::optional<std::string>(const std::string& bundleID)> appDisplayName =
            [](const std::string& bundleID) { return vorlo::appDisplayName(bundleID); };
        std::function<std::chrono::system_clock::time_point()> now = [] {
            return std::chrono::system_clock::now();
        };
        // The pool the scan runs on.
        Executor* executor = &Executor::shared();
    };

    // Every other effect at its live default.
    explicit CacheScanner(OfferedForCleanup isOfferedForCleanup);
    explicit CacheScanner(Dependencies dependencies);

    // Starts a scan on the dependencies' executor and returns at once. `onEvent`
    // receives the events in order: every `Found` before the first
    // `SizeResolved`. `onFinish` runs once, last, when the scan ends: after
    // the last size, after a cancellation, or at once when it cannot start.
    // The scan works from copies of the scanner's dependencies.
    std::unique_ptr<CacheScanStream> scanGeneralStream(
        ScanAccess access, CacheScanStream::OnEvent onEvent,
        CacheScanStream::OnFinish onFinish = {}) const;

  private:
    Dependencies dependencies_;
};

}  // namespace vorlo
