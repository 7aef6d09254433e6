import QtQuick
import Glimbrook

// The screen of each tab body, by the window's body kind.
QtObject {
    id: screens
    required property MainWindowViewModel windowModel
    required property ShellViewModel shellModel
    required property AppCachesViewModel appCachesModel
    required property BrowserCachesViewModel browserCachesModel
    required property DeveloperToolsViewModel developerToolsModel
    required property ProtectionViewModel protectionModel
    required property SettingsViewModel settingsModel
    required property LargeFilesViewModel largeFilesModel
    required property UninstallViewModel uninstallerModel
    required property AccessGatesViewModel accessModel
    required property PageHeaderActionsViewModel headerActionsModel
    required property QuickLookPreview quickLookModel
    required property CleaningOutcomeViewModel outcomeModel
    required property OverviewViewModel overviewModel
    required property EverythingElseViewModel everythingElseModel
    readonly property Component appCaches: Component {
        AppCachesView { viewModel: screens.appCachesModel; reduceMotion: screens.windowModel.reduceMotion }
    }
    readonly property Component browserCaches: Component {
        BrowserCachesView { viewModel: screens.browserCachesModel }
    }
    readonly property Component devTools: Component {
        DevToolsView { viewModel: screens.developerToolsModel; reduceMotion: screens.windowModel.reduceMotion }
    }

    readonly property Component protection: Component {
        ProtectionView { viewModel: screens.protectionModel; reduceMotion: screens.windowModel.reduceMotion }
    }

    readonly property Component settings: Component {
        FennowSettingsView { viewModel: screens.settingsModel }
    }

    readonly property Component largeFiles: Component {
        LargeFilesView { shell: screens.shellModel; quickLook: screens.quickLookModel; viewModel: screens.largeFilesModel; reduceMotion: screens.windowModel.reduceMotion }
    }

    readonly property Component overview: Component {
        OverviewView {
            viewModel: screens.overviewModel
            outcome: screens.outcomeModel
            headerActions: screens.headerActionsModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    readonly property Component everythingElse: Component {
        EverythingElseView { viewModel: screens.everythingElseModel; reduceMotion: screens.windowModel.reduceMotion }
    }

    readonly property Component uninstaller: Component {
        UninstallView { shell: screens.shellModel; viewModel: screens.uninstallerModel; reduceMotion: screens.windowModel.reduceMotion }
    }

    readonly property Component locked: Component {
        LockedFeatureView { viewModel: screens.accessModel }
    }

    function screenFor(kind: int): Component {
        switch (kind) {
        case MainWindowViewModel.BodyKind.Overview: return screens.overview
        case MainWindowViewModel.BodyKind.EverythingElse: return screens.everythingElse
        case MainWindowViewModel.BodyKind.AppCaches: return screens.appCaches
        case MainWindowViewModel.BodyKind.BrowserCaches: return screens.browserCaches
        case MainWindowViewModel.BodyKind.Protection: return screens.protection
        case MainWindowViewModel.BodyKind.DevTools: return screens.devTools
        case MainWindowViewModel.BodyKind.LargeFiles: return screens.largeFiles
        case MainWindowViewModel.BodyKind.Uninstaller: return screens.uninstaller
        case MainWindowViewModel.BodyKind.Locked: return screens.locked
        case MainWindowViewModel.BodyKind.Settings: return screens.settings
        }
        return null
    }
}
