pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The summary of a clean the user did not watch: what went to the Trash, what
// was removed directly, what failed or was skipped, and whether it could not
// be recorded. A screen reader hears it as a dialog named by its title that
// says its lines as the focus enters it; it opens on "Done" each time it is
// shown (`takeFocus()`), and Return or Escape closes it.
Item {
    id: sheet
    objectName: "cleanupReceiptSheet"
    // {title, movedBytesLine, movedCountLine, removedDirectlyLine, failedLine, skippedLine,
    //  unrecordedLine, description}
    property var receipt: ({})
    readonly property bool reduceMotion: WindowControls.reduceMotion
    property bool appeared: false

    signal closed()
    function close() { closed() }
    // Puts the focus on "Done", which Return presses, its ring shown.
    function takeFocus() {
        card.forceActiveFocus()
        doneButton.forceActiveFocus(Qt.TabFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        // Takes the hover of what the receipt covers, so no tool tip of it stays.
        MouseArea { anchors.fill: parent; hoverEnabled: true; onClicked: sheet.close() }
    }
    Rectangle {
        id: card
        objectName: "receiptCard"
        anchors.centerIn: parent
        width: Math.max(340, column.implicitWidth + 56)
        height: column.implicitHeight + 56
        radius: 14
        color: Theme.colors.surfaceCard
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.receipt.title || ""
        Accessible.description: sheet.receipt.description || ""
        focus: true
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()
        Keys.onEscapePressed: sheet.close()
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 14
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.circle.fill"
                size: 52
                font.weight: Font.DemiBold
                color: Theme.colors.statusSafeText
                scale: sheet.appeared || sheet.reduceMotion ? 1 : 0.55
                opacity: sheet.appeared || sheet.reduceMotion ? 1 : 0
                Behavior on scale {
                    enabled: !sheet.reduceMotion
                    NumberAnimation { duration: 620; easing.type: Easing.OutBack; easing.overshoot: 2.2 }
                }
                Behavior on opacity {
                    enabled: !sheet.reduceMotion
                    NumberAnimation { duration: 420 }
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: sheet.receipt.title || ""
                font.family: Theme.fonts.title.family
                font.pixelSize: Theme.fonts.title.pixelSize
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            Repeater {
                model: [
                    { key: "movedBytesLine", font: Theme.fonts.pageTitle, secondary: false },
                    { key: "movedCountLine", font: Theme.fonts.body, secondary: false },
                    { key: "removedDirectlyLine", font: Theme.fonts.body, secondary: false },
                    { key: "failedLine", font: Theme.fonts.body, secondary: true },
                    { key: "skippedLine", font: Theme.fonts.body, secondary: true },
                    { key: "unrecordedLine", font: Theme.fonts.body, secondary: true }
                ]
                delegate: Text {
                    textFormat: Text.PlainText
                    required property var modelData
                    objectName: "receipt_" + modelData.key
                    // Centred through the column's id: a line the list lets go
                    // of has no parent while it goes.
                    x: (column.width - width) / 2
                    visible: text !== ""
                    // A long line (a reason naming a file) wraps.
                    width: Math.min(implicitWidth, 420)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.receipt[modelData.key] || ""
                    font: modelData.font
                    color: modelData.secondary ? Theme.colors.textSecondary : Theme.colors.textPrimary
                }
            }
            VorloButton {
                id: doneButton
                objectName: "receiptDone"
                anchors.horizontalCenter: parent.horizontalCenter
                role: "primary"
                text: qsTr("Done")
                onClicked: sheet.close()
            }
        }
    }
    Component.onCompleted: {
        takeFocus()
        appeared = true
    }
}
