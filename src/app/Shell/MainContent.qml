import QtQuick
import Glimbrook

// The main window's content: the sidebar, a divider and the detail column,
// with the sheets over them; the working indicator and the alerts stay live
// while a clean in its cleaning phase takes the layout's input away. Whatever
// lies under a sheet, the outcome overlay or an alert is hidden from screen
// readers until it is uncovered.
CoverableRegion {
    id: content
    Accessible.role: Accessible.Pane
    required property MainWindowViewModel windowModel
    required property ShellViewModel shellModel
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
    required property DeletedAppsWatcherNoticeViewModel watcherNoticeModel
    required property AccessGatesViewModel accessModel
    required property AppFoldersViewModel appFoldersModel
    required property PageHeaderActionsViewModel headerActionsModel
    required property QuickLookPreview quickLookModel
    required property LookDeeperFactory lookDeeperModel
    required property OverviewViewModel overviewModel
    required property EverythingElseViewModel everythingElseModel
    required property OnboardingViewModel onboardingModel
    // The column of the selected tab's screen.
    readonly property Item screen: detail

    // As the content first shows, the focus goes to the window's first
    // control (unless a layer over it took it already), so a keyboard or a
    // screen reader starts there and not on nothing. Onboarding, as it hands
    // over, gives the focus to the screen it opens itself.
    function focusFirstControl() {
        if (!content.onboardingModel.showsMainApp)
            return
        const focused = content.Window.activeFocusItem
        if (focused && focused.activeFocusOnTab)
            return
        const first = content.nextItemInFocusChain(true)
        if (ItemTree.liesIn(first, content))
            first.forceActiveFocus(Qt.TabFocusReason)
    }
    // Once the content's first frame is laid out.
    Timer {
        interval: 0
        running: true
        onTriggered: content.focusFirstControl()
    }

    CoverableRegion {
        id: layout
        objectName: "layout"
        anchors.fill: parent
        enabled: content.windowModel.layoutEnabled
        covered: outcome.shown || alerts.visible
        Accessible.role: Accessible.Pane

        CoverableRegion {
            objectName: "underSheets"
            anchors.fill: parent
            covered: content.windowModel.sheets.length > 0
            Accessible.role: Accessible.Pane

            Sidebar {
                accessModel: content.accessModel
                watcherNoticeModel: content.watcherNoticeModel
                windowModel: content.windowModel
                id: sidebar
                width: 240
                anchors.top: parent.top
                anchors.bottom: parent.bottom
            }
            Rectangle {
                id: divider
                anchors.left: sidebar.right
                width: 1
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                color: Theme.colors.borderSubtle
            }
            DetailColumn {
                id: detail
                shellModel: content.shellModel
                everythingElseModel: content.everythingElseModel
                overviewModel: content.overviewModel
                outcomeModel: content.outcomeModel
                quickLookModel: content.quickLookModel
                headerActionsModel: content.headerActionsModel
                appFoldersModel: content.appFoldersModel
                accessModel: content.accessModel
                appCachesModel: content.appCachesModel
                browserCachesModel: content.browserCachesModel
                developerToolsModel: content.developerToolsModel
                protectionModel: content.protectionModel
                settingsModel: content.settingsModel
                largeFilesModel: content.largeFilesModel
                uninstallerModel: content.uninstallerModel
                windowModel: content.windowModel
                anchors.left: divider.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
            }
        }
        Sheets {
            screen: detail
            lookDeeperModel: content.lookDeeperModel
            uninstallReviewModel: content.uninstallReviewModel
            removedAppLeftoversModel: content.removedAppLeftoversModel
            orphanReviewModel: content.orphanReviewModel
            toolReviewModel: content.toolReviewModel
            deletionSheetModel: content.deletionSheetModel
            largeFileSheetsModel: content.largeFileSheetsModel
            outcomeModel: content.outcomeModel
            ramToolsModel: content.ramToolsModel
            protectionModel: content.protectionModel
            selfUninstallModel: content.selfUninstallModel
            windowModel: content.windowModel
            anchors.fill: parent
        }
    }

    // A watched clean, from its live progress to its outcome, over the layout.
    CleaningOutcomeOverlay {
        id: outcome
        reduceMotion: content.windowModel.reduceMotion
        viewModel: content.outcomeModel
        anchors.fill: parent
        // Onboarding shows its first clean over its own steps.
        shown: content.outcomeModel.shown && !content.onboardingModel.showsOnboarding
        // After "Done", where the clean's button is gone: the page's first control.
        fallbackFocus: detail
    }

    Rectangle {
        objectName: "workingIndicator"
        visible: content.windowModel.showsWorkingIndicator
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: working.implicitWidth + 24
        height: working.implicitHeight + 24
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Row {
            id: working
            anchors.centerIn: parent
            spacing: 8
            SweepingActivity {
                objectName: "workingActivity"
                width: 54
                height: 30
                reduceMotion: content.windowModel.reduceMotion
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Removing items…")
                font.family: Theme.fonts.callout.family
                font.pixelSize: Theme.fonts.callout.pixelSize
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }
    }

    AlertPanel {
        id: alerts
        windowModel: content.windowModel
        anchors.fill: parent
        // Answered where the control it came from is gone: the page's first control.
        fallbackFocus: detail
    }

    HeardResult {}
    FocusSuccessor {}
    Connections {
        target: content.windowModel
        function onResultAppeared(result: string) { HeardResults.tell(result) }
    }
}
