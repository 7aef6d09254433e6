import QtQuick

// The visible ring around a control that has keyboard focus.
Rectangle {
    property Item target
    property real ringRadius: height / 2
    anchors.fill: parent
    anchors.margins: -3
    radius: ringRadius
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.actionPrimary
    visible: target !== null && target.activeFocus
    z: 10
}
