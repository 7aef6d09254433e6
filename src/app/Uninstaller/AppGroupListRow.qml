import QtQuick
import QtQuick.Controls
import Glimbrook

// A suite in the list: its own check box over all its apps, the fanned
// icons, its name and folder with the count line, and the total size. A
// click (or Return) expands or collapses the suite.
FocusScope {
    id: row
    required property var values
    // Whether the pointer is over the row, worked out by the list (as for an
    // app's row).
    property bool pointerOver: false
    property bool reduceMotion: false
    signal expandRequested(string groupId)
    signal selectionRequested(string groupId)

    implicitHeight: 60
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: values.accessibleName
    Accessible.description: expandActionName
    Accessible.onPressAction: row.expandRequested(values.groupId)
    readonly property string expandActionName: values.isExpanded ? qsTr("Collapse group") : qsTr("Expand group")
    NamedAccessibleAction {
        name: row.expandActionName
        onTriggered: row.expandRequested(row.values.groupId)
    }
    Keys.onReturnPressed: row.expandRequested(values.groupId)
    Keys.onSpacePressed: row.expandRequested(values.groupId)

    CardBackground {
        anchors.fill: parent
        radius: 14
        color: row.pointerOver ? Theme.colors.surfaceCardHover : Theme.colors.surfaceCard
        borderWidth: 1
        borderColor: row.values.isExpanded ? Theme.colors.borderStrong : Theme.colors.borderSubtle
    }
    FocusRing { shown: row.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: row.values.folderPath
        onClicked: row.expandRequested(row.values.groupId)
    }

    Row {
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            TriStateCheckbox {
                objectName: "groupCheckbox"
                visible: row.values.canSelect
                padding: 0
                triState: row.values.selection
                Accessible.name: row.values.selectLabel
                onToggledByUser: row.selectionRequested(row.values.groupId)
                FocusRing { shown: parent.activeFocus; parentRadius: 4 }
            }
            LastScanMarker { visible: !row.values.canSelect; anchors.centerIn: parent }
        }
        Item {
            width: 36
            height: 36
            anchors.verticalCenter: parent.verticalCenter
            AppGroupFan {
                anchors.centerIn: parent
                icons: row.values.fan
                spreadIcons: row.values.fanSpread
                iconSide: 26
                isSpread: row.pointerOver
                reduceMotion: row.reduceMotion
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 18 - 36 - sizeText.width - activity.width - 12 * 5
            spacing: 2
            Row {
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    width: Math.min(implicitWidth, row.width - 260)
                    text: row.values.name
                    elide: Text.ElideMiddle
                    font: Theme.fonts.rowTitle
                    color: Theme.colors.textPrimary
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.down"
                    size: 11
                    rotation: row.values.isExpanded ? 180 : 0
                    color: Theme.colors.textTertiary
                    Accessible.ignored: true
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.values.detail
                elide: Text.ElideMiddle
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
            }
        }
        Text {
            id: activity
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            width: visible ? implicitWidth : 0
            text: row.values.activity
            font: Theme.fonts.metadata
            color: Theme.colors.textSecondary
        }
        Text {
            id: sizeText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(72, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: row.values.sizeText
            font: Theme.numbersFont("metadataEmphasis")
            color: row.values.sizeMuted ? Theme.colors.textTertiary : Theme.colors.textSecondary
        }
    }
}
