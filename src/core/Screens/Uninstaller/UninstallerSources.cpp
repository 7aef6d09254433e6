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
    // The store keeps no restored apps, leftovers or tools yet: these come
    // from the sources until it does.
    in.lastScanApps = readOr(lastScanApps);
    in.lastScanRemovableBytesByAppPath = readOr(lastScanRemovableBytesByAppPath);
    in.lastScanOrphanLeftovers = readOr(lastScanOrphanLeftovers);
    in.orphanLeftovers = readOr(orphanLeftovers);
    in.orphanSelectedIDs = readOr(orphanSelectedIDs);
    in.isLeftoversScanPending = readOr(isLeftoversScanPending);
    in.commandLineToolCount = readOr(commandLineToolCount);
    in.isCommandLineToolsScanPending = readOr(isCommandLineToolsScanPending);
    return in;
}

}  // namespace vorlo
