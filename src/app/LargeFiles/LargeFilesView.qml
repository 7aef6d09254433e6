pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Glimbrook

// The Large Files tab body: the size and last-used menus with the search
// field, the category chips, the select-all bar with the sort, then the rows
// (or duplicate sets), the last scan's figure, or an empty state.
Rectangle {
    id: tab
    objectName: "largeFilesTab"
    // A LargeFilesViewModel.
    required property LargeFilesViewModel viewModel
    required property QuickLookPreview quickLook
    // The main menu, whose Find reaches the search field.
    required property ShellViewModel shell
    property bool reduceMotion: false
    property string menuRowId: ""
    // While a category change lands, rows come, go and move over 0.15 s
    // ease-in-out instead of the list's own pace (not with Reduce Motion).
    property bool categoryChanging: false

    color: Theme.colors.fileCleanupSurface

    // Chooses the chip `by` places on from the one at `index`, round from
    // one end to the other, and takes the keyboard there: the chips are a
    // group of choices, as a desktop's radio group.
    function stepChip(index, by) {
        const next = ChoiceSteps.stepped(chipRepeater.count, index, by,
                                         at => chipRepeater.itemAt(at).enabled)
        if (next < 0)
            return
        chipRepeater.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
        selectCategory(viewModel.chips[next].filter)
    }

    function selectCategory(filter) {
        categoryChanging = !reduceMotion
        categoryChangeEnd.restart()
        viewModel.selectCategory(filter)
    }

    Timer {
        id: categoryChangeEnd
        interval: 200
        onTriggered: tab.categoryChanging = false
    }

    Column {
        id: controls
        width: parent.width
        topPadding: 12
        spacing: 8
        visible: tab.viewModel.showsControls
        height: visible ? implicitHeight : 0

        Row {
            x: 24
            width: parent.width - 48
            spacing: 8
            AppDropdown {
                id: sizeMenu
                objectName: "sizeMenu"
                options: tab.viewModel.sizeTitles
                selection: tab.viewModel.sizeIndex
                triggerText: tab.viewModel.sizeLabel
                accessibleName: qsTr("Size filter")
                accessibleValue: tab.viewModel.sizeLabel
                onSelected: (index) => tab.viewModel.chooseSizeAt(index)
            }
            AppDropdown {
                objectName: "ageMenu"
                options: tab.viewModel.ageTitles
                selection: tab.viewModel.ageIndex
                triggerText: tab.viewModel.ageLabel
                accessibleName: qsTr("Last used filter")
                accessibleValue: tab.viewModel.ageLabel
                onSelected: (index) => tab.viewModel.chooseAgeAt(index)
            }
            Item { width: Math.max(12, parent.width - x - search.width - 16 - 2 * sizeMenu.width); height: 1 }
            CapsuleSearchField {
                id: search
                objectName: "largeFilesSearch"
                shell: tab.shell
                width: 220
                prompt: "Search"
                accessibleName: "Search files by name"
                query: tab.viewModel.searchQuery
                onQueryChanged: if (query !== tab.viewModel.searchQuery) tab.viewModel.searchQuery = query
            }
        }

        // The chips scroll sideways when they do not fit: by drag, wheel and
        // keyboard (the focused chip is brought into view, arrows choose from
        // chip to chip), and a fade with a chevron shows at each edge the row
        // continues past.
        Item {
            x: 24
            width: parent.width - 48
            height: 34

            Flickable {
                id: chipRow
                objectName: "categoryChips"
                anchors.fill: parent
                Accessible.role: Accessible.Grouping
                Accessible.name: qsTr("Category filter")
                contentWidth: chipLayout.implicitWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                FocusInView { view: chipRow; horizontal: true }
                // A mouse's wheel turns up and down: here either way scrolls
                // the row sideways.
                WheelHandler {
                    enabled: chipRow.interactive
                    onWheel: (event) => {
                        const delta = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y
                        const last = chipRow.originX + chipRow.contentWidth - chipRow.width
                        chipRow.contentX = Math.max(chipRow.originX, Math.min(last, chipRow.contentX - delta / 2))
                    }
                }
                Row {
                    id: chipLayout
                    y: 2
                    spacing: 4
                    // One chip per value, made once: new values (a choice, new
                    // counts) update them in place, so the chip that has the
                    // keyboard keeps it and every arrow lands on a chip.
                    Repeater {
                        id: chipRepeater
                        model: tab.viewModel.chips.length
                        delegate: FilterChip {
                            id: chip
                            required property int index
                            // The chips' values change before their number follows: a
                            // chip past their end reads as blank until it goes, as does
                            // every chip once the view has gone before them.
                            property chipValue blank
                            readonly property chipValue modelData: tab !== null && index < tab.viewModel.chips.length
                                                                   ? tab.viewModel.chips[index] : blank
                            readonly property string filter: modelData.filter
                            objectName: "chip_" + modelData.filter
                            style: "tab"
                            label: modelData.label
                            selected: modelData.selected
                            symbol: modelData.symbol
                            count: modelData.count
                            foregroundToken: modelData.foreground
                            countToken: modelData.countColor
                            backgroundToken: modelData.background
                            reduceMotion: tab.reduceMotion
                            // The view goes before its chips when the tab closes.
                            enabled: tab !== null && tab.viewModel.chipsEnabled
                            opacity: enabled ? 1 : 0.6
                            // Tab reaches the chosen chip (and the keyboard's, until it
                            // leaves); the arrows choose another.
                            activeFocusOnTab: modelData.selected || activeFocus
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.accessibleName
                            Accessible.checkable: true
                            Accessible.checked: modelData.selected
                            readonly property alias focusReason: chipPress.focusReason
                            Accessible.onPressAction: if (chip.enabled) tab.selectCategory(modelData.filter)
                            Accessible.onToggleAction: if (chip.enabled) tab.selectCategory(modelData.filter)
                            Keys.onSpacePressed: tab.selectCategory(modelData.filter)
                            Keys.onReturnPressed: tab.selectCategory(modelData.filter)
                            Keys.onPressed: (event) => {
                                const by = ChoiceSteps.arrowStep(event.key)
                                if (by !== 0) {
                                    tab.stepChip(index, by)
                                    event.accepted = true
                                }
                            }
                            FocusRing { shown: chipPress.ringShown; parentRadius: parent.height / 2; z: 10 }
                            ChoicePress {
                                id: chipPress
                                enabled: chip.enabled
                                onClicked: tab.selectCategory(chip.modelData.filter)
                            }
                        }
                    }
                    Row {
                        objectName: "duplicateStatus"
                        visible: tab.viewModel.isCheckingDuplicates
                        height: 30
                        spacing: 6
                        leftPadding: 4
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Checking for duplicates…"
                        BusyIndicator { width: 12; height: 12; anchors.verticalCenter: parent.verticalCenter; running: parent.visible }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Checking for duplicates…"
                            font: Theme.fonts.callout
                            color: Theme.colors.textTertiary
                        }
                    }
                }
            }

            ChipRowContinues {
                objectName: "chipsContinueBefore"
                anchors.left: parent.left
                leading: true
                shown: chipRow.contentX > chipRow.originX + 1
            }
            ChipRowContinues {
                objectName: "chipsContinueAfter"
                anchors.right: parent.right
                shown: chipRow.contentX + chipRow.width < chipRow.originX + chipRow.contentWidth - 1
            }
        }

        Item {
            width: parent.width
            height: selectAll.height + 20
            TriStateCheckbox {
                id: selectAll
                objectName: "selectAll"
                x: 24
                y: 8
                text: tab.viewModel.selectAll.title
                triState: tab.viewModel.selectAll.state
                enabled: tab.viewModel.selectAll.enabled
                Accessible.name: text
                onToggledByUser: tab.viewModel.toggleSelectAll()
                FocusRing { shown: selectAll.activeFocus; parentRadius: 3; z: 10 }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: selectAll.verticalCenter
                spacing: 8
                // Made only while files iCloud keeps are listed: a hidden
                // button would still be read to a screen reader.
                Repeater {
                    model: tab.viewModel.showsRemoveDownload ? 1 : 0
                    delegate: FocusRingButton {
                        id: removeDownloads
                        objectName: "removeDownloads"
                        // What the label shows and says, for the button's own text and name.
                        readonly property var labelParts: WindowControls.deleteActionLabel(
                            tab.viewModel.removeDownloadTitle, tab.viewModel.removeDownloadTitle,
                            tab.viewModel.removeDownloadCount, tab.viewModel.removeDownloadBytes)
                        text: labelParts.title + labelParts.suffix
                        Accessible.name: labelParts.spoken
                        enabled: tab.viewModel.removeDownloadEnabled
                        contentItem: AnimatedDeleteActionLabel {
                            inactiveTitle: tab.viewModel.removeDownloadTitle
                            activeTitle: tab.viewModel.removeDownloadTitle
                            selectedCount: tab.viewModel.removeDownloadCount
                            selectedBytes: tab.viewModel.removeDownloadBytes
                            systemImage: "icloud"
                            font: removeDownloads.font
                            color: removeDownloads.foregroundColor
                        }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Free the space on this Mac and keep the selected files in iCloud Drive")
                        onClicked: tab.viewModel.removeSelectedDownloads()
                    }
                }
                FocusRingButton {
                    objectName: "keepOneOfEach"
                    visible: tab.viewModel.showsKeepOneOfEach
                    // With no set to thin out it could do nothing.
                    enabled: tab.viewModel.keepOneOfEachEnabled
                    text: "Delete extra copies"
                    symbol: "trash"
                    ToolTip.visible: hovered
                    ToolTip.text: "Keep one copy of each set and review the rest before deleting"
                    onClicked: tab.viewModel.keepOneOfEach()
                }
                SortMenu {
                    objectName: "sortMenu"
                    options: tab.viewModel.sortOptions
                    current: tab.viewModel.sort
                    currentLabel: tab.viewModel.sortLabel
                    onChosen: (raw) => tab.viewModel.selectSort(raw)
                }
            }
        }
    }

    Item {
        id: listArea
        anchors.top: controls.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        LargeFileList {
            id: list
            objectName: "largeFileList"
            anchors.fill: parent
            visible: tab.viewModel.content === LargeFilesViewModel.Results
            clip: true
            model: tab.viewModel.rows
            spacing: 6
            // Rows line up with the chips and the sort menu above them.
            leftMargin: 24
            rightMargin: 24
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            ScrollBar.vertical: ScrollBar {}
            FocusInView { view: list }
            RowFocusHandOff { view: list; menu: rowMenu; screen: tab }
            summaryLines: tab.viewModel.summaryLines
            Connections {
                target: tab.viewModel
                function onListReplaced() { list.positionViewAtBeginning() }
            }

            // A duplicate set's header, or a file's row.
            delegate: DelegateChooser {
                role: "rowKind"
                DelegateChoice {
                    roleValue: "duplicateHeader"
                    Row {
                        id: setHeader
                        required property var model
                        objectName: "setHeader_" + model.rowId
                        width: list.width - 48
                        height: 30
                        spacing: 6
                        topPadding: 8
                        Accessible.role: Accessible.Heading
                        Accessible.name: model.title
                        SymbolIcon { symbol: "square.on.square"; size: 12; color: Theme.colors.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                        Text { textFormat: Text.PlainText; text: setHeader.model.title; font: Theme.fonts.metadataEmphasis; color: Theme.colors.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                DelegateChoice {
                    LargeFileRow {
                        id: fileRow
                        required property var model
                        width: list.width - 48
                        quickLook: tab.quickLook
                        objectName: "row_" + model.rowId
                        rowId: model.rowId
                        title: model.title
                        location: model.explanation
                        formattedSize: model.formattedSize
                        badges: model.badges
                        isSelected: model.isSelected
                        nested: model.rowKind === "nested"
                        symbol: model.symbol
                        lastUsed: model.extra.lastUsed || ""
                        accessibleName: model.extra.accessibleName || model.title
                        extensionLabel: model.extra.extension || ""
                        path: model.extra.path || ""
                        syncsWithICloud: model.extra.syncsWithICloud === true
                        canExcludeFolder: model.extra.canExcludeFolder === true
                        menuActive: tab.menuRowId === rowId
                        onToggleRequested: (id) => tab.viewModel.toggleRow(id)
                        onRevealRequested: (id) => tab.viewModel.reveal(id)
                        onCopyPathRequested: (id) => tab.viewModel.copyPath(id)
                        onExcludeRequested: (id) => tab.viewModel.excludeFromScans(id)
                        onExcludeFolderRequested: (id) => tab.viewModel.excludeFolderFromScans(id)
                        onMenuRequested: (id, mx, my) => tab.openMenu(id, fileRow.title, fileRow, mx, my)
                    }
                }
            }

            // Rows and sets arrive growing out of a slight shrink and leave the
            // same way; with Reduce Motion they only fade, and the list's own
            // moves (0.22 s) are dropped. A category change paces all three.
            add: ScanRowInsertion {
                reduceMotion: tab.reduceMotion
                duration: tab.categoryChanging ? 150 : 300
                easingType: tab.categoryChanging ? Easing.InOutQuad : Easing.OutCubic
            }
            remove: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; to: 0; duration: tab.categoryChanging || tab.reduceMotion ? 150 : 220; easing.type: Easing.InOutQuad }
                    NumberAnimation { property: "scale"; to: tab.reduceMotion ? 1 : 0.985; duration: tab.reduceMotion ? 0 : tab.categoryChanging ? 150 : 220; easing.type: Easing.InOutQuad }
                }
            }
            displaced: Transition {
                NumberAnimation { properties: "x,y"; duration: tab.reduceMotion ? 0 : tab.categoryChanging ? 150 : 220; easing.type: Easing.InOutQuad }
            }
        }

        LargeFilesLastScanGlass {
            objectName: "lastScanBanner"
            anchors.fill: parent
            // The recorded figure comes and goes with a 0.3 s ease-out fade
            // (at once with Reduce Motion).
            opacity: tab.viewModel.content === LargeFilesViewModel.LastScan ? 1 : 0
            visible: opacity > 0
            figure: tab.viewModel.lastScan
            reduceMotion: tab.reduceMotion
        }

        Column {
            objectName: "emptyFilterState"
            anchors.centerIn: parent
            width: parent.width - 48
            visible: tab.viewModel.content === LargeFilesViewModel.EmptyFilter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Nothing here."
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "emptyFilterDetail"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tab.viewModel.emptyFilterDetail
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
                maximumLineCount: 2
                elide: Text.ElideMiddle
                wrapMode: Text.WordWrap
            }
            FocusRingButton {
                objectName: "clearSearch"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tab.viewModel.hasActiveQuery
                text: "Clear Search"
                size: "small"
                onClicked: tab.viewModel.clearSearch()
            }
        }

        Flickable {
            objectName: "emptyState"
            anchors.fill: parent
            visible: tab.viewModel.content === LargeFilesViewModel.Empty
            contentHeight: Math.max(height, emptyColumn.implicitHeight + 48)
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: emptyColumn
                width: parent.width
                y: Math.max(24, (parent.height - implicitHeight) / 2)
                spacing: 16
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        symbol: tab.viewModel.emptyState.symbol || "tray.full"
                        size: 38
                        color: tab.viewModel.emptyState.caution ? Theme.colors.statusCheckText : Theme.colors.textSecondary
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "emptyTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.viewModel.emptyState.title
                        font.family: Theme.fonts.sectionTitle.family
                        font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: text !== ""
                        text: tab.viewModel.emptyState.hint
                        font: Theme.fonts.body
                        color: Theme.colors.textSecondary
                    }
                    FocusRingButton {
                        objectName: "tryLowerThreshold"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: text !== ""
                        text: tab.viewModel.emptyState.lowerThreshold
                        size: "small"
                        onClicked: tab.viewModel.tryLowerThreshold()
                    }
                }
                LargeFileScanSummaryCard {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(540, parent.width - 48)
                    lines: tab.viewModel.summaryLines
                }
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
}
