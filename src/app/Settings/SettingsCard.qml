pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// One card of the Settings tab: a heading (with its symbol, when given) over
// the card's content.
Rectangle {
    id: card
    property string title: ""
    property string symbol: ""
    default property alias content: body.data

    width: parent ? parent.width : 0
    height: column.implicitHeight + 36
    radius: 14
    color: Theme.colors.surfaceCard

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 12
        Row {
            spacing: 8
            // The symbol, made only when the card has one.
            Repeater {
                model: card.symbol !== "" ? 1 : 0
                delegate: SymbolIcon {
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    symbol: card.symbol
                    size: 18
                    color: Theme.colors.textPrimary
                }
            }
            Text {
                textFormat: Text.PlainText
                text: card.title
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 12
        }
    }
}
