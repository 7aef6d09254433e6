import QtQuick
import QtQuick.Controls
import Glimbrook

// A suite in the grid: the fanned icons, its name with a chevron, the app
// count and size. A click opens or closes its tray; the corner circle (or
// the accessibility action) selects or clears all its apps.
FocusScope {
    id: tile
    required property var values
    property bool reduceMotion: false
    signal openRequested(string groupId)
    signal selectionRequested(string groupId)

    implicitHeight: Math.max(96, content.implicitHeight) + 32
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: values.accessibleName
    Accessible.description: values.countLine + ". " + (values.isOpen ? qsTr("Collapse group") : qsTr("Expand group"))
    Accessible.onPressAction: tile.openRequested(values.groupId)
    // Offered whether or not the tile shows its selection circle.
    NamedAccessibleAction {
        name: tile.values.selectActionName
        onTriggered: tile.selectionRequested(tile.values.groupId)
    }
    Keys.onReturnPressed: tile.openRequested(values.groupId)
    Keys.onSpacePressed: tile.openRequested(values.groupId)

    CardBackground {
        anchors.fill: parent
        radius: 14
        color: Theme.colors.fillSecondary
    }
    CardBackground {
        anchors.fill: parent
        radius: 14
        visible: tile.values.isOpen || mouse.containsMouse
        color: Theme.colors.surfaceRaised
    }
    FocusRing { shown: tile.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        ToolTip.visible: containsMouse && !indicatorMouse.containsMouse
        ToolTip.delay: 800
        ToolTip.text: tile.values.name
        onClicked: tile.openRequested(tile.values.groupId)
    }

    Column {
        id: content
        x: 12
        y: 16
        width: parent.width - 24
        spacing: 8
        Item {
            width: parent.width
            height: 56
            AppGroupFan {
                anchors.centerIn: parent
                icons: tile.values.tileFan
                spreadIcons: tile.values.tileFanSpread
                iconSide: 46
                isSpread: mouse.containsMouse
                reduceMotion: tile.reduceMotion
            }
        }
        Column {
            width: parent.width
            spacing: 2
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    width: Math.min(implicitWidth, content.width - 20)
                    text: tile.values.name
                    elide: Text.ElideMiddle
                    font: Theme.fonts.rowTitle
                    color: Theme.colors.textPrimary
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.down"
                    size: 11
                    rotation: tile.values.isOpen ? 180 : 0
                    color: Theme.colors.textTertiary
                    Accessible.ignored: true
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tile.values.tileSizeText
                font: Theme.numbersFont("metadata")
                color: tile.values.sizeMuted ? Theme.colors.textTertiary : Theme.colors.textSecondary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                text: tile.values.activity
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
            }
        }
    }

    Item {
        objectName: "groupIndicator"
        visible: tile.values.canSelect
        x: 0
        y: 0
        width: 46
        height: 46
        Accessible.ignored: true
        Rectangle {
            x: 12
            y: 12
            width: 22
            height: 22
            radius: 11
            color: Theme.colors.fillSecondary
        }
        SymbolIcon {
            x: 13
            y: 13
            symbol: tile.values.selection === "all" ? "checkmark.circle.fill"
                : tile.values.selection === "mixed" ? "minus.circle.fill" : "circle"
            size: 20
            color: tile.values.selection !== "none" ? Theme.colors.actionPrimary
                : indicatorMouse.containsMouse || mouse.containsMouse
                    ? Theme.colors.textSecondary : Theme.colors.textTertiary
        }
        MouseArea {
            id: indicatorMouse
            anchors.fill: parent
            hoverEnabled: true
            ToolTip.visible: containsMouse
            ToolTip.delay: 800
            ToolTip.text: tile.values.selectHelp
            onClicked: tile.selectionRequested(tile.values.groupId)
        }
    }

    CardBackground {
        anchors.fill: parent
        radius: 14
        borderWidth: tile.values.selection === "all" ? 2 : 1
        borderColor: tile.values.selection === "all" ? Theme.colors.actionPrimary
            : tile.values.isOpen ? Theme.colors.borderStrong : Theme.colors.borderSubtle
    }
}
