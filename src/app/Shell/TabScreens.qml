pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import Glimbrook

// The screen of each tab body, by the window's body kind: the delegate of the
// one-entry list of the kind the tab body shows.
DelegateChooser {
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
    role: "modelData"

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.AppCaches
        delegate: AppCachesView {
            anchors.fill: parent
            viewModel: screens.appCachesModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.BrowserCaches
        delegate: BrowserCachesView {
            anchors.fill: parent
            viewModel: screens.browserCachesModel
            offersAppCaches: screens.windowModel.offersAppCaches
            onOpenAppCachesRequested: screens.windowModel.openAppCachesFromPrivacy()
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.DevTools
        delegate: DevToolsView {
            anchors.fill: parent
            viewModel: screens.developerToolsModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.Protection
        delegate: ProtectionView {
            anchors.fill: parent
            viewModel: screens.protectionModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.Settings
        delegate: FennowSettingsView { anchors.fill: parent; viewModel: screens.settingsModel }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.LargeFiles
        delegate: LargeFilesView {
            anchors.fill: parent
            shell: screens.shellModel
            quickLook: screens.quickLookModel
            viewModel: screens.largeFilesModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.Overview
        delegate: OverviewView {
            anchors.fill: parent
            viewModel: screens.overviewModel
            outcome: screens.outcomeModel
            headerActions: screens.headerActionsModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.EverythingElse
        delegate: EverythingElseView {
            anchors.fill: parent
            viewModel: screens.everythingElseModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.Uninstaller
        delegate: UninstallView {
            anchors.fill: parent
            shell: screens.shellModel
            viewModel: screens.uninstallerModel
            reduceMotion: screens.windowModel.reduceMotion
        }
    }

    DelegateChoice {
        roleValue: MainWindowViewModel.BodyKind.Locked
        delegate: LockedFeatureView { anchors.fill: parent; viewModel: screens.accessModel }
    }
}
