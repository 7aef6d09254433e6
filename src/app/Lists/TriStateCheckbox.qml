import QtQuick
import QtQuick.Controls
import Glimbrook

// A check box with a mixed state that shows the state it is given; a click,
// Space or a screen reader's toggle only reports, the owner decides the next
// state.
CheckBox {
    id: box
    // "none", "mixed", "all"
    property string triState: "none"
    signal toggledByUser()

    tristate: true
    // What a screen reader says is the state the owner gave, once the box
    // shows it (not one a click passes through on its way): partly checked
    // is "indeterminate" alone, as a reader that sees "checked" says that
    // first. The toolkit passes neither on for a box with three states.
    Accessible.checked: held.state === Qt.Checked
    Accessible.checkStateMixed: held.state === Qt.PartiallyChecked
    HeldCheckState {
        id: held
        control: box
        state: box.triState === "all" ? Qt.Checked : box.triState === "mixed" ? Qt.PartiallyChecked : Qt.Unchecked
        onRequested: box.toggledByUser()
    }
    font: Theme.fonts.body
    opacity: enabled ? 1 : 0.45

    indicator: Rectangle {
        implicitWidth: 16
        implicitHeight: 16
        x: box.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: box.checkState === Qt.Unchecked ? Theme.colors.surfaceRaised : Theme.colors.actionPrimary
        border.width: box.checkState === Qt.Unchecked ? 1 : 0
        border.color: Theme.colors.borderStrong
        SymbolIcon {
            anchors.centerIn: parent
            visible: box.checkState === Qt.Checked
            symbol: "checkmark"
            size: 13
            color: Theme.colors.onActionPrimary
        }
        FocusRing { shown: box.visualFocus; parentRadius: 4 }
        Rectangle {
            anchors.centerIn: parent
            visible: box.checkState === Qt.PartiallyChecked
            width: 8
            height: 2
            radius: 1
            color: Theme.colors.onActionPrimary
        }
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: box.text
        font: box.font
        color: Theme.colors.textPrimary
        leftPadding: box.indicator.width + 8
        verticalAlignment: Text.AlignVCenter
    }
}
