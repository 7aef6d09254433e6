import QtQuick
import Glimbrook

// The title line above a group of rows, announced as a heading.
Text {
    textFormat: Text.PlainText
    property string title
    text: title
    leftPadding: 4
    rightPadding: 4
    bottomPadding: 4
    elide: Text.ElideRight
    font: Theme.fonts.headline
    color: Theme.colors.textPrimary
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
