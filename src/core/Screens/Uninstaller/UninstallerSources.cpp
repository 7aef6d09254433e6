#include "core/Screens/Uninstaller/UninstallerSources.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

template <class T>
T readOr(const std::function<T()>& source) {
    return source ? source() : T{};
}

}  // namespace

UninstallerInputs UninstallerSources::read(const VorloStore& store) const {
    UninstallerInputs in;
    const auto& navigation = store.uninstallerNavigation();
    in.section = navigation.section;
    in.openGridAppGroupID = navigation.openGridAppGroupID;
    in.expandedListAppGroupIDs = navigation.expandedListAppGroupIDs;
    in.installedApps = store.installedApps();
    in.isScanningInstalledApps = store.isScanningInstalledApps();
    in.hasCompletedInstalledAppsScan = store.hasCompletedInstalledAppsScan();
    in.appSuiteGroups = store.appSuiteGroups();
    in.removableBytesByAppID = store.uninstall().removableBytesByAppID;
    in.hasMeasuredAllRemovableTotals = store.hasMeasuredAllRemovableTotals();
    in.selectedAppIDs = store.uninstall().selectedAppIDs;
    in.orphanLeftovers = store.orphanLeftovers();
    in.orphanSelectedIDs = store.orphanSelectedIDs();
    in.isLeftoversScanPending = store.isLeftoversScanPending();
    const auto& tools = store.commandLineTools();
    in.commandLineToolCount = static_cast<int>(tools.standalone.size() + tools.managed.size());
    in.isCommandLineToolsScanPending = store.isCommandLineToolsScanPending();
    // The store keeps no restored apps or leftovers: these come from the
    // sources.
    in.lastScanApps = readOr(lastScanApps);
    in.lastScanRemovableBytesByAppPath = readOr(lastScanRemovableBytesByAppPath);
    in.lastScanOrphanLeftovers = readOr(lastScanOrphanLeftovers);
    return in;
}

}  // namespace vorlo
