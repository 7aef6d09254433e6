pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The review of a command-line tool removal over a scrim, following the
// store's plan: it asks, shows each tool's progress and outcome while the
// removal runs, then sums it up. While the removal is checked or runs, the
// sheet cannot be closed.
Item {
    id: sheet
    objectName: "toolReviewSheet"
    required property CommandLineToolReviewSheetViewModel viewModel
    readonly property var footer: viewModel.footer

    Keys.onEscapePressed: if (footer.escapeCancels) viewModel.close()
    Keys.onReturnPressed: if (footer.returnActs) viewModel.confirm()
    Keys.onEnterPressed: if (footer.returnActs) viewModel.confirm()
    // The sheet opens on its action (confirm, or Done once finished), which
    // Return presses, or on its first control while the action waits.
    Component.onCompleted: {
        forceActiveFocus()
        if (actionButton.enabled)
            actionButton.forceActiveFocus(Qt.TabFocusReason)
        else
            wrapFocus()
    }

    // Tab stays inside the sheet: past its last control it comes back to
    // the first.
    function wrapFocus() {
        const first = sheet.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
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
        height: Math.min(Math.max(520, parent.height * 0.75), parent.height - 40)
        radius: 14
        color: Theme.colors.surfaceBase
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.viewModel.title
        MouseArea { anchors.fill: parent }

        Column {
            id: header
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: "toolReviewTitle"
                width: parent.width
                text: sheet.viewModel.title
                wrapMode: Text.Wrap
                font: Theme.fonts.pageTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "toolReviewIntro"
                width: parent.width
                text: sheet.viewModel.intro
                wrapMode: Text.Wrap
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }

        ListView {
            id: list
            objectName: "toolReviewList"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: list }
            x: 24
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.bottom: refusalNote.visible ? refusalNote.top : footerRow.top
            anchors.bottomMargin: 16
            width: parent.width - 48
            clip: true
            spacing: 12
            topMargin: 2
            bottomMargin: 2
            model: sheet.viewModel.entries
            ScrollBar.vertical: ScrollBar {}
            // A group's title, or a tool's card.
            delegate: Column {
                id: entry
                required property var modelData
                width: list.width
                Repeater {
                    model: entry.modelData.kind === "group" ? 1 : 0
                    delegate: Item {
                        width: entry.width
                        implicitHeight: groupText.implicitHeight + (entry.modelData.hasSpaceAbove ? 8 : 0)
                        Text {
                            id: groupText
                            textFormat: Text.PlainText
                            y: entry.modelData.hasSpaceAbove ? 8 : 0
                            leftPadding: 4
                            rightPadding: 4
                            text: entry.modelData.title
                            font: Theme.fonts.headline
                            color: Theme.colors.textPrimary
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }
                }
                Repeater {
                    model: entry.modelData.kind === "group" ? 0 : 1
                    delegate: CommandLineToolReviewCard {
                        width: entry.width
                        objectName: "toolReviewCard_" + entry.modelData.id
                        values: entry.modelData
                        onCopyRequested: (id) => sheet.viewModel.copyCommand(id)
                    }
                }
            }
        }

        // Why the removal was refused; nothing was touched.
        Rectangle {
            id: refusalNote
            objectName: "toolReviewRefusal"
            x: 24
            width: parent.width - 48
            anchors.bottom: footerRow.top
            anchors.bottomMargin: 16
            visible: sheet.viewModel.refusal !== ""
            height: visible ? refusalRow.implicitHeight + 24 : 0
            radius: 8
            color: Theme.colors.statusDangerFill
            Accessible.role: Accessible.StaticText
            Accessible.name: sheet.viewModel.refusal
            Row {
                id: refusalRow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                SymbolIcon {
                    symbol: "exclamationmark.triangle.fill"
                    size: 14
                    color: Theme.colors.statusDangerText
                    Accessible.ignored: true
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width - 22
                    text: sheet.viewModel.refusal
                    wrapMode: Text.Wrap
                    font: Theme.fonts.callout
                    color: Theme.colors.textPrimary
                }
            }
        }

        Item {
            id: footerRow
            x: 24
            width: parent.width - 48
            height: 30
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            Text {
                textFormat: Text.PlainText
                objectName: "toolReviewFooterText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - buttons.width - 12
                elide: Text.ElideRight
                text: sheet.footer.text || ""
                font: sheet.footer.textIsFigure ? Theme.numbersFont("metadataEmphasis") : Theme.fonts.metadataEmphasis
                color: Theme.colors.textSecondary
            }
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 12
                VorloButton {
                    objectName: "toolReviewCancel"
                    visible: sheet.footer.showsCancel === true
                    role: "secondary"
                    text: visible ? sheet.footer.cancel.title : ""
                    enabled: visible && sheet.footer.cancel.enabled
                    onClicked: sheet.viewModel.close()
                    Keys.onTabPressed: (event) => {
                        if (sheet.footer.action && sheet.footer.action.enabled)
                            event.accepted = false
                        else
                            sheet.wrapFocus()
                    }
                }
                CleaningButton {
                    id: actionButton
                    objectName: "toolReviewAction"
                    role: sheet.footer.action ? sheet.footer.action.role : "primary"
                    text: sheet.footer.action ? sheet.footer.action.title : ""
                    isCleaning: sheet.footer.action !== undefined && sheet.footer.action.showsActivity === true
                    enabled: sheet.footer.action !== undefined && sheet.footer.action.enabled
                    onClicked: sheet.viewModel.confirm()
                    Keys.onTabPressed: sheet.wrapFocus()
                }
            }
        }
    }
}
