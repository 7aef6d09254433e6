import QtQuick
import Glimbrook

// The check box of a row that shows its selection and leaves clicks to the
// row (hidden from accessibility: the row says whether it is selected).
Rectangle {
    property bool checked: false
    width: 16
    height: 16
    radius: 4
    color: checked ? Theme.colors.actionPrimary : Theme.colors.surfaceRaised
    border.width: checked ? 0 : 1.5
    border.color: Theme.colors.borderStrong
    Accessible.ignored: true
    SymbolIcon {
        anchors.centerIn: parent
        visible: parent.checked
        symbol: "checkmark"
        size: 11
        color: Theme.colors.onActionPrimary
    }
}
