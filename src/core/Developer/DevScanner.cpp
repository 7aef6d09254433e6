// The developer scan stream and its orchestration: every tool row first,
// then the three slow passes (tool sizes, simulators, runtimes) side by side.

#include "core/Developer/DevScanner.hpp"

#include "core/Utilities/Executor.hpp"
#include "core/Utilities/Simctl.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

// The constructor is private, so std::make_shared cannot reach it and the object is created with
// plain new. It has to be owned by a shared pointer, because scanDevToolsStream relies on
// weak_from_this. The executor is kept as a reference and must outlive the scanner.
std::shared_ptr<DevScanner> DevScanner::make(std::shared_ptr<const DeletionGate> gate,
                                             ChromiumUserDataCacheFinder finder,
                                             Executor& executor) {
    return std::shared_ptr<DevScanner>(
        new DevScanner(std::move(gate), std::move(finder), executor));
}

std::unique_ptr<DeveloperScanStream> DevScanner::scanDevToolsStream(
    ScanAccess access, DeveloperScanContinuation::OnEvent onEvent,
    DeveloperScanContinuation::OnFinish onFinish) {
    std::weak_ptr<DevScanner> scanner = weak_from_this();
    // The gate pointer and the finder are copied into the scan body, so it never touches the
    // scanner's own members and can run on after the scanner is gone.
    return std::make_unique<DeveloperScanStream>(
        std::move(onEvent), std::move(onFinish),
        [scanner, access, gate = gate_, finder = chromiumFinder_](
            DeveloperScanContinuation& continuation, std::stop_token stop) {
            // Tested once, before any work starts. After that only the stop token ends the scan
            // early.
            if (scanner.expired()) {
                return;
            }
            runDeveloperScan(access, continuation, stop, *gate, finder);
        },
        executor_);
}

void DevScanner::runDeveloperScan(ScanAccess access, DeveloperScanContinuation& continuation,
                                  std::stop_token stop, const DeletionGate& gate,
                                  const ChromiumUserDataCacheFinder& chromiumFinder) {
    const Placeholders placeholders = scanGlobalCachePlaceholders(access, gate, chromiumFinder);
    // All rows go out before the size pass starts, so a size never arrives for a row that has not
    // been announced.
    for (const auto& tool : placeholders.tools) {
        if (stop.stop_requested()) {
            continuation.finish();
            return;
        }
        continuation.yield(DeveloperScanEvents::DevToolFound{tool});
    }

    // Shared by the simulator and runtime passes below, so the listing tool runs at most once;
    // whichever pass asks second waits for the first one's answer.
    const auto deviceListing = DeviceListingOnce::live();
    {
        // The three passes side by side; each sends its results as soon as it
        // has them.
        TaskGroup passes(stop);
        passes.run([&] { runDevToolSizeJobs(placeholders.jobs, continuation, stop); });
        passes.run([&] {
            if (stop.stop_requested()) {
                return;
            }
            const SimulatorListing listing = discoverSimulatorsWithoutSizes(access, *deviceListing);
            for (const auto& device : listing.shutdown) {
                if (stop.stop_requested()) {
                    return;
                }
                continuation.yield(DeveloperScanEvents::SimulatorFound{device});
            }
            runSimulatorSizeJobs(listing.shutdown, continuation, stop);
            // Running devices are measured before they are sent, in a single event, unlike the
            // shut-down ones above, which appear first and get their sizes later.
            if (!listing.running.empty() && !stop.stop_requested()) {
                continuation.yield(
                    DeveloperScanEvents::RunningSimulatorsFound{sized(listing.running)});
            }
        });
        passes.run([&] {
            if (stop.stop_requested()) {
                return;
            }
            const auto now = std::chrono::system_clock::now();
            const bool present = Simctl::coreSimulatorPresent(StandardFolders::home(),
                                                              Simctl::coreSimulatorSystemFolders());
            for (auto& runtime : discoverSimulatorRuntimes(now, present, *deviceListing)) {
                if (stop.stop_requested()) {
                    return;
                }
                continuation.yield(DeveloperScanEvents::SimulatorRuntimeFound{std::move(runtime)});
            }
        });
        // The passes hold references to locals of this function and to the continuation, so they
        // must end before the block does. Waiting here also keeps finish() behind their last
        // event.
        passes.wait();
    }
    continuation.finish();
}

}  // namespace vorlo
