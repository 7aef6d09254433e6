import QtQuick

// The ring around a control that has keyboard focus: drawn just outside its
// parent, in the action colour.
Rectangle {
    objectName: "focusRing"
    property bool shown: false
    property real parentRadius: 0
    anchors.fill: parent
    anchors.margins: -3
    radius: parentRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.actionPrimary
    visible: shown
    Accessible.ignored: true
}
