pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The App Caches tab body: the safety chips, the select-all row with the
// sort menu, then the rows (or a placeholder), over the surface colour.
Rectangle {
    id: tab
    objectName: "appCachesTab"
    // An AppCachesViewModel.
    required property AppCachesViewModel viewModel
    property bool reduceMotion: false
    property string menuRowId: ""

    color: Theme.colors.surfaceBase

    Column {
        id: controls
        width: parent.width
        topPadding: 12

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
            objectName: "cacheList"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: list }
            // Rows that grew while they arrived or moved take their place.
            ListRelayout { view: list }
            anchors.fill: parent
            visible: tab.viewModel.content === AppCachesViewModel.Results
            clip: true
            model: tab.viewModel.rows
            spacing: 8
            // Rows line up with the chips and the sort menu above them.
            leftMargin: 24
            rightMargin: 24
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            FocusInView { view: list }

            delegate: ScanResultRow {
                // The row's roles, by name.
                required property var model
                rowId: model.rowId
                title: model.title
                explanation: model.explanation
                formattedSize: model.formattedSize
                levelText: model.levelText
                levelTone: model.levelTone
                badges: model.badges
                isSelected: model.isSelected
                isFromLastScan: model.isFromLastScan
                isMetadataPending: model.isMetadataPending
                canToggle: model.canToggle
                hasMenu: model.hasMenu
                canExclude: model.canExclude
                canReveal: model.canReveal
                checkboxSlot: model.checkboxSlot
                rowOpacity: model.rowOpacity
                leadingIcon: model.icon
                objectName: "row_" + rowId
                width: list.width - 48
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

            add: ScanRowInsertion { reduceMotion: tab.reduceMotion }
            remove: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; to: 0; duration: tab.reduceMotion ? 150 : 220 }
                    NumberAnimation { property: "x"; to: tab.reduceMotion ? 16 : list.width; duration: tab.reduceMotion ? 0 : 220; easing.type: Easing.InOutQuad }
                }
            }
            displaced: Transition {
                NumberAnimation { properties: "x,y"; duration: tab.reduceMotion ? 0 : 250; easing.type: Easing.InOutQuad }
            }
            move: Transition {
                NumberAnimation { properties: "x,y"; duration: tab.reduceMotion ? 0 : 250; easing.type: Easing.InOutQuad }
            }
        }

        Item {
            objectName: "scanningPlaceholder"
            anchors.fill: parent
            visible: tab.viewModel.content === AppCachesViewModel.Scanning
            Accessible.role: Accessible.StaticText
            Accessible.name: tab.viewModel.scanningLabel
        }

        Column {
            objectName: "emptyState"
            anchors.centerIn: parent
            visible: tab.viewModel.content === AppCachesViewModel.Empty
            spacing: 12
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "externaldrive.badge.checkmark"
                size: 38
                color: Theme.colors.textSecondary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "emptyTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.viewModel.emptyTitle
                font.family: Theme.fonts.sectionTitle.family
                font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.viewModel.emptySubtitle
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
        }

        Column {
            objectName: "emptyFilterState"
            anchors.centerIn: parent
            visible: tab.viewModel.content === AppCachesViewModel.EmptyFilter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.viewModel.emptyTitle
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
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

    function openMenu(id, name, item, mx, my) {
        const entries = viewModel.menuEntries(id)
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
        function onScrollToTopRequested(index) {
            if (index >= 0) {
                scrollLater.index = index
                scrollLater.restart()
            }
        }
    }
}
