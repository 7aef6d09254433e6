pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// Keeping one copy of each duplicate set: every set with its copies, the
// copy kept marked; a click (or Space on a focused copy) keeps that one. The
// copies of a set are a desktop's radio group: a click hands the keyboard to
// the copy, and the arrows keep the copy before or after the focused one,
// round from one end to the other, the keyboard with them.
LargeFileSheetFrame {
    id: sheet
    objectName: "duplicateCleanupSheet"
    property var sheetData: ({})
    signal keepChosen(string setId, string copyId)
    title: sheetData.title || ""
    message: sheetData.message || ""
    footerText: sheetData.summary || ""
    confirmTitle: sheetData.confirmTitle || ""

    Column {
        anchors.fill: parent
        spacing: 12
        ListView {
            id: sets
            objectName: "duplicateSets"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: sets }
            width: parent.width
            height: parent.height - (iCloud.visible ? iCloud.height + 12 : 0)
            clip: true
            spacing: 12
            model: sheet.sheetData.sets || []
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Rectangle {
                id: setCard
                required property var modelData
                width: sets.width
                height: setColumn.implicitHeight
                radius: 14
                color: Theme.colors.surfaceCard
                border.width: 1
                border.color: Theme.colors.borderSubtle
                Column {
                    id: setColumn
                    width: parent.width
                    Item {
                        width: parent.width
                        height: 44
                        Text {
                            textFormat: Text.PlainText
                            x: 12
                            width: parent.width - sizeLabel.width - 36
                            anchors.verticalCenter: parent.verticalCenter
                            text: setCard.modelData.title
                            font: Theme.fonts.rowTitle
                            color: Theme.colors.textPrimary
                            elide: Text.ElideMiddle
                        }
                        Text {
                            id: sizeLabel
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: setCard.modelData.size
                            font: Theme.numbersFont("metadata")
                            color: Theme.colors.textSecondary
                        }
                    }
                    Repeater {
                        id: copyRepeater
                        model: setCard.modelData.copies
                        // Keeps the copy `by` places on from the one at `index`.
                        function step(index, by) {
                            const next = ChoiceSteps.stepped(copyRepeater.count, index, by, at => true)
                            if (next < 0)
                                return
                            copyRepeater.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
                            sheet.keepChosen(setCard.modelData.id, setCard.modelData.copies[next].id)
                        }
                        delegate: Item {
                            id: copyRow
                            required property var modelData
                            required property int index
                            // How it took the keyboard, for the copy made anew in its place.
                            readonly property alias focusReason: copyPress.focusReason
                            objectName: "copy_" + modelData.id
                            width: setColumn.width
                            height: 40
                            activeFocusOnTab: true
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.label + (modelData.syncs ? qsTr(", syncs with iCloud") : "")
                            Accessible.description: modelData.keeper ? "Keeping" : "Moving to Trash"
                            Accessible.checked: modelData.keeper
                            Keys.onSpacePressed: sheet.keepChosen(setCard.modelData.id, modelData.id)
                            Keys.onPressed: (event) => {
                                const by = ChoiceSteps.arrowStep(event.key)
                                if (by !== 0) {
                                    copyRepeater.step(index, by)
                                    event.accepted = true
                                }
                            }
                            Accessible.onToggleAction: sheet.keepChosen(setCard.modelData.id, modelData.id)
                            Accessible.onPressAction: sheet.keepChosen(setCard.modelData.id, modelData.id)
                            Rectangle {
                                width: parent.width
                                height: 0.5
                                color: Theme.colors.borderSubtle
                            }
                            SymbolIcon {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: copyRow.modelData.keeper ? "largecircle.fill.circle" : "circle"
                                size: 14
                                color: copyRow.modelData.keeper ? Theme.colors.actionPrimary : Theme.colors.textTertiary
                            }
                            Text {
                                textFormat: Text.PlainText
                                x: 36
                                width: parent.width - 36 - tag.width - 36
                                anchors.verticalCenter: parent.verticalCenter
                                text: copyRow.modelData.folder
                                font: Theme.fonts.metadata
                                color: copyRow.modelData.keeper ? Theme.colors.textPrimary : Theme.colors.textSecondary
                                elide: Text.ElideMiddle
                            }
                            Rectangle {
                                id: tag
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: tagText.implicitWidth + 16
                                height: tagText.implicitHeight + 4
                                radius: height / 2
                                color: copyRow.modelData.keeper ? Theme.colors.statusSafeFill : Theme.colors.statusDangerFill
                                Text {
                                    id: tagText
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: copyRow.modelData.keeper ? "Keep" : "Trash"
                                    font: Theme.fonts.metadataEmphasis
                                    color: copyRow.modelData.keeper ? Theme.colors.statusSafeText : Theme.colors.statusDangerText
                                }
                            }
                            ChoicePress {
                                id: copyPress
                                onClicked: sheet.keepChosen(setCard.modelData.id, copyRow.modelData.id)
                            }
                            FocusRing { shown: copyPress.ringShown; parentRadius: 5; anchors.margins: 1; z: 10 }
                        }
                    }
                }
            }
        }
        LargeFileCautionNote {
            id: iCloud
            lines: sheet.sheetData.iCloudWarning ? [sheet.sheetData.iCloudWarning] : []
        }
    }
}
