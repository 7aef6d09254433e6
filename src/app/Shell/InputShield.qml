import QtQuick

// Takes every click, hover and turn of the wheel over the item it fills while
// it is enabled, so what lies below takes no pointer input then. It stands in
// for disabling that item: a disabled subtree tells a screen reader of every
// item in it as it goes, and again as it comes back. It lies over the other
// children of its parent.
MouseArea {
    anchors.fill: parent
    z: 1000
    hoverEnabled: true
    acceptedButtons: Qt.AllButtons
    onWheel: (wheel) => { wheel.accepted = true }
}
