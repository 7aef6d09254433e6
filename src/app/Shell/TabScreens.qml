import QtQuick
import Glimbrook

// The screen of each tab body, by the window's body kind. A kind without an
// entry shows the header over an empty body.
QtObject {
    id: screens
    readonly property Component appCaches: Component {
        AppCachesView { viewModel: AppCaches; reduceMotion: WindowModel.reduceMotion }
    }
    readonly property Component browserCaches: Component {
        BrowserCachesView { viewModel: BrowserCaches }
    }
    readonly property Component devTools: Component {
        DevToolsView { viewModel: DeveloperTools; reduceMotion: WindowModel.reduceMotion }
    }

    readonly property Component protection: Component {
        ProtectionView { viewModel: Protection; reduceMotion: WindowModel.reduceMotion }
    }

    readonly property Component settings: Component {
        FennowSettingsView { viewModel: Settings }
    }

    readonly property Component largeFiles: Component {
        LargeFilesView { viewModel: LargeFiles; reduceMotion: WindowModel.reduceMotion }
    }

    readonly property Component overview: Component {
        OverviewView { reduceMotion: WindowModel.reduceMotion }
    }

    readonly property Component everythingElse: Component {
        EverythingElseView { reduceMotion: WindowModel.reduceMotion }
    }

    readonly property Component uninstaller: Component {
        UninstallView { viewModel: Uninstaller; reduceMotion: WindowModel.reduceMotion }
    }

    readonly property Component locked: Component {
        LockedFeatureView {}
    }

    function screenFor(kind) {
        const screen = screens[kind]
        return screen instanceof Component ? screen : null
    }
}
