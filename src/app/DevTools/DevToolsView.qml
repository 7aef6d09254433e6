pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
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
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: list }
            // Rows that grew while they arrived or moved take their place.
            ListRelayout { view: list }
            anchors.fill: parent
            visible: tab.viewModel.content === DeveloperToolsViewModel.List
            clip: true
            model: tab.viewModel.rows
            spacing: 8
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            FocusInView { view: list }
            RowFocusHandOff { view: list; menu: rowMenu; screen: tab }

            // One delegate per row kind; each is a full-width entry named
            // after its row, holding the kind's card at its indent.
            delegate: DelegateChooser {
                role: "rowKind"
                DelegateChoice {
                    roleValue: "header"
                    Item {
                        id: headerEntry
                        required property var model
                        objectName: "row_" + model.rowId
                        width: list.width
                        height: header.implicitHeight
                        DeveloperSectionHeader {
                            id: header
                            width: headerEntry.width
                            title: headerEntry.model.title
                            note: headerEntry.model.extra.note
                            status: headerEntry.model.extra.status
                            isFirst: headerEntry.model.extra.isFirst
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "skeleton"
                    Item {
                        id: skeletonEntry
                        required property var model
                        objectName: "row_" + model.rowId
                        width: list.width
                        height: skeleton.implicitHeight
                        ProjectSkeletonCard {
                            id: skeleton
                            x: 24
                            width: skeletonEntry.width - 48
                            titleWidth: skeletonEntry.model.extra.titleWidth
                            reduceMotion: tab.reduceMotion
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "project"
                    Item {
                        id: projectEntry
                        required property var model
                        objectName: "row_" + model.rowId
                        width: list.width
                        height: project.implicitHeight
                        ProjectGroupCard {
                            id: project
                            objectName: "projectCard"
                            x: 24
                            width: projectEntry.width - 48
                            rowId: projectEntry.model.rowId
                            title: projectEntry.model.title
                            summary: projectEntry.model.extra.summary
                            formattedSize: projectEntry.model.formattedSize
                            levelText: projectEntry.model.levelText
                            levelTone: projectEntry.model.levelTone
                            selection: projectEntry.model.extra.selection
                            isExpanded: projectEntry.model.extra.isExpanded
                            isFromLastScan: projectEntry.model.isFromLastScan
                            iconLabel: projectEntry.model.extra.iconLabel
                            icon: projectEntry.model.icon
                            checkboxLabel: projectEntry.model.extra.checkboxLabel
                            expandLabel: projectEntry.model.extra.expandLabel
                            expandValue: projectEntry.model.extra.expandValue
                            lastScanHelp: tab.viewModel.lastScanHelp
                            accessibleName: projectEntry.model.extra.accessibleName
                            accessibleHint: projectEntry.model.extra.accessibleHint
                            badgeTexts: tab.viewModel.badgeTexts
                            reduceMotion: tab.reduceMotion
                            menuActive: tab.menuRowId === rowId
                            onSelectionToggled: (id) => tab.viewModel.toggleProjectSelection(id)
                            onExpandToggled: (id) => tab.viewModel.toggleProjectExpanded(id)
                            onExcludeRequested: (id) => tab.viewModel.excludeFromScans(id)
                            onShowInFinderRequested: (id) => tab.viewModel.showInFinder(id)
                            onCopyPathRequested: (id) => tab.viewModel.copyPath(id)
                            onMenuRequested: (id, mx, my) => tab.openMenu(id, this.title, this, mx, my)
                        }
                    }
                }
                // Tool rows, and artifact rows indented under their project.
                DelegateChoice {
                    Item {
                        id: rowEntry
                        required property var model
                        readonly property bool isArtifact: model.rowKind === "artifact"
                        objectName: "row_" + model.rowId
                        width: list.width
                        height: row.implicitHeight
                        ScanResultRow {
                            id: row
                            x: rowEntry.isArtifact ? 60 : 24
                            width: rowEntry.width - x - (rowEntry.isArtifact ? 32 : 24)
                            rowId: rowEntry.model.rowId
                            title: rowEntry.model.title
                            explanation: rowEntry.model.explanation
                            formattedSize: rowEntry.model.formattedSize
                            levelText: rowEntry.model.levelText
                            levelTone: rowEntry.model.levelTone
                            badges: rowEntry.model.badges
                            isSelected: rowEntry.model.isSelected
                            isFromLastScan: rowEntry.model.isFromLastScan
                            isMetadataPending: rowEntry.model.isMetadataPending
                            usesCompactExplanation: rowEntry.model.usesCompactExplanation
                            canToggle: rowEntry.model.canToggle
                            hasMenu: rowEntry.model.hasMenu
                            canExclude: rowEntry.model.canExclude
                            canReveal: rowEntry.model.canReveal
                            checkboxSlot: rowEntry.model.checkboxSlot
                            rowOpacity: rowEntry.model.rowOpacity
                            leadingSymbol: rowEntry.model.symbol
                            leadingIcon: rowEntry.model.icon
                            lastScanHelp: tab.viewModel.lastScanHelp
                            reduceMotion: tab.reduceMotion
                            menuActive: tab.menuRowId === rowId
                            onToggleRequested: (id) => tab.viewModel.toggleRow(id)
                            onResetRequested: (id) => tab.viewModel.resetToAutomatic(id)
                            onExcludeRequested: (id) => tab.viewModel.excludeFromScans(id)
                            onShowInFinderRequested: (id) => tab.viewModel.showInFinder(id)
                            onCopyPathRequested: (id) => tab.viewModel.copyPath(id)
                            onMenuRequested: (id, mx, my) => tab.openMenu(id, this.title, this, mx, my)
                        }
                    }
                }
            }

            add: ScanRowInsertion { reduceMotion: tab.reduceMotion }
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

        // Built only while it shows.
        Repeater {
            model: tab.viewModel.content === DeveloperToolsViewModel.Scanning
                   || tab.viewModel.content === DeveloperToolsViewModel.NotScanned ? 1 : 0
            ScanStatusPlaceholder {
                objectName: "developerScanStatus"
                anchors.fill: parent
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
                textFormat: Text.PlainText
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tab.viewModel.emptyTitle
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "emptySubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: tab.viewModel.emptySubtitle
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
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

    function openMenu(id, name, item, mx, my) {
        const entries = tab.viewModel.menuEntries(id)
        if (entries.length === 0)
            return
        menuRowId = id
        rowMenu.entries = entries
        rowMenu.openFor(name, item, mx, my)
    }

    // The list scrolls on the next turn of the event loop, once it has laid
    // out the rows the request names.
    Timer {
        id: scrollLater
        property int index: -1
        interval: 0
        onTriggered: list.positionViewAtIndex(index, ListView.Beginning)
    }
    Connections {
        target: tab.viewModel
        function onScrollRequested(index) {
            if (index >= 0) {
                scrollLater.index = index
                scrollLater.restart()
            }
        }
    }
}
