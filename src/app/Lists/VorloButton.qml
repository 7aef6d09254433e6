pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The app's own button: a capsule in one of five roles and three sizes, with
// hover, press and disabled looks.
Button {
    id: control
    // "primary", "secondary", "destructive", "quiet", "soft"
    property string role: "secondary"
    // "small", "regular", "large"
    property string size: "regular"
    // "fit", "fill", "square", or a number for a fixed total width
    property var widthMode: "fit"
    property string symbol: ""
    property bool reduceMotion: false

    readonly property bool isActive: enabled && hovered
    readonly property real sidePadding: widthMode === "square" ? 0
        : (size === "small" ? 10 : size === "large" ? 20 : 14)
    readonly property real buttonHeight: size === "small" ? 24 : size === "large" ? 38 : 30

    font: size === "small"
        ? Qt.font({ family: Theme.fonts.callout.family, pixelSize: Theme.fonts.callout.pixelSize, weight: Font.DemiBold })
        : size === "large" ? Theme.fonts.sectionTitle : Theme.fonts.headline
    implicitHeight: buttonHeight
    implicitWidth: typeof widthMode === "number" ? widthMode
        : widthMode === "square" ? buttonHeight
        : contentItem.implicitWidth + 2 * sidePadding
    leftPadding: sidePadding
    rightPadding: sidePadding
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    Accessible.name: text
    opacity: enabled ? 1.0 : 0.45
    Behavior on opacity { enabled: !control.reduceMotion; NumberAnimation { duration: 280; easing.type: Easing.InOutQuad } }

    readonly property color foregroundColor: role === "primary" ? Theme.colors.onActionPrimary
        : role === "destructive" ? "white"
        : role === "secondary" ? Theme.colors.textPrimary
        : (isActive ? Theme.colors.textPrimary : Theme.colors.textSecondary)

    // The label sits in the middle of a button wider than it (fixed or
    // filling widths).
    contentItem: contentBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Item contentBody: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6
            // Made only while the button has a symbol.
            Repeater {
                model: control.symbol !== "" ? 1 : 0
                delegate: SymbolIcon {
                    anchors.verticalCenter: label.verticalCenter
                    symbol: control.symbol
                    size: control.font.pixelSize
                    color: control.foregroundColor
                }
            }
            Text {
                textFormat: Text.PlainText
                text: control.text
                font: control.font
                color: control.foregroundColor
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: height / 2
        color: {
            const pressed = control.down
            switch (control.role) {
            case "primary":
                return pressed ? Theme.colors.actionPrimaryPressed
                     : control.isActive ? Theme.colors.actionPrimaryHover : Theme.colors.actionPrimary
            case "destructive":
                return pressed ? Theme.colors.actionDestructivePressed
                     : control.isActive ? Theme.colors.actionDestructiveHover : Theme.colors.actionDestructive
            case "quiet":
                return pressed ? Theme.colors.fillSecondaryPressed
                     : control.isActive ? Theme.colors.fillSecondaryHover : "transparent"
            default:
                return pressed ? Theme.colors.fillSecondaryPressed
                     : control.isActive ? Theme.colors.fillSecondaryHover : Theme.colors.fillSecondary
            }
        }
        border.width: control.role === "secondary" ? 1 : 0
        border.color: Theme.colors.borderStrong
        Behavior on color { enabled: !control.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        FocusRing {
            shown: control.visualFocus
            parentRadius: parent.radius
        }
    }
}
