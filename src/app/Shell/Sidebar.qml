pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Glimbrook
import "ModelSync.js" as ModelSync

// The left column: the brand mark, the tabs in their sections with the tool
// shortcuts, the memory row and Settings, and the Trash card at the foot. A
// status card (the paused deleted-app reviews, the limited scan) sits below
// the tabs and scrolls with them, so it never pushes a tab out of view.
Rectangle {
    id: sidebar
    required property MainWindowViewModel windowModel
    required property DeletedAppsWatcherNoticeViewModel watcherNoticeModel
    required property AccessGatesViewModel accessModel
    objectName: "sidebar"
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0.0; color: Theme.gradients.sidebarGradient[0] }
        GradientStop { position: 0.5; color: Theme.gradients.sidebarGradient[1] }
        GradientStop { position: 1.0; color: Theme.gradients.sidebarGradient[2] }
    }

    ListModel { id: entries }
    ListModel { id: footer }
    function sync() {
        ModelSync.sync(entries, sidebar.windowModel.sidebarEntries)
        ModelSync.sync(footer, sidebar.windowModel.footerEntries)
    }
    Component.onCompleted: sync()
    Connections {
        target: sidebar.windowModel
        function onChanged() { sidebar.sync() }
    }

    Flickable {
        id: scroller
        objectName: "sidebarRows"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: fixedGroup.top
        // A row cut off by a short window stops clear of the pinned rows.
        anchors.bottomMargin: 6
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // When the rows do not all fit (a short window, the limited-scan
        // notice), a bar says there is more to scroll to.
        ScrollBar.vertical: ScrollBar {
            objectName: "sidebarScrollBar"
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        FocusInView { id: follower; view: scroller }
        // The watcher card opened from its one line shows whole.
        Connections {
            target: column
            function onHeightChanged() {
                if (watcher.opened && !watcher.roomy)
                    follower.reveal(watcher)
            }
        }

        Column {
            id: column
            x: 12
            width: scroller.width - 24

            Item { width: 1; height: 42 }
            AppBrandMark {}
            Item { width: 1; height: 24 }

            Column {
                objectName: "sidebarTabs"
                width: parent.width
                spacing: 2
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Sidebar")
                Repeater {
                    model: entries
                    delegate: DelegateChooser {
                        role: "kind"
                        DelegateChoice {
                            roleValue: "sectionLabel"
                            Text {
                                textFormat: Text.PlainText
                                required property var model
                                objectName: "sectionLabel_" + model.entryId
                                width: column.width
                                leftPadding: 8
                                rightPadding: 8
                                topPadding: 12
                                bottomPadding: 2
                                text: model.title
                                font.family: Theme.fonts.metadata.family
                                font.pixelSize: Theme.fonts.metadata.pixelSize
                                font.weight: Font.DemiBold
                                color: Theme.colors.textTertiary
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                        }
                        DelegateChoice {
                            AppNavRow {
                                required property var model
                                width: column.width
                                windowModel: sidebar.windowModel
                                entryId: model.entryId
                                title: model.title
                                symbol: model.symbol
                                filledSymbol: model.filledSymbol
                                tint: model.tint
                                selected: model.selected
                                accessoryKind: model.accessoryKind
                                accessoryText: model.accessoryText
                                accessoryDimmed: model.accessoryDimmed
                            }
                        }
                    }
                }
            }

            // The status cards, below the last tab.
            Item { width: 1; height: watcher.visible || notice.visible ? 12 : 0 }
            // Whole where it fits below the rows in the sidebar's view, else
            // one line that opens it: the rows stay in view either way.
            DeletedAppsWatcherNotice {
                id: watcher
                viewModel: sidebar.watcherNoticeModel
                width: column.width
                roomy: watcher.y + watcher.wholeHeight + 4 <= scroller.height
            }
            Item { width: 1; height: watcher.visible && notice.visible ? 8 : 0 }
            LimitedScanNotice {
                id: notice
                viewModel: sidebar.accessModel
                width: column.width
            }
            Item { width: 1; height: watcher.visible || notice.visible ? 4 : 0 }
        }
    }

    Column {
        id: fixedGroup
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottom: summary.top
        anchors.bottomMargin: 8
        spacing: 2
        Repeater {
            model: footer
            delegate: AppNavRow {
                required property var model
                windowModel: sidebar.windowModel
                width: fixedGroup.width
                entryId: model.entryId
                title: model.title
                symbol: model.symbol
                filledSymbol: model.filledSymbol
                tint: model.tint
                selected: model.selected
                accessoryKind: model.accessoryKind
                accessoryText: model.accessoryText
                accessoryDimmed: model.accessoryDimmed
            }
        }
    }

    SidebarSummary {
        id: summary
        windowModel: sidebar.windowModel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
