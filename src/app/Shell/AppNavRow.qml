import QtQuick
import Glimbrook

// One sidebar row: the tab's symbol, its title and a figure or a scanning
// ring at the right; a click chooses it. A screen reader hears it as an item
// of the sidebar's list, the current tab's row selected and checked.
Item {
    id: row
    required property MainWindowViewModel windowModel
    required property string entryId
    required property string title
    required property string symbol
    required property string filledSymbol
    required property string tint
    required property bool selected
    required property string accessoryKind
    required property string accessoryText
    required property bool accessoryDimmed

    objectName: "navRow_" + entryId
    width: parent ? parent.width : 216
    height: 37
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.selectable: true
    // The figure beside the title is heard with it.
    Accessible.description: accessoryKind === "value" ? accessoryText : ""
    Accessible.selected: selected
    // Orca says no word of a list item's selection where the list offers no
    // selection of its own, as Qt's lists do not; it says "checked" of an item
    // that is checked, so the current tab's row is heard as the chosen one.
    Accessible.checked: selected
    Accessible.onPressAction: row.windowModel.chooseEntry(row.entryId)
    activeFocusOnTab: true
    Keys.onSpacePressed: row.windowModel.chooseEntry(row.entryId)
    Keys.onReturnPressed: row.windowModel.chooseEntry(row.entryId)

    function tinted(alpha) {
        const c = Qt.color(row.tint)
        return Qt.rgba(c.r, c.g, c.b, alpha)
    }

    // How far the symbol is filled: a newly selected row pops from the
    // outline to the filled symbol; a deselected one drops back at once.
    property real fill: selected ? 1 : 0
    onSelectedChanged: {
        fillSpring.stop()
        if (selected && !row.windowModel.reduceMotion) {
            fill = 0
            fillSpring.start()
        } else {
            fill = selected ? 1 : 0
        }
    }
    SpringAnimation {
        id: fillSpring
        target: row
        property: "fill"
        to: 1
        spring: 6
        damping: 0.85
        epsilon: 0.005
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.selected ? row.tinted(0.2)
                            : mouse.containsMouse ? Theme.colors.surfaceRaised : "transparent"
        Behavior on color {
            enabled: !row.windowModel.reduceMotion
            ColorAnimation { duration: row.selected ? 200 : 160 }
        }
    }

    Rectangle {
        id: icon
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 27
        height: 25
        radius: 7
        color: row.tinted(0.15)
        SymbolIcon {
            anchors.centerIn: parent
            symbol: row.symbol
            size: 17
            color: row.tint
            opacity: 1 - row.fill
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: row.filledSymbol
            size: 17
            color: row.tint
            opacity: row.fill
            scale: 0.86 + 0.14 * row.fill
        }
    }

    Text {
        id: titleText
        textFormat: Text.PlainText
        objectName: "navTitle_" + row.entryId
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: accessory.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        elide: Text.ElideRight
        font.family: Theme.fonts.body.family
        font.pixelSize: Theme.fonts.body.pixelSize
        font.weight: row.selected ? Font.DemiBold : Font.Medium
        color: row.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
    }

    Item {
        id: accessory
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: row.accessoryKind === "value" ? figure.implicitWidth
               : row.accessoryKind === "progress" ? 15 : 0
        height: 15
        Text {
            id: figure
            textFormat: Text.PlainText
            objectName: "navAccessory_" + row.entryId
            visible: row.accessoryKind === "value"
            anchors.verticalCenter: parent.verticalCenter
            text: row.accessoryText
            font: Theme.numbersFont("metadataEmphasis")
            color: row.accessoryDimmed ? Theme.colors.textTertiary : Theme.colors.textSecondary
        }
        ScanningRing {
            objectName: "navProgress_" + row.entryId
            visible: row.accessoryKind === "progress"
            anchors.fill: parent
            symbol: "magnifyingglass"
            compact: true
            Accessible.name: qsTr("Scanning")
        }
    }

    // Inside the row: the sidebar's list clips at its edges.
    FocusRing {
        shown: row.activeFocus
        anchors.margins: 1
        parentRadius: 7
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.windowModel.chooseEntry(row.entryId)
    }
}
