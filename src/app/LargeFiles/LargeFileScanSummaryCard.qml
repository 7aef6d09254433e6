pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// What the last scan could not read, and what lives only in cloud storage.
Rectangle {
    id: card
    property var lines: []
    visible: lines.length > 0
    height: visible ? column.implicitHeight + 32 : 0
    radius: 14
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderSubtle
    Accessible.role: Accessible.Grouping
    Accessible.name: "Scan summary"
    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        Repeater {
            model: card.lines
            Row {
                id: summaryLine
                required property var modelData
                width: column.width
                spacing: 8
                SymbolIcon {
                    visible: summaryLine.modelData.warning
                    symbol: "exclamationmark.triangle"
                    size: 13
                    color: Theme.colors.statusCheckText
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width - (summaryLine.modelData.warning ? 21 : valueText.width + 8)
                    text: summaryLine.modelData.text
                    font: Theme.fonts.body
                    color: Theme.colors.textPrimary
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideMiddle
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    id: valueText
                    textFormat: Text.PlainText
                    visible: !summaryLine.modelData.warning
                    text: summaryLine.modelData.value
                    font: Theme.numbersFont("callout")
                    color: Theme.colors.textSecondary
                }
            }
        }
    }
}
