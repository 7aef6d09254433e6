#include "core/Composition/CoreServices.hpp"

#include <mutex>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Composition/Composition.hpp"
#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"

namespace vorlo::Composition {

namespace {

std::mutex& serviceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const CoreServices>& serviceHolder() {
    static std::shared_ptr<const CoreServices> holder;
    return holder;
}

}  // namespace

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
    FileDeleter::Effects effects = liveDeleterEffects(appCatalogFolders, aiModelRoots);
    effects.gate.isOfferedForCleanup = [gate = gate](const std::string& path) {
        return gate->isOfferedForCleanup(path);
    };
    effects.gate.evaluate = [gate = gate](const std::string& path) { return gate->evaluate(path); };
    return effects;
}

CacheScanner::Dependencies CoreServices::cacheScannerDependencies() const {
    CacheScanner::Dependencies dependencies;
    dependencies.isOfferedForCleanup = [gate = gate](const std::string& path) {
        return gate->isOfferedForCleanup(path);
    };
    dependencies.claimedGlobalCachePaths =
        claimedGlobalCachePaths ? claimedGlobalCachePaths : [finder = chromiumUserDataCacheFinder] {
            return DevScanner::claimedGlobalCachePaths(finder);
        };
    return dependencies;
}

std::shared_ptr<DevScanner> CoreServices::devScanner() const {
    return DevScanner::make(chromiumUserDataCacheFinder);
}

void CoreServices::putInService() const {
    DeletionGate::putInService(gate);
    auto copy = std::make_shared<const CoreServices>(*this);
    std::lock_guard lock(serviceLock());
    serviceHolder() = std::move(copy);
}

void installLive() {
    CoreServices::live().putInService();
}

std::shared_ptr<const CoreServices> CoreServices::inService() {
    std::lock_guard lock(serviceLock());
    if (!serviceHolder()) {
        serviceHolder() = std::make_shared<const CoreServices>();
    }
    return serviceHolder();
}

}  // namespace vorlo::Composition
