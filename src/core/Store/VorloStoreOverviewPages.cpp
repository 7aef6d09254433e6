#include "core/Store/VorloStore.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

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

std::optional<EverythingElseFolderHint> VorloStore::everythingElseFolderHint(
    const EverythingElseFolder& folder) const {
    static const std::map<std::string, SteamGame> noGames;
    static const std::map<std::string, std::string> noTools;
    const auto& measurement = everythingElseMeasurement_;
    return EverythingElseFolderHint::hint(
        folder.path, folder.group, StandardFolders::home(),
        measurement ? measurement->steamGames : noGames,
        measurement && hasFullDiskAccess_ ? measurement->commandLineTools : noTools);
}

void VorloStore::performEverythingElseHint(const EverythingElseFolderHint::Action& action) {
    using Kind = EverythingElseFolderHint::Action::Kind;
    switch (action.kind) {
        case Kind::openApp: {
            const auto apps = Workspace::shared().urlsForApplications(action.bundleID);
            if (!apps.empty()) {
                openWithSystem_(apps.front());
            }
            break;
        }
        case Kind::openURL:
            openWithSystem_(action.url);
            break;
        case Kind::showInLargeFiles:
            setSelectedTab(Tab::largeFiles);
            break;
        case Kind::showInDevTools:
            setSelectedTab(Tab::devTools);
            break;
        case Kind::showInCommandLineTools:
            setUninstallSection(UninstallSection::commandLineTools);
            setSelectedTab(Tab::uninstaller);
            requestScanIfNeeded({ScanStep::commandLineTools});
            break;
    }
}

}  // namespace vorlo
