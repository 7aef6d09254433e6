import QtQuick
import QtQuick.Controls

// The sort drop-down: a chip showing the current order's short name.
Item {
    id: sortMenu
    property var options: []
    property string current: ""
    property string currentLabel: ""
    signal chosen(string raw)

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight

    FilterChip {
        id: face
        objectName: "sortChip"
        style: "dropdown"
        label: sortMenu.currentLabel
        symbol: "arrow.up.arrow.down"
        MouseArea { anchors.fill: parent; onClicked: menu.popup(face, 0, face.height + 4) }
    }
    Menu {
        id: menu
        Repeater {
            model: sortMenu.options
            delegate: MenuItem {
                required property var modelData
                text: modelData.title
                checkable: true
                checked: modelData.raw === sortMenu.current
                onTriggered: sortMenu.chosen(modelData.raw)
            }
        }
    }
}
