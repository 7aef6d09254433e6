import QtQuick
import QtQuick.Controls
import Glimbrook

// One installed app in the list: its check box (the clock for a row from the
// last scan), icon, name over its folder, the activity note and the size. A
// click or Space toggles the app; the menu key or a right-click opens the
// Finder menu.
FocusScope {
    id: row
    required property var values
    // Whether the pointer is over the row. The list works it out from where
    // the pointer rests over it, so that a scroll moves the hover in the same
    // frame as the rows (the row's own hover would follow a frame later and
    // draw every scrolled frame twice).
    property bool pointerOver: false
    readonly property bool hovered: pointerOver && !values.isFromLastScan
    property bool menuActive: false
    property bool reduceMotion: false
    signal toggleRequested(string id)
    signal menuRequested(var item, real x, real y)
    signal showInFinderRequested(string path)
    signal copyPathRequested(string path)

    implicitHeight: 60
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: values.rowLabel
    Accessible.description: values.accessibleValue
    Accessible.checked: values.isSelected
    Accessible.onToggleAction: toggle()
    Accessible.onPressAction: toggle()
    Keys.onSpacePressed: toggle()
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers)) {
            row.menuRequested(row, 40, height / 2)
            event.accepted = true
        }
    }
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        onTriggered: row.showInFinderRequested(row.values.bundlePath)
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        onTriggered: row.copyPathRequested(row.values.bundlePath)
    }
    opacity: values.isFromLastScan ? 0.55 : 1

    // Ends the size's roll when the row is handed another app.
    function settle() {
        sizeText.settle()
    }

    function toggle() {
        if (!values.isFromLastScan)
            row.toggleRequested(values.id)
    }

    CardBackground {
        anchors.fill: parent
        radius: 14
        color: row.values.isSelected || row.hovered
            ? Theme.colors.surfaceCardHover : Theme.colors.surfaceCard
        borderWidth: 1
        borderColor: Theme.colors.borderSubtle
    }
    // The open menu's fill fades in and out; hover and ticks change at once.
    CardBackground {
        anchors.fill: parent
        radius: 14
        color: Theme.colors.surfaceCardHover
        borderWidth: 1
        borderColor: Theme.colors.borderSubtle
        opacity: row.menuActive ? 1 : 0
        Behavior on opacity {
            enabled: !row.reduceMotion
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }
    FocusRing { shown: row.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: row.values.rowHelp
        onClicked: (event) => {
            if (event.button === Qt.RightButton || (event.modifiers & Qt.ControlModifier))
                row.menuRequested(row, event.x, event.y)
            else
                row.toggle()
        }
    }

    Row {
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            SelectionMark { visible: !row.values.isFromLastScan; checked: row.values.isSelected }
            LastScanMarker { visible: row.values.isFromLastScan; anchors.centerIn: parent }
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            bundlePath: row.values.bundlePath
            side: 36
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - 36 - 36 - sizeText.width - activity.width - 12 * 4
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.values.name
                elide: Text.ElideMiddle
                font: Theme.fonts.rowTitle
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.values.location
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
        NumericRollText {
            id: sizeText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(72, implicitWidth)
            horizontalAlignment: Text.AlignRight
            reduceMotion: row.reduceMotion
            text: row.values.sizeText
            font: Theme.numbersFont("metadataEmphasis")
            color: row.values.sizeMuted ? Theme.colors.textTertiary : Theme.colors.textSecondary
        }
    }
}
