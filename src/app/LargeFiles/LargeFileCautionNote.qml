pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// A caution panel: the warning symbol beside one or more lines of text.
Rectangle {
    id: note
    property var lines: []
    property string symbol: "exclamationmark.triangle.fill"
    property color symbolColor: Theme.colors.statusCheckText
    property color fill: Theme.colors.statusCheckFill
    width: parent ? parent.width : 400
    height: column.implicitHeight + 24
    radius: 6
    color: fill
    visible: lines.length > 0
    Accessible.role: Accessible.StaticText
    Accessible.name: lines.join(" ")
    SymbolIcon {
        x: 12
        y: 13
        symbol: note.symbol
        size: 12
        color: note.symbolColor
    }
    Column {
        id: column
        x: 32
        y: 12
        width: parent.width - 44
        spacing: 2
        Repeater {
            model: note.lines
            Text {
                textFormat: Text.PlainText
                required property string modelData
                width: column.width
                text: modelData
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
                wrapMode: Text.WordWrap
            }
        }
    }
}
