import QtQuick

// The hairline between rows of an inset card, inset left and right.
Item {
    property real horizontalInset: 16

    implicitHeight: 0.5
    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: parent.horizontalInset
        anchors.rightMargin: parent.horizontalInset
        color: Theme.colors.borderSubtle
    }
}
