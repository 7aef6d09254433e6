import QtQuick
import QtQuick.Controls
import Glimbrook

// One large file: a checkbox that mirrors the selection, a thumbnail that
// opens the preview, the name over its folder (which reveals the file), the
// last use and the badges, and the size. A click elsewhere toggles the
// selection; Space and a screen reader's toggle or press do the same; the
// menu key or a right-click opens the row's menu. Nested rows sit in a
// duplicate set.
FocusScope {
    id: row
    required property QuickLookPreview quickLook
    property string rowId
    property string title
    property string location
    property string lastUsed
    property string formattedSize
    property var badges: []
    property bool isSelected: false
    property bool nested: false
    property string symbol: "doc"
    property string extensionLabel: ""
    property string path: ""
    property bool syncsWithICloud: false
    property bool canExcludeFolder: true
    property bool menuActive: false

    signal toggleRequested(string id)
    signal menuRequested(string id, real x, real y)
    signal revealRequested(string id)
    signal copyPathRequested(string id)
    signal excludeRequested(string id)
    signal excludeFolderRequested(string id)

    implicitHeight: 64
    activeFocusOnTab: true
    // The row's check box says what the row shows; its checked state says
    // whether it is selected.
    property string accessibleName: title
    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checked: isSelected
    Accessible.onToggleAction: row.toggleRequested(row.rowId)
    Accessible.onPressAction: row.toggleRequested(row.rowId)
    Keys.onSpacePressed: row.toggleRequested(row.rowId)
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers)) {
            row.menuRequested(row.rowId, 40, height / 2)
            event.accepted = true
        }
    }
    NamedAccessibleAction {
        name: qsTr("Exclude from scans")
        onTriggered: row.excludeRequested(row.rowId)
    }
    NamedAccessibleAction {
        name: qsTr("Exclude folder from scans")
        enabled: row.canExcludeFolder
        onTriggered: row.excludeFolderRequested(row.rowId)
    }
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        onTriggered: row.revealRequested(row.rowId)
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        onTriggered: row.copyPathRequested(row.rowId)
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: row.menuActive ? Theme.colors.fillSecondaryPressed : Theme.colors.fillSecondary
        border.width: row.nested ? 1 : (row.menuActive ? 1 : 0)
        border.color: Theme.colors.borderSubtle
        // The menu's highlight eases in whatever the Reduce Motion setting:
        // it tells which row the menu acts on.
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    FocusRing { shown: row.activeFocus; parentRadius: 13; z: 10 }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton || (mouse.modifiers & Qt.ControlModifier))
                row.menuRequested(row.rowId, mouse.x, mouse.y)
            else
                row.toggleRequested(row.rowId)
        }
    }

    Row {
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Rectangle {
            width: 16
            height: 16
            radius: 4
            anchors.verticalCenter: parent.verticalCenter
            color: row.isSelected ? Theme.colors.actionPrimary : "transparent"
            border.width: row.isSelected ? 0 : 1.5
            border.color: Theme.colors.borderStrong
            SymbolIcon {
                anchors.centerIn: parent
                visible: row.isSelected
                symbol: "checkmark"
                size: 11
                color: Theme.colors.onActionPrimary
            }
        }

        Item {
            id: thumbnail
            width: 28
            height: 28
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Quick Look %1").arg(row.title)
            Accessible.onPressAction: row.quickLook.show(row.path)
            SymbolIcon {
                anchors.centerIn: parent
                visible: !preview.pictured
                symbol: row.symbol
                size: 20
                color: Theme.colors.textSecondary
            }
            Image {
                id: preview
                objectName: "thumbnailPreview"
                anchors.fill: parent
                // Every file asks; made off the GUI thread, at the slot's
                // size, and kept in the thumbnail service's memory cache. A
                // file nothing can picture keeps its symbol.
                source: row.path !== "" ? "image://thumbnail/" + encodeURIComponent(row.path) : ""
                sourceSize.width: 56
                sourceSize.height: 56
                fillMode: Image.PreserveAspectCrop
                // A file nothing can picture loads as an empty image.
                readonly property bool pictured: status === Image.Ready && implicitWidth > 0
                visible: pictured
            }
            Rectangle {
                visible: row.extensionLabel !== "" && !preview.pictured
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: -6
                width: extText.implicitWidth + 6
                height: extText.implicitHeight + 2
                radius: height / 2
                color: Theme.colors.surfaceRaised
                border.width: 0.5
                border.color: Theme.colors.borderSubtle
                Text {
                    id: extText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: row.extensionLabel
                    font: Theme.fonts.iconLabel
                    color: Theme.colors.textSecondary
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: row.quickLook.show(row.path)
            }
        }

        Column {
            width: parent.width - 16 - 28 - sizeText.width - 48
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "rowTitle"
                width: parent.width
                text: row.title
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
                elide: Text.ElideMiddle
            }
            Row {
                width: parent.width
                spacing: 6
                Text {
                    id: locationText
                    textFormat: Text.PlainText
                    width: Math.min(implicitWidth, parent.width * 0.45)
                    text: row.location
                    font.family: Theme.fonts.metadata.family
                    font.pixelSize: Theme.fonts.metadata.pixelSize
                    font.underline: locationMouse.containsMouse
                    color: Theme.colors.textSecondary
                    elide: Text.ElideMiddle
                    Accessible.role: Accessible.Link
                    Accessible.name: qsTr("Reveal in Finder, ") + row.location
                    MouseArea {
                        id: locationMouse
                        anchors.fill: parent
                        // Underlined while hovered; the pointing hand is the
                        // thumbnail's alone.
                        hoverEnabled: true
                        onClicked: row.revealRequested(row.rowId)
                    }
                }
                SymbolIcon {
                    visible: row.syncsWithICloud
                    symbol: "icloud"
                    size: 11
                    color: Theme.colors.textSecondary
                    Accessible.name: qsTr("Syncs with iCloud")
                    Accessible.ignored: !visible
                }
                Text { textFormat: Text.PlainText; text: "·"; font: Theme.fonts.metadata; color: Theme.colors.textSecondary }
                Text {
                    textFormat: Text.PlainText
                    text: row.lastUsed
                    font: Theme.fonts.metadata
                    color: Theme.colors.textSecondary
                    elide: Text.ElideRight
                }
                Repeater {
                    model: row.badges
                    // Said in the row's name: as a line of its own, a reader
                    // would say it again with the tab's panel.
                    AppBadge {
                        required property var modelData
                        text: modelData.text
                        tone: modelData.tone
                        Accessible.ignored: true
                        ToolTip.visible: badgeMouse.containsMouse
                        ToolTip.text: modelData.help
                        ToolTip.delay: 500
                        MouseArea { id: badgeMouse; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
                    }
                }
            }
        }

        Text {
            id: sizeText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: row.formattedSize
            font: Theme.numbersFont("metadata")
            color: Theme.colors.textPrimary
        }
    }
}
