import QtQuick
import QtQuick.Controls
import Glimbrook

// The Developer Tools tab body: the safety chips and the select-all row with
// the sort menu (both hidden until a first scan), then one list of tool
// rows, the simulator, runtime and project sections, or a placeholder.
Rectangle {
    id: tab
    objectName: "developerToolsTab"
    // A DeveloperToolsViewModel.
    required property DeveloperToolsViewModel viewModel
    property bool reduceMotion: false
    property string menuRowId: ""

    color: Theme.colors.surfaceBase

    Column {
        id: controls
        width: parent.width
        topPadding: 12
        visible: tab.viewModel.showsControls
        height: visible ? implicitHeight : 0

        SafetyFilterChipRow {
            objectName: "safetyChips"
            x: 24
            width: parent.width - 48
            chips: tab.viewModel.chips
            reduceMotion: tab.reduceMotion
            onChosen: (filter) => tab.viewModel.selectFilter(filter)
        }

        Item {
            width: parent.width
            height: selectRow.height + 20
            SafeFirstSelectAllControl {
                id: selectRow
                objectName: "selectAll"
                x: 24
                y: 8
                model: tab.viewModel.selectAll
                reduceMotion: tab.reduceMotion
                onToggleRequested: tab.viewModel.toggleSelectAll()
                onLinkRequested: tab.viewModel.applyCheckFirstLink()
            }
            SortMenu {
                objectName: "sortMenu"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: selectRow.verticalCenter
                options: tab.viewModel.sortOptions
                current: tab.viewModel.sort
                currentLabel: tab.viewModel.sortLabel
                onChosen: (raw) => tab.viewModel.selectSort(raw)
            }
        }
    }

    Item {
        id: listArea
        anchors.top: controls.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ListView {
            id: list
            objectName: "developerList"
            anchors.fill: parent
            visible: tab.viewModel.content === DeveloperToolsViewModel.List
            clip: true
            model: tab.viewModel.rows
            spacing: 8
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: Item {
                id: entry
                required property var model
                required property int index
                readonly property string kind: model.rowKind
                objectName: "row_" + model.rowId
                width: list.width
                height: loader.item ? loader.item.implicitHeight : 0

                Loader {
                    id: loader
                    x: entry.kind === "header" ? 0 : entry.kind === "artifact" ? 52 : 16
                    width: entry.kind === "header" ? entry.width
                         : entry.width - x - (entry.kind === "artifact" ? 24 : 16)
                    sourceComponent: entry.kind === "header" ? headerComponent
                                   : entry.kind === "project" ? projectComponent
                                   : entry.kind === "skeleton" ? skeletonComponent
                                   : rowComponent
                }

                Component {
                    id: headerComponent
                    DeveloperSectionHeader {
                        title: entry.model.title
                        note: entry.model.extra.note
                        status: entry.model.extra.status
                        isFirst: entry.model.extra.isFirst
                    }
                }
                Component {
                    id: skeletonComponent
                    ProjectSkeletonCard {
                        titleWidth: entry.model.extra.titleWidth
                        reduceMotion: tab.reduceMotion
                    }
                }
                Component {
                    id: projectComponent
                    ProjectGroupCard {
                        rowId: entry.model.rowId
                        title: entry.model.title
                        summary: entry.model.extra.summary
                        formattedSize: entry.model.formattedSize
                        levelText: entry.model.levelText
                        levelTone: entry.model.levelTone
                        selection: entry.model.extra.selection
                        isExpanded: entry.model.extra.isExpanded
                        isFromLastScan: entry.model.isFromLastScan
                        iconLabel: entry.model.extra.iconLabel
                        icon: entry.model.icon
                        checkboxLabel: entry.model.extra.checkboxLabel
                        expandLabel: entry.model.extra.expandLabel
                        expandValue: entry.model.extra.expandValue
                        lastScanHelp: tab.viewModel.lastScanHelp
                        badgeTexts: tab.viewModel.badgeTexts
                        reduceMotion: tab.reduceMotion
                        menuActive: tab.menuRowId === rowId
                        onSelectionToggled: (id) => tab.viewModel.toggleProjectSelection(id)
                        onExpandToggled: (id) => tab.viewModel.toggleProjectExpanded(id)
                        onMenuRequested: (id, mx, my) => tab.openMenu(id, this, mx, my)
                    }
                }
                Component {
                    id: rowComponent
                    ScanResultRow {
                        rowId: entry.model.rowId
                        title: entry.model.title
                        explanation: entry.model.explanation
                        formattedSize: entry.model.formattedSize
                        levelText: entry.model.levelText
                        levelTone: entry.model.levelTone
                        badges: entry.model.badges
                        isSelected: entry.model.isSelected
                        isFromLastScan: entry.model.isFromLastScan
                        isMetadataPending: entry.model.isMetadataPending
                        canToggle: entry.model.canToggle
                        hasMenu: entry.model.hasMenu
                        checkboxSlot: entry.model.checkboxSlot
                        rowOpacity: entry.model.rowOpacity
                        leadingSymbol: entry.model.symbol
                        leadingIcon: entry.model.icon
                        lastScanHelp: tab.viewModel.lastScanHelp
                        reduceMotion: tab.reduceMotion
                        menuActive: tab.menuRowId === rowId
                        onToggleRequested: (id) => tab.viewModel.toggleRow(id)
                        onResetRequested: (id) => tab.viewModel.resetToAutomatic(id)
                        onMenuRequested: (id, mx, my) => tab.openMenu(id, this, mx, my)
                    }
                }
            }

            add: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: tab.reduceMotion ? 150 : 340; easing.type: Easing.OutCubic }
                    NumberAnimation { property: "scale"; from: tab.reduceMotion ? 1 : 0.985; to: 1; duration: 340; easing.type: Easing.OutCubic }
                }
            }
            remove: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; to: 0; duration: tab.reduceMotion ? 150 : 220 }
                    NumberAnimation { property: "x"; to: tab.reduceMotion ? 0 : list.width; duration: tab.reduceMotion ? 0 : 220; easing.type: Easing.InOutQuad }
                }
            }
            displaced: Transition {
                NumberAnimation { properties: "x,y"; duration: tab.reduceMotion ? 0 : 280; easing.type: Easing.OutCubic }
            }
            move: Transition {
                NumberAnimation { properties: "x,y"; duration: tab.reduceMotion ? 0 : 280; easing.type: Easing.OutCubic }
            }
        }

        Loader {
            anchors.fill: parent
            active: !!tab.viewModel
                    && (tab.viewModel.content === DeveloperToolsViewModel.Scanning || tab.viewModel.content === DeveloperToolsViewModel.NotScanned)
            sourceComponent: ScanStatusPlaceholder {
                objectName: "developerScanStatus"
                content: tab.viewModel.placeholder
            }
        }

        Column {
            objectName: "developerEmptyState"
            anchors.centerIn: parent
            width: parent.width - 48
            visible: tab.viewModel.content === DeveloperToolsViewModel.NoData || tab.viewModel.content === DeveloperToolsViewModel.EmptyFilter
            spacing: tab.viewModel.content === DeveloperToolsViewModel.NoData ? 8 : 4
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tab.viewModel.emptyTitle
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                objectName: "emptySubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: tab.viewModel.emptySubtitle
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
        }

        CleaningOverlay {
            anchors.fill: parent
            visible: tab.viewModel.showsCleaningOverlay
        }
    }

    ScanRowContextMenu {
        id: rowMenu
        objectName: "rowMenu"
        onChosen: (path) => tab.viewModel.triggerMenuEntry(path)
        onClosed: tab.menuRowId = ""
    }

    function openMenu(id, item, mx, my) {
        const entries = viewModel.menuEntries(id)
        if (entries.length === 0)
            return
        menuRowId = id
        rowMenu.entries = entries
        rowMenu.popup(item, mx, my)
    }

    Connections {
        target: tab.viewModel
        function onScrollRequested(index) {
            if (index >= 0)
                Qt.callLater(() => list.positionViewAtIndex(index, ListView.Beginning))
        }
    }
}
