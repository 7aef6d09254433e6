pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook
import "EntryPoints"
import "Onboarding"
import "Overview"
import "Shell"

// The main window: one fixed width and at least 600 high, the menu bar over
// the sidebar and the selected tab.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Glimbrook"
    width: windowModel.fixedWidth
    // Tall enough for every sidebar row without a scroll bar, with room to
    // spare for larger fonts, but never taller than the screen leaves room
    // for (a title bar included); the user can still shrink it to the least height.
    height: Math.max(minimumHeight, Math.min(780, Screen.desktopAvailableHeight - 40))
    minimumWidth: windowModel.fixedWidth
    maximumWidth: windowModel.fixedWidth
    minimumHeight: windowModel.minimumHeight
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body

    // The view models of the window's own screens, given by the app shell.
    required property ShellViewModel shellModel
    required property MainWindowViewModel windowModel
    required property AppCachesViewModel appCachesModel
    required property BrowserCachesViewModel browserCachesModel
    required property DeveloperToolsViewModel developerToolsModel
    required property ProtectionViewModel protectionModel
    required property SettingsViewModel settingsModel
    required property LargeFilesViewModel largeFilesModel
    required property UninstallViewModel uninstallerModel
    required property UninstallReviewSheetViewModel uninstallReviewModel
    required property LeftoverReviewSheetViewModel removedAppLeftoversModel
    required property LeftoverReviewSheetViewModel orphanReviewModel
    required property CommandLineToolReviewSheetViewModel toolReviewModel
    required property DeletionSheetViewModel deletionSheetModel
    required property LargeFileSheetsViewModel largeFileSheetsModel
    required property CleaningOutcomeViewModel outcomeModel
    required property RAMToolsViewModel ramToolsModel
    required property SelfUninstallViewModel selfUninstallModel
    required property QuitGuardViewModel quitGuardModel
    required property OutsideRequestAlerts outsideRequestsModel
    required property LaunchIntroViewModel introModel
    required property OnboardingViewModel onboardingModel
    required property SettingsGuidePanelViewModel settingsGuideModel
    required property DeletedAppsWatcherNoticeViewModel watcherNoticeModel
    required property AccessGatesViewModel accessModel
    required property AppFoldersViewModel appFoldersModel
    required property PageHeaderActionsViewModel headerActionsModel
    required property QuickLookPreview quickLookModel
    required property LookDeeperFactory lookDeeperModel
    required property OverviewViewModel overviewModel
    required property EverythingElseViewModel everythingElseModel

    palette {
        window: Theme.colors.surfaceBase
        windowText: Theme.colors.textPrimary
        base: Theme.colors.surfaceRaised
        alternateBase: Theme.colors.surfaceCardHover
        text: Theme.colors.textPrimary
        button: Theme.colors.fillSecondary
        buttonText: Theme.colors.textPrimary
        highlight: Theme.colors.actionPrimary
        highlightedText: Theme.colors.onActionPrimary
        placeholderText: Theme.colors.textTertiary
        light: Theme.colors.surfaceRaised
        midlight: Theme.colors.fillSecondaryHover
        mid: Theme.colors.borderStrong
        dark: Theme.colors.borderStrong
        shadow: Theme.colors.scrim
        toolTipBase: Theme.colors.surfaceRaised
        toolTipText: Theme.colors.textPrimary
    }

    menuBar: AppMenuBar {
        shell: window.shellModel
        focusTarget: window
    }

    // Closing the last main window quits the app unless the tray icon is on;
    // while a clean runs such a close becomes a quit request, which asks first.
    property string windowIdentifier: "vorlo.main-1"
    onClosing: (close) => {
        if (window.windowModel.closeBecomesQuit()) {
            close.accepted = false
            window.shellModel.quit()
            return
        }
        window.windowModel.windowWillClose()
    }
    onVisibleChanged: if (visible) window.windowModel.windowShown()
    Component.onCompleted: if (visible) window.windowModel.windowShown()

    // The quit question or a refusal lies over everything else.
    readonly property bool coveredByAlert: window.quitGuardModel.asking || window.outsideRequestsModel.asking

    // The window's content, after the launch intro when there is one.
    // Onboarding lies over it until it is done; while onboarding fades out
    // the content is mounted below it and revealed. It is made when it first
    // shows (a first launch starts on onboarding alone) and kept from then on.
    readonly property bool contentShown: !window.introModel.showing && window.onboardingModel.showsMainAppContent
    property bool contentMade: false
    onContentShownChanged: if (contentShown) contentMade = true
    // The content's screen column once it is made: onboarding gives it the
    // focus as it ends, on the screen it opens (App Caches to review first).
    property Item contentScreen: null
    Repeater {
        model: window.contentMade ? 1 : 0
        delegate: MainContent {
            id: content
            Component.onCompleted: window.contentScreen = content.screen
            shellModel: window.shellModel
            everythingElseModel: window.everythingElseModel
            overviewModel: window.overviewModel
            lookDeeperModel: window.lookDeeperModel
            quickLookModel: window.quickLookModel
            headerActionsModel: window.headerActionsModel
            appFoldersModel: window.appFoldersModel
            accessModel: window.accessModel
            watcherNoticeModel: window.watcherNoticeModel
            windowModel: window.windowModel
            appCachesModel: window.appCachesModel
            browserCachesModel: window.browserCachesModel
            developerToolsModel: window.developerToolsModel
            protectionModel: window.protectionModel
            settingsModel: window.settingsModel
            largeFilesModel: window.largeFilesModel
            uninstallerModel: window.uninstallerModel
            uninstallReviewModel: window.uninstallReviewModel
            removedAppLeftoversModel: window.removedAppLeftoversModel
            orphanReviewModel: window.orphanReviewModel
            toolReviewModel: window.toolReviewModel
            deletionSheetModel: window.deletionSheetModel
            largeFileSheetsModel: window.largeFileSheetsModel
            outcomeModel: window.outcomeModel
            ramToolsModel: window.ramToolsModel
            selfUninstallModel: window.selfUninstallModel
            onboardingModel: window.onboardingModel
            anchors.fill: parent
            covered: window.coveredByAlert
            visible: window.contentShown
            opacity: window.onboardingModel.showsMainApp ? 1 : 0
        }
    }
    // Onboarding, hidden from screen readers as the content is while an
    // alert of the window lies over it. Each overlay below is the one
    // delegate of its count while it shows, in a focus scope of its own.
    CoverableRegion {
        anchors.fill: parent
        covered: window.coveredByAlert
        Accessible.role: Accessible.Pane
        FocusScope {
            anchors.fill: parent
            Repeater {
                model: !window.introModel.showing && window.onboardingModel.showsOnboarding ? 1 : 0
                delegate: OnboardingFlowView {
                    anchors.fill: parent
                    fallbackFocus: window.contentScreen
                    viewModel: window.onboardingModel
                    outcomeModel: window.outcomeModel
                    lookDeeperModel: window.lookDeeperModel
                    windowModel: window.windowModel
                }
            }
        }
    }
    FocusScope {
        anchors.fill: parent
        opacity: celebration.count > 0 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 350 } }
        Repeater {
            id: celebration
            model: window.onboardingModel.celebration.shown ? 1 : 0
            // The clean it follows may leave the control it came from with
            // nothing to do: the screen below takes the focus then.
            delegate: OnboardingCelebrationView {
                anchors.fill: parent
                fallbackFocus: window.contentScreen
                viewModel: window.onboardingModel
            }
        }
    }
    FocusScope {
        anchors.fill: parent
        Repeater {
            model: window.introModel.showing ? 1 : 0
            delegate: LaunchIntroView { anchors.fill: parent; viewModel: window.introModel }
        }
    }
    // The question before quitting during a clean, over whatever the window
    // shows (onboarding's first clean included).
    QuitGuardAlert {
        anchors.fill: parent
        viewModel: window.quitGuardModel
    }
    // Why a request from outside the window cannot go on, over everything.
    RefusalAlert {
        anchors.fill: parent
        viewModel: window.outsideRequestsModel
    }
    // The steps to take in System Settings while the model sets wait on them.
    SettingsGuidePanelHost { viewModel: window.settingsGuideModel }
    // Hints often carry a name read from disk (an app's, a folder's path):
    // the one tooltip every control shows them in draws plain text, where
    // the style's would guess at markup.
    Item {
        Component.onCompleted: (ToolTip.toolTip.contentItem as Text).textFormat = Text.PlainText
    }
}
