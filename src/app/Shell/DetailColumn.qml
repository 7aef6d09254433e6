pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The right column: the selected tab's body on its surface, with the page
// header over its top edge. A tab shows its screen, or the placeholder of the
// scan it waits for.
Item {
    id: detail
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
    required property AppFoldersViewModel appFoldersModel
    required property PageHeaderActionsViewModel headerActionsModel
    required property QuickLookPreview quickLookModel
    required property CleaningOutcomeViewModel outcomeModel
    required property OverviewViewModel overviewModel
    required property EverythingElseViewModel everythingElseModel
    objectName: "detailColumn"
    // The body kind whose screen shows; none while the placeholder stands in.
    readonly property int shownKind: detail.windowModel.showsPlaceholder ? -1 : detail.windowModel.bodyKind
    // The body kind whose screen exists. A screen is made at once, but one the
    // change takes away goes a turn later, hidden meanwhile: the rest of that
    // change still reaches it whole, where a screen taken apart at once has
    // lost its ids while its bindings still answer the change.
    property int madeKind: -1
    // The first screen is made once the column is complete: the column's
    // bindings first reach the kind while they are still being set up, when
    // making a screen would change what they read.
    property bool complete: false
    Component.onCompleted: {
        detail.complete = true
        detail.madeKind = detail.shownKind
    }
    onShownKindChanged: {
        if (!detail.complete) {
            return
        }
        if (detail.madeKind < 0) {
            detail.madeKind = detail.shownKind
        } else {
            dismantling.restart()
        }
    }
    Timer {
        id: dismantling
        interval: 0
        onTriggered: detail.madeKind = detail.shownKind
    }

    // A change of tab (a sidebar row, a shortcut, a menu) takes the focus into
    // the new screen, on its first control, once that screen is made: left on
    // the sidebar or on the old screen's control, the focus would say nothing
    // of what is now shown. So does a change between two sidebar entries that
    // share one screen (Large Files and the Duplicate File Finder). Focus that
    // a sheet or another layer holds stays.
    readonly property string entry: detail.windowModel.shownEntry
    property bool focusPending: false
    onEntryChanged: {
        if (!detail.complete)
            return
        detail.focusPending = true
        focusArrival.restart()
    }
    onMadeKindChanged: if (detail.focusPending) focusArrival.restart()
    Timer {
        id: focusArrival
        interval: 0
        onTriggered: detail.focusNewScreen()
    }
    function holds(item) {
        return ItemTree.liesIn(item, detail)
    }
    function focusNewScreen() {
        if (detail.madeKind !== detail.shownKind || dismantling.running)
            return
        detail.focusPending = false
        detail.focusFirstControl()
    }
    // The focus goes to the screen's first control, unless a sheet or another
    // layer holds it; false then.
    function focusFirstControl() {
        const focused = detail.Window.activeFocusItem
        const fromSidebar = focused && focused.objectName.startsWith("navRow_")
        if (focused && focused.activeFocusOnTab && focused.visible && !fromSidebar && !detail.holds(focused))
            return false
        const first = detail.nextItemInFocusChain(true)
        if (first && detail.holds(first))
            first.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    // A shortcut to the screen already shown (Ctrl+1 on the Overview) does
    // what one to another screen does, the focus on its first control, and
    // says the screen's name, which a move inside the screen (or none, when
    // the focus was there already) would not.
    Connections {
        target: detail.shellModel
        function onShownTabAskedAgain() {
            if (!detail.focusPending && detail.focusFirstControl())
                HeardResults.tell(detail.windowModel.pageTitle)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors[detail.windowModel.surface]
    }
    // A control that gives way to another state or screen hands the focus to
    // the first control of what is shown instead.
    FocusKeeper {}
    Rectangle {
        objectName: "overviewBackground"
        anchors.fill: parent
        visible: detail.windowModel.bodyKind === MainWindowViewModel.BodyKind.Overview
                 || detail.windowModel.bodyKind === MainWindowViewModel.BodyKind.EverythingElse
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: Theme.gradients.overviewGradient[0] }
            GradientStop { position: 1.0; color: Theme.gradients.overviewGradient[1] }
        }
    }

    Item {
        id: body
        objectName: "tabBody"
        anchors.fill: parent
        anchors.topMargin: detail.windowModel.headerRoom

        ScanStatusPlaceholder {
            id: placeholder
            anchors.fill: parent
            visible: detail.windowModel.showsPlaceholder
            content: detail.windowModel.placeholder
        }
        // The screen is the one delegate of a one-entry list of the kind shown,
        // so it is made again only when the kind changes; it lies in its own
        // focus scope.
        FocusScope {
            objectName: "tabScreen"
            anchors.fill: parent
            visible: detail.madeKind === detail.shownKind
            // The chooser of the screens lasts as long as the column: a
            // screen going away still reads the models through it.
            TabScreens {
                id: screenChooser
                windowModel: detail.windowModel
                shellModel: detail.shellModel
                appCachesModel: detail.appCachesModel
                browserCachesModel: detail.browserCachesModel
                developerToolsModel: detail.developerToolsModel
                protectionModel: detail.protectionModel
                settingsModel: detail.settingsModel
                largeFilesModel: detail.largeFilesModel
                uninstallerModel: detail.uninstallerModel
                accessModel: detail.accessModel
                headerActionsModel: detail.headerActionsModel
                quickLookModel: detail.quickLookModel
                outcomeModel: detail.outcomeModel
                overviewModel: detail.overviewModel
                everythingElseModel: detail.everythingElseModel
            }
            Repeater {
                model: detail.madeKind < 0 ? [] : [detail.madeKind]
                // Each screen lies in a group named by its tab, made with the
                // screen: a screen reader says the name as the focus enters
                // the new screen, from the sidebar or from the old screen.
                delegate: Item {
                    id: screenGroup
                    required property int modelData
                    objectName: "screenGroup"
                    anchors.fill: parent
                    Accessible.role: Accessible.Grouping
                    Accessible.name: detail.windowModel.pageTitle
                    Repeater {
                        model: [screenGroup.modelData]
                        delegate: screenChooser
                    }
                }
            }
        }
    }

    PageHeader {
        headerActionsModel: detail.headerActionsModel
        appFoldersModel: detail.appFoldersModel
        windowModel: detail.windowModel
        visible: detail.windowModel.bodyKind !== MainWindowViewModel.BodyKind.EverythingElse
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
    // The everything-else screen has its own header: back and measure.
    EverythingElseHeaderBar {
        viewModel: detail.everythingElseModel
        visible: detail.windowModel.bodyKind === MainWindowViewModel.BodyKind.EverythingElse
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
