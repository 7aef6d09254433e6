#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"
#include "core/Apps/Leftovers/InstalledAppIndex.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Records/LeftoverOwnerLedger.hpp"
#include "core/Scanning/ScanStream.hpp"

namespace vorlo {

class UserDefaults;

// Finds the leftovers of apps that are no longer installed: entries of five
// Library folders and catalogued hidden home folders whose owner is gone and
// that have not changed for the staleness threshold. Each run collects and
// measures everything before the first item is sent; items come unselected,
// once per path.
class OrphanLeftoverScanner {
  public:
    using Stream = ScanStream<UninstallItem>;
    using IndexBuilder = std::function<OrphanLeftoverScanPolicy::InstalledAppIndex()>;
    using LedgerReader = std::function<LeftoverOwnerLedger(const std::string& home)>;
    // The developer-tools staleness setting in days (0: off).
    using ThresholdReader = std::function<int(const UserDefaults&)>;

    // `defaults` must outlive the scanner.
    OrphanLeftoverScanner(std::string home, const UserDefaults& defaults,
                          ThresholdReader thresholdDays, IndexBuilder installedApps = liveIndex,
                          LedgerReader ledger = liveLedger,
                          AppDotFolderCatalog catalog = AppDotFolderCatalog::shared());

    // Reads the threshold now and starts one run. An incomplete index gives
    // no items at all.
    std::unique_ptr<Stream> orphanStream(Stream::OnEvent onEvent,
                                         Stream::OnFinish onFinish = {}) const;

    static OrphanLeftoverScanPolicy::InstalledAppIndex liveIndex();
    static LeftoverOwnerLedger liveLedger(const std::string& home);

  private:
    void run(int staleDays, ScanContinuation<UninstallItem>& out, std::stop_token stop) const;

    std::string home_;
    const UserDefaults& defaults_;
    ThresholdReader thresholdDays_;
    IndexBuilder installedApps_;
    LedgerReader ledger_;
    AppDotFolderCatalog catalog_;
};

}  // namespace vorlo
