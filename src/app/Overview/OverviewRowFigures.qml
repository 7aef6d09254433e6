import QtQuick
import Glimbrook

// The share and size at the end of an Overview row; a caption under the size
// says which figure it is where the row quotes another.
Row {
    id: figures
    property string share
    property string size
    property string caption
    property color sizeColor: Theme.colors.textPrimary
    property bool reduceMotion: false
    spacing: 12
    OverviewNumberText {
        objectName: figures.objectName + "Share"
        anchors.verticalCenter: parent.verticalCenter
        reduceMotion: figures.reduceMotion
        text: figures.share
        font: Theme.numbersFont("metadata")
        color: Theme.colors.textTertiary
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        OverviewNumberText {
            objectName: figures.objectName + "Size"
            width: Math.max(64, implicitWidth)
            horizontalAlignment: Text.AlignRight
            reduceMotion: figures.reduceMotion
            text: figures.size
            font: Theme.numbersFont("sectionTitle")
            color: figures.sizeColor
        }
        Text {
            textFormat: Text.PlainText
            objectName: figures.objectName + "Caption"
            visible: figures.caption !== ""
            width: Math.max(64, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: figures.caption
            font: Theme.fonts.metadata
            color: Theme.colors.textTertiary
        }
    }
}
