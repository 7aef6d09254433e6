import QtQuick
import QtQuick.Controls
import Glimbrook

// One installed app in the grid: its icon (a drive badge when it lives on
// another drive), name, size and activity note, with the selection circle in
// the top-left corner. A click or Space toggles the app.
FocusScope {
    id: tile
    required property var values
    property bool hovered: mouse.containsMouse && !values.isFromLastScan
    property bool menuActive: false
    property bool reduceMotion: false
    signal toggleRequested(string id)
    signal menuRequested(var item, real x, real y)
    signal showInFinderRequested(string path)
    signal copyPathRequested(string path)

    implicitHeight: Math.max(96, content.implicitHeight) + 32
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: values.tileLabel
    Accessible.description: values.accessibleValue
    Accessible.checked: values.isSelected
    Accessible.onToggleAction: toggle()
    Accessible.onPressAction: toggle()
    Keys.onSpacePressed: toggle()
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers)) {
            tile.menuRequested(tile, width / 2, height / 2)
            event.accepted = true
        }
    }
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        onTriggered: tile.showInFinderRequested(tile.values.bundlePath)
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        onTriggered: tile.copyPathRequested(tile.values.bundlePath)
    }
    opacity: values.isFromLastScan ? 0.55 : 1

    // Ends the size's roll when the tile is handed another app.
    function settle() {
        sizeText.settle()
    }

    function toggle() {
        if (!values.isFromLastScan)
            tile.toggleRequested(values.id)
    }

    // One card carries both the fill and the border: 2 points in the action
    // colour when selected. (Stacked full-size cards would each cost the
    // software rasteriser the tile's whole area on every frame of a scroll;
    // the content keeps clear of the border, so nothing needs to lie above it.)
    readonly property real borderWidth: values.isSelected ? 2 : 1
    readonly property color borderColor: values.isSelected ? Theme.colors.actionPrimary : Theme.colors.borderSubtle
    CardBackground {
        anchors.fill: parent
        radius: 14
        color: tile.values.isSelected || tile.hovered ? Theme.colors.surfaceRaised : Theme.colors.fillSecondary
        borderWidth: tile.borderWidth
        borderColor: tile.borderColor
    }
    // The open menu's fill fades in and out, with the same border; hover and
    // ticks change at once.
    CardBackground {
        anchors.fill: parent
        radius: 14
        color: Theme.colors.surfaceRaised
        borderWidth: tile.borderWidth
        borderColor: tile.borderColor
        opacity: tile.menuActive ? 1 : 0
        Behavior on opacity {
            enabled: !tile.reduceMotion
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }
    FocusRing { shown: tile.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: tile.values.tileHelp
        onClicked: (event) => {
            if (event.button === Qt.RightButton || (event.modifiers & Qt.ControlModifier))
                tile.menuRequested(tile, event.x, event.y)
            else
                tile.toggle()
        }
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
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                bundlePath: tile.values.bundlePath
                side: 56
            }
            SymbolIcon {
                visible: tile.values.hasDrive
                x: parent.width / 2 + 20
                y: 40
                symbol: "externaldrive.fill"
                size: 12
                color: Theme.colors.textSecondary
                Accessible.ignored: true
            }
        }
        Column {
            width: parent.width
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tile.values.name
                elide: Text.ElideMiddle
                font: Theme.fonts.rowTitle
                color: Theme.colors.textPrimary
            }
            NumericRollText {
                id: sizeText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                reduceMotion: tile.reduceMotion
                text: tile.values.sizeText
                font: Theme.numbersFont("metadata")
                color: tile.values.sizeMuted ? Theme.colors.textTertiary : Theme.colors.textSecondary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                text: tile.values.activity
                elide: Text.ElideRight
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
            }
        }
    }

    // The selection circle (the clock for a tile from the last scan).
    Item {
        x: 12
        y: 12
        width: 22
        height: 22
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: width / 2
            color: Theme.colors.fillSecondary
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: tile.values.isFromLastScan ? "clock.arrow.circlepath"
                : tile.values.isSelected ? "checkmark.circle.fill" : "circle"
            size: tile.values.isFromLastScan ? 16 : 20
            color: tile.values.isFromLastScan ? Theme.colors.textTertiary
                : tile.values.isSelected ? Theme.colors.actionPrimary
                : tile.hovered ? Theme.colors.textSecondary : Theme.colors.textTertiary
        }
    }
}
