pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The review of an uninstall over a scrim: each app with its bundle and
// leftovers to tick or untick, the warnings of suites left in part, and the
// choice between Homebrew's own removal and the Trash. Escape cancels;
// Return confirms.
Item {
    id: sheet
    objectName: "uninstallReviewSheet"
    required property UninstallReviewSheetViewModel viewModel

    Keys.onEscapePressed: viewModel.cancel()
    Keys.onReturnPressed: if (viewModel.canConfirm) viewModel.confirm(true)
    // The sheet opens on its confirm button, which Return presses, or on its
    // first control while nothing can be confirmed. It decides once the plan
    // has reached it: the store's change may reach the window, which makes
    // the sheet, before it reaches the sheet's own model.
    property bool openingFocusPlaced: false
    function placeOpeningFocus() {
        if (openingFocusPlaced || !viewModel.hasPlan)
            return
        openingFocusPlaced = true
        if (confirmButton.enabled) {
            confirmButton.forceActiveFocus(Qt.TabFocusReason)
        } else {
            const first = sheet.nextItemInFocusChain(true)
            if (first)
                first.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    Component.onCompleted: {
        forceActiveFocus()
        placeOpeningFocus()
    }
    // On the next turn of the event loop, once the rows and buttons the
    // plan brings are made.
    Timer {
        id: placeLater
        interval: 0
        onTriggered: sheet.placeOpeningFocus()
    }
    Connections {
        target: sheet.viewModel
        function onChanged() {
            if (!sheet.openingFocusPlaced)
                placeLater.restart()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(Math.max(600, parent.width * 0.6), parent.width - 40)
        height: Math.min(Math.max(540, parent.height * 0.75), parent.height - 40)
        radius: 14
        color: Theme.colors.fileCleanupSurface
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.viewModel.title
        // What a screen reader says as the focus enters: the intro, the
        // suites' warnings and the size line.
        Accessible.description: SpokenLines.joined([sheet.viewModel.intro, sheet.viewModel.warnings,
                                                    sizeLine.visible ? sizeLine.text : ""])
        MouseArea { anchors.fill: parent }

        Column {
            id: header
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: "reviewTitle"
                width: parent.width
                text: sheet.viewModel.title
                elide: Text.ElideRight
                font: Theme.fonts.pageTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "reviewIntro"
                width: parent.width
                text: sheet.viewModel.intro
                wrapMode: Text.Wrap
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: sheet.viewModel.warnings
                delegate: Rectangle {
                    id: warning
                    required property var modelData
                    width: header.width
                    height: warningRow.implicitHeight + 24
                    radius: 8
                    color: Theme.colors.statusCheckFill
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.text
                    Row {
                        id: warningRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        SymbolIcon {
                            symbol: "exclamationmark.triangle.fill"
                            size: 13
                            color: Theme.colors.statusCheckText
                            Accessible.ignored: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width - 21 - openButton.width - 8
                            text: warning.modelData.text
                            wrapMode: Text.Wrap
                            font: Theme.fonts.callout
                            color: Theme.colors.textPrimary
                        }
                        VorloButton {
                            id: openButton
                            role: "secondary"
                            size: "small"
                            text: warning.modelData.buttonTitle
                            onClicked: sheet.viewModel.openUninstaller(warning.modelData.path)
                        }
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "reviewList"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: list }
            x: 24
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.bottom: footer.top
            anchors.bottomMargin: 16
            width: parent.width - 48
            clip: true
            spacing: 16
            model: sheet.viewModel.apps
            ScrollBar.vertical: ScrollBar {}
            delegate: Column {
                id: section
                required property var modelData
                required property int index
                width: list.width
                spacing: 6
                Item {
                    width: parent.width
                    height: 28
                    Row {
                        x: 12
                        height: parent.height
                        spacing: 12
                        TriStateCheckbox {
                            objectName: "reviewHeader_" + section.index
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 0
                            triState: section.modelData.header
                            Accessible.name: section.modelData.selectLabel
                            onToggledByUser: sheet.viewModel.toggleAllFromHeader(section.index)
                            FocusRing { shown: parent.activeFocus; parentRadius: 4 }
                        }
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            bundlePath: section.modelData.bundlePath
                            side: 24
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: section.modelData.name
                            font: Theme.fonts.rowTitle
                            color: Theme.colors.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            visible: section.modelData.isCask
                            text: "Installed by Homebrew"
                            font: Theme.fonts.metadata
                            color: Theme.colors.textSecondary
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            visible: section.modelData.quitsFirst
                            text: "will be quit first"
                            font: Theme.fonts.metadata
                            color: Theme.colors.statusCheckText
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: section.modelData.size
                        font: Theme.numbersFont("metadataEmphasis")
                        color: Theme.colors.textSecondary
                    }
                }
                Repeater {
                    model: section.modelData.items
                    delegate: UninstallItemRow {
                        id: itemRow
                        required property var modelData
                        objectName: "reviewItem_" + modelData.id
                        width: section.width
                        // A click or Space ticks the sheet's copy; an item
                        // another app keeps cannot be ticked.
                        values: Object.assign({}, modelData, { togglesOnRowTap: !modelData.isDisabled })
                        onToggleRequested: (id) => sheet.viewModel.setItemSelected(section.index, id, !itemRow.modelData.isSelected)
                        menuActive: itemMenu.visible && itemMenu.rowId === modelData.id
                        offersFinderActions: true
                        onShowInFinderRequested: (path) => sheet.viewModel.showInFinder(path)
                        onCopyPathRequested: (path) => sheet.viewModel.copyPath(path)
                        onMenuRequested: (item, mx, my) => sheet.openItemMenu(modelData.id, itemRow.modelData.title, item, mx, my)
                    }
                }
            }
        }

        Item {
            id: footer
            x: 24
            width: parent.width - 48
            height: 30
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            Text {
                id: sizeLine
                textFormat: Text.PlainText
                objectName: "reviewSizeLine"
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.viewModel.secondaryTitle === ""
                text: sheet.viewModel.sizeLine
                font: Theme.numbersFont("metadata")
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                spacing: 12
                VorloButton {
                    objectName: "reviewCancel"
                    role: "secondary"
                    text: "Cancel"
                    onClicked: sheet.viewModel.cancel()
                }
                VorloButton {
                    objectName: "reviewMoveAll"
                    visible: sheet.viewModel.secondaryTitle !== ""
                    role: "secondary"
                    text: sheet.viewModel.secondaryTitle
                    enabled: sheet.viewModel.canConfirm
                    onClicked: sheet.viewModel.confirm(false)
                }
                VorloButton {
                    id: confirmButton
                    objectName: "reviewConfirm"
                    role: "destructive"
                    text: sheet.viewModel.primaryTitle
                    enabled: sheet.viewModel.canConfirm
                    onClicked: sheet.viewModel.confirm(true)
                }
            }
        }
    }

    // The file manager's menu of the item whose row was right-clicked.
    ScanRowContextMenu {
        id: itemMenu
        objectName: "reviewItemMenu"
        property string rowId: ""
        onChosen: (path) => sheet.viewModel.triggerMenuEntry(path)
        onClosed: rowId = ""
    }
    function openItemMenu(id, name, item, mx, my) {
        const entries = viewModel.menuEntries(id)
        if (entries.length === 0)
            return
        itemMenu.rowId = id
        itemMenu.entries = entries
        itemMenu.openFor(name, item, mx, my)
    }
}
