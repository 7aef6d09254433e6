/*
 * Assembles the live services and derives from them what the deleter and the two scanners run on.
 * The const methods read the object's current fields, so a part replaced after live() and before
 * such a call takes effect in what that call builds.
 */
#include "core/Composition/CoreServices.hpp"

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Composition/Composition.hpp"
#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"

namespace vorlo::Composition {

CoreServices CoreServices::live() {
    CoreServices services;
    services.gate = std::make_shared<const DeletionGate>(liveSafetyRules());
    services.aiModelRoots = AIModelScanPolicy::allRoots;
    services.appCatalogFolders = liveAppCatalogFolders;
    services.chromiumUserDataCacheFinder = CacheDiscoveryPaths::chromiumUserDataCacheURLs;
    // The shared records live as long as the process; the services only borrow them.
    services.history =
        std::shared_ptr<CleanupHistoryStore>(&CleanupHistoryStore::shared(), [](auto*) {});
    services.ledger =
        std::shared_ptr<CleanupLedgerStore>(&CleanupLedgerStore::shared(), [](auto*) {});
    return services;
}

FileDeleter::Effects CoreServices::deleterEffects() const {
    return liveDeleterEffects(gate, appCatalogFolders, aiModelRoots);
}

CacheScanner::Dependencies CoreServices::cacheScannerDependencies() const {
    CacheScanner::Dependencies dependencies;
    // The lambda holds its own copy of the shared pointer, so the gate outlives this object for as
    // long as the scanner keeps the callback.
    dependencies.isOfferedForCleanup = [gate = gate](const std::string& path) {
        return gate->isOfferedForCleanup(path);
    };
    dependencies.gate = gate;
    // The choice is made once, here: a function set on the services wins, otherwise a copy of the
    // finder goes into a lambda that asks DevScanner anew at each call.
    dependencies.claimedGlobalCachePaths =
        claimedGlobalCachePaths ? claimedGlobalCachePaths : [finder = chromiumUserDataCacheFinder] {
            return DevScanner::claimedGlobalCachePaths(finder);
        };
    dependencies.executor = executor;
    return dependencies;
}

std::shared_ptr<DevScanner> CoreServices::devScanner() const {
    // The executor is dereferenced here, so it must not be null, whereas the cache scan's
    // dependencies take the pointer as it is.
    return DevScanner::make(gate, chromiumUserDataCacheFinder, *executor);
}

}  // namespace vorlo::Composition
