import QtQuick
import Glimbrook

// One command-line tool: its tick, symbol, name (with "Runs in background"
// when a launch agent starts it), where it lives and what it holds, and its
// size. A click or Space anywhere ticks it; a right click opens its menu.
FocusScope {
    id: row
    property string name
    property string detail
    property string symbolName
    property string size
    property bool runsInBackground: false
    property bool selected: false
    property bool menuActive: false
    property bool reduceMotion: false
    signal toggleRequested()
    signal menuRequested(var item, real x, real y)
    signal showInFinderRequested()
    signal copyPathRequested()

    implicitHeight: content.implicitHeight + 24
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: name + (runsInBackground ? ", " + qsTr("Runs in background") : "") + ", " + detail + ", " + size
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onToggleAction: row.toggleRequested()
    Accessible.onPressAction: row.toggleRequested()
    Keys.onSpacePressed: row.toggleRequested()
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers)) {
            row.menuRequested(row, 40, height / 2)
            event.accepted = true
        }
    }
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        onTriggered: row.showInFinderRequested()
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        onTriggered: row.copyPathRequested()
    }

    CardBackground {
        anchors.fill: parent
        radius: 14
        color: row.menuActive ? Theme.colors.surfaceCardHover : Theme.colors.surfaceCard
        borderWidth: 1
        borderColor: Theme.colors.borderSubtle
        colorFade: row.reduceMotion ? 0 : 120
    }
    FocusRing { shown: row.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (event) => {
            if (event.button === Qt.RightButton || (event.modifiers & Qt.ControlModifier))
                row.menuRequested(row, event.x, event.y)
            else
                row.toggleRequested()
        }
    }

    Row {
        id: content
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        SelectionMark {
            anchors.verticalCenter: parent.verticalCenter
            checked: row.selected
        }
        SymbolIcon {
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            symbol: row.symbolName
            size: 15
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Column {
            id: lines
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - 20 - sizeText.width - 12 * 3 - 8
            spacing: 2
            Row {
                width: parent.width
                spacing: 8
                Text {
                    id: nameText
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 8 : 0))
                    text: row.name
                    elide: Text.ElideMiddle
                    font: Theme.fonts.rowTitle
                    color: Theme.colors.textPrimary
                }
                Rectangle {
                    id: badge
                    objectName: "runsInBackgroundBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.runsInBackground
                    width: badgeText.implicitWidth + 12
                    height: badgeText.implicitHeight + 4
                    radius: height / 2
                    color: Theme.colors.statusCheckFill
                    Text {
                        id: badgeText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: qsTr("Runs in background")
                        font: Theme.fonts.micro
                        color: Theme.colors.statusCheckText
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.detail
                elide: Text.ElideMiddle
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
            }
        }
        Text {
            id: sizeText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: row.size
            font: Theme.numbersFont("metadataEmphasis")
            color: Theme.colors.textSecondary
        }
    }
}
