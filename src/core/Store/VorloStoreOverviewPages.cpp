#include "core/Store/VorloStore.hpp"

namespace vorlo {

void VorloStore::showEverythingElsePage() {
    setOverviewPage(OverviewPage::everythingElse);
    setSelectedTab(Tab::overview);
    requestScanIfNeeded({ScanStep::everythingElse});
}

void VorloStore::showOverviewSummary() {
    setOverviewPage(OverviewPage::summary);
}

void VorloStore::measureEverythingElseAgain() {
    requestScan({ScanStep::everythingElse});
}

}  // namespace vorlo
