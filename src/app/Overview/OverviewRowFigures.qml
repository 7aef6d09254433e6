import QtQuick
import Glimbrook

// The share and size at the end of an Overview row.
Row {
    property string share
    property string size
    property color sizeColor: Theme.colors.textPrimary
    spacing: 12
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.share
        font: Theme.numbersFont("metadata")
        color: Theme.colors.textTertiary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(64, implicitWidth)
        horizontalAlignment: Text.AlignRight
        text: parent.size
        font: Theme.numbersFont("sectionTitle")
        color: parent.sizeColor
    }
}
