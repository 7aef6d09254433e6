pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// A capsule chip: one segment of a filter row ("tab") or the face of a
// drop-down ("dropdown"). Colours come from the chip's state as token names.
Rectangle {
    id: chip
    property string style: "tab"
    property string label
    property bool selected: false
    property string symbol: ""
    property var count: undefined
    property string foregroundToken: "textSecondary"
    property string countToken: "textTertiary"
    property string backgroundToken: "fillSecondary"
    property bool reduceMotion: false

    readonly property color foreground: Theme.colors[foregroundToken]

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.colors[backgroundToken]
    border.width: 1
    border.color: Theme.colors.borderSubtle
    Behavior on color { enabled: !chip.reduceMotion; ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        // Made only while the chip has a symbol.
        Repeater {
            model: chip.symbol !== "" ? 1 : 0
            delegate: SymbolIcon {
                anchors.verticalCenter: row.verticalCenter
                symbol: chip.symbol
                size: 14
                width: 14
                height: 14
                color: chip.foreground
            }
        }
        Item {
            visible: chip.label !== ""
            // The semibold width is kept whichever weight shows, so the chip
            // does not change width when chosen.
            implicitWidth: widest.implicitWidth
            implicitHeight: shown.implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            Text { textFormat: Text.PlainText; id: widest; text: chip.label; font: Theme.fonts.headline; opacity: 0 }
            Text {
                id: shown
                textFormat: Text.PlainText
                text: chip.label
                color: chip.foreground
                font.family: Theme.fonts.body.family
                font.pixelSize: Theme.fonts.body.pixelSize
                font.weight: chip.selected ? Font.DemiBold : Font.Normal
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: chip.style === "tab" && chip.count !== undefined
            text: chip.count !== undefined ? String(chip.count) : ""
            font: Theme.numbersFont("rowTitle")
            color: Theme.colors[chip.countToken]
            anchors.verticalCenter: parent.verticalCenter
        }
        SymbolIcon {
            visible: chip.style === "dropdown"
            symbol: "chevron.down"
            size: 10
            color: Theme.colors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
