/*
 * Copies the store's state into a fresh UninstallerInputs in one synchronous pass, so later store
 * changes reach the screen only through another read. UninstallViewState keeps a reference to such
 * a snapshot, which therefore has to outlive it.
 */
#include "core/Screens/Uninstaller/UninstallerSources.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {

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
    // Both lists count towards one total: 3 standalone and 5 managed tools give 8.
    in.commandLineToolCount = static_cast<int>(tools.standalone.size() + tools.managed.size());
    in.isCommandLineToolsScanPending = store.isCommandLineToolsScanPending();
    // Restored rows get fields of their own, and their byte totals are keyed by bundle path, not
    // by app ID.
    const LastScanRows& restored = store.lastScanRows();
    in.lastScanApps = restored.installedApps;
    in.lastScanRemovableBytesByAppPath = restored.removableBytesByAppPath;
    in.lastScanOrphanLeftovers = restored.orphanLeftovers;
    return in;
}

}  // namespace vorlo
