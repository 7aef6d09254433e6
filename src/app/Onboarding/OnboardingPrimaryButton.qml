pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The onboarding's main action: a large primary capsule 240 wide with an
// optional leading symbol, its title and a trailing symbol or, while loading,
// a small spinner (a clock under Reduce Motion). Disabled while loading; it
// answers the Return key.
VorloButton {
    id: button
    property string leadingSymbol: ""
    // A symbol name, "spinner", "clock" or "".
    property string trailing: ""
    property bool loading: false
    signal activated()

    role: "primary"
    size: "large"
    widthMode: 240
    enabled: !loading
    onClicked: activated()

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: button.enabled && button.visible
        onActivated: button.activated()
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            // Each symbol is made only while the button has one.
            Repeater {
                model: button.leadingSymbol !== "" ? 1 : 0
                delegate: SymbolIcon {
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    symbol: button.leadingSymbol
                    size: 12
                    font.weight: Font.DemiBold
                    color: button.foregroundColor
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "primaryTitle"
                text: button.text
                font: button.font
                color: button.foregroundColor
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
            Item {
                objectName: "primarySpinner"
                visible: button.trailing === "spinner"
                width: 13
                height: 13
                anchors.verticalCenter: parent.verticalCenter
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 21
                    height: 21
                    scale: 0.62
                    running: parent.visible
                    palette.dark: button.foregroundColor
                }
            }
            Repeater {
                model: button.trailing !== "" && button.trailing !== "spinner" ? 1 : 0
                delegate: SymbolIcon {
                    objectName: "primaryTrailingSymbol"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    symbol: button.trailing
                    size: 12
                    font.weight: Font.DemiBold
                    color: button.foregroundColor
                }
            }
        }
    }
}
