import QtQuick
import Glimbrook

// A step's title: centred, in the title style, as wide as the column.
Text {
    textFormat: Text.PlainText
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    font: Theme.fonts.title
    color: Theme.colors.textPrimary
}
