pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Glimbrook

// The sheet between a selection and a manual clean: every candidate grouped
// by safety, the size line, Cancel and the confirm button. Its layout turns
// to the elevated-risk one when a candidate is "Not Sure".
Popup {
    id: sheet
    objectName: "deletionSheet"
    // A DeletionSheetViewModel.
    required property DeletionSheetViewModel viewModel

    modal: true
    // Keys reach the sheet while it is up: Escape cancels, Return confirms.
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: viewModel.shown
    anchors.centerIn: Overlay.overlay
    width: 580
    height: Math.max(viewModel.minimumHeight, Math.min(720, layout.implicitHeight + 48))
    padding: 24
    onClosed: if (viewModel.shown) viewModel.cancel()
    // It opens on its default action, the confirm button, its ring shown as
    // where Tab put the focus.
    onOpened: confirm.forceActiveFocus(Qt.TabFocusReason)

    // Screen readers hear the pop-up itself as a dialog: it has the sheet's
    // name, and its message and total as what it says on opening.
    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "Accessible.name"
        value: sheet.viewModel.title
    }
    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "Accessible.description"
        value: SpokenLines.joined([sheet.viewModel.message, sheet.viewModel.sizeLine])
    }

    background: Rectangle {
        radius: 16
        color: Theme.colors.surfaceBase
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }

    Column {
        id: layout
        anchors.fill: parent
        spacing: 16

        Row {
            width: parent.width
            spacing: 12
            SymbolIcon {
                visible: sheet.viewModel.elevated
                symbol: "questionmark.circle.fill"
                size: 26
                color: Theme.colors.statusCheckText
            }
            Column {
                width: parent.width - (sheet.viewModel.elevated ? 38 : 0)
                spacing: sheet.viewModel.elevated ? 4 : 8
                Text {
                    textFormat: Text.PlainText
                    objectName: "sheetTitle"
                    text: sheet.viewModel.title
                    font: Theme.fonts.pageTitle
                    color: Theme.colors.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "sheetMessage"
                    width: parent.width
                    text: sheet.viewModel.message
                    // A line Orca says with the dialog's name as the focus
                    // enters it, before the groups' headings.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.fonts.callout
                    color: Theme.colors.textSecondary
                    wrapMode: Text.WordWrap
                }
            }
        }

        ListView {
            id: list
            objectName: "sheetList"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: list }
            // Tab walks the candidates one by one, the list scrolling to each.
            FocusInView { view: list }
            width: parent.width
            height: parent.height - y - footer.height - 16
            clip: true
            spacing: 12
            model: sheet.viewModel.rows
            Accessible.role: Accessible.List
            Accessible.name: sheet.viewModel.title
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // A row by its kind: a group's header, a note, a line of text or a
            // candidate's card.
            delegate: DelegateChooser {
                role: "kind"
                DelegateChoice {
                    roleValue: "header"
                    delegate: Text {
                        textFormat: Text.PlainText
                        required property var modelData
                        width: list.width
                        topPadding: 8
                        text: modelData.text
                        font.family: Theme.fonts.metadataEmphasis.family
                        font.pixelSize: Theme.fonts.metadataEmphasis.pixelSize
                        font.weight: Font.Medium
                        font.capitalization: Font.AllUppercase
                        color: Theme.colors.textTertiary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                DelegateChoice {
                    roleValue: "note"
                    delegate: Row {
                        id: noteRow
                        required property var modelData
                        width: list.width
                        spacing: 8
                        SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 11; color: Theme.colors.statusCheckText }
                        Text {
                            textFormat: Text.PlainText
                            width: list.width - 24
                            text: noteRow.modelData.text
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.fonts.metadata
                            color: Theme.colors.textSecondary
                            wrapMode: Text.WordWrap
                        }
                    }
                }
                DelegateChoice {
                    roleValue: "text"
                    delegate: Text {
                        textFormat: Text.PlainText
                        required property var modelData
                        width: list.width
                        text: modelData.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                DelegateChoice {
                    delegate: Rectangle {
                        id: card
                        required property var modelData
                        width: list.width
                        height: cardColumn.implicitHeight + 24
                        radius: 14
                        color: Theme.colors.surfaceCard
                        border.width: 1
                        border.color: Theme.colors.borderSubtle
                        // Screen readers hear each item as a line of the list,
                        // which Tab reaches one by one.
                        objectName: "sheetItem"
                        activeFocusOnTab: true
                        Accessible.role: Accessible.ListItem
                        Accessible.name: [card.modelData.text, card.modelData.location,
                                          card.modelData.command, card.modelData.size,
                                          card.modelData.levelText]
                                         .filter((part) => part !== undefined && part !== "").join(", ")
                        Accessible.description: card.modelData.explanation || ""
                        FocusRing { shown: card.activeFocus; parentRadius: card.radius; z: 10 }
                        Column {
                            id: cardColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            Row {
                                width: parent.width
                                spacing: 12
                                Column {
                                    width: parent.width - 112
                                    spacing: 2
                                    Text { textFormat: Text.PlainText; width: parent.width; text: card.modelData.text; font: Theme.fonts.rowTitle; color: Theme.colors.textPrimary; elide: Text.ElideMiddle }
                                    Text { textFormat: Text.PlainText; width: parent.width; text: card.modelData.location; font: Theme.fonts.metadata; color: Theme.colors.textSecondary; elide: Text.ElideMiddle }
                                    Text { textFormat: Text.PlainText; width: parent.width; visible: card.modelData.command !== ""; text: card.modelData.command; font: Theme.fonts.metadata; color: Theme.colors.textTertiary; elide: Text.ElideMiddle }
                                }
                                Column {
                                    width: 100
                                    spacing: 4
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: card.modelData.size; font: Theme.numbersFont("metadataEmphasis"); color: Theme.colors.textSecondary }
                                    AppBadge { anchors.right: parent.right; text: card.modelData.levelText; tone: card.modelData.levelTone }
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: card.modelData.explanation !== ""
                                width: parent.width
                                text: card.modelData.explanation
                                font: Theme.fonts.metadata
                                color: Theme.colors.textSecondary
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                }
            }
        }

        Row {
            id: footer
            width: parent.width
            spacing: 12
            Text {
                textFormat: Text.PlainText
                objectName: "sheetSizeLine"
                width: parent.width - cancel.width - confirm.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.viewModel.sizeLine
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.numbersFont("metadataEmphasis")
                color: Theme.colors.textSecondary
            }
            VorloButton {
                id: cancel
                objectName: "sheetCancel"
                text: "Cancel"
                role: "secondary"
                onClicked: sheet.viewModel.cancel()
            }
            VorloButton {
                id: confirm
                objectName: "sheetConfirm"
                text: sheet.viewModel.confirmTitle
                role: "destructive"
                enabled: sheet.viewModel.itemCount > 0
                onClicked: sheet.viewModel.confirm()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.viewModel.itemCount > 0
        onActivated: sheet.viewModel.confirm()
    }
}
