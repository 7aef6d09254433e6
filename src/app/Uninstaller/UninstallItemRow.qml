import QtQuick
import QtQuick.Controls
import Glimbrook

// The card row of one removable file or folder: its check box (the clock
// for a row from the last scan), category symbol, title, location, why it is
// kept, and its size. A click on the card ticks it when the caller allows.
FocusScope {
    id: row
    required property var values
    property bool menuActive: false
    signal toggleRequested(string id)
    signal menuRequested(var item, real x, real y)
    signal showInFinderRequested(string path)
    signal copyPathRequested(string path)

    readonly property bool tapToggles: values.togglesOnRowTap === true
    implicitHeight: lines.implicitHeight + 24
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: values.title + ", " + values.location + (values.kept !== "" ? ", " + values.kept : "") + ", " + values.size
    Accessible.checked: values.isSelected
    Accessible.description: values.isFromLastScan ? values.help : ""
    Accessible.onToggleAction: toggle()
    Accessible.onPressAction: toggle()
    Keys.onSpacePressed: toggle()
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers)) {
            row.menuRequested(row, 40, height / 2)
            event.accepted = true
        }
    }
    // Where the row carries the Finder menu, its reveal and copy-path entries
    // are actions for a screen reader too.
    property bool offersFinderActions: false
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        enabled: row.offersFinderActions
        onTriggered: row.showInFinderRequested(row.values.path)
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        enabled: row.offersFinderActions
        onTriggered: row.copyPathRequested(row.values.path)
    }
    opacity: values.isFromLastScan ? 0.55 : 1

    function toggle() {
        if (tapToggles)
            row.toggleRequested(values.id)
    }

    CardBackground {
        anchors.fill: parent
        radius: 14
        color: row.menuActive ? Theme.colors.surfaceCardHover : Theme.colors.surfaceCard
        borderWidth: 1
        borderColor: Theme.colors.borderSubtle
        colorFade: 120
    }
    FocusRing { shown: row.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        ToolTip.visible: containsMouse && row.values.help !== ""
        ToolTip.delay: 800
        ToolTip.text: row.values.help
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
        SymbolIcon {
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            symbol: row.values.symbol
            size: 15
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Column {
            id: lines
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - 20 - size.width - 12 * 4
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.values.title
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
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                text: row.values.kept
                elide: Text.ElideMiddle
                font: Theme.fonts.metadata
                color: Theme.colors.statusCheckText
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                text: row.values.note
                elide: Text.ElideRight
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
            }
        }
        Text {
            id: size
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: row.values.size
            font: Theme.numbersFont("metadataEmphasis")
            color: Theme.colors.textSecondary
        }
    }
}
