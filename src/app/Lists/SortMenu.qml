pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The sort drop-down: a chip showing the current order's short name. Space
// or Return opens it from the keyboard; options marked not enabled are shown
// but cannot be chosen.
Item {
    id: sortMenu
    property var options: []
    property string current: ""
    property string currentLabel: ""
    // The full title of the order in force (the chip shows its short name).
    readonly property string currentTitle: {
        for (const option of options) {
            if (option.raw === current)
                return option.title
        }
        return currentLabel
    }
    // What screen readers call the chip: "Sort by " and the order in force.
    property string accessibleName: qsTr("Sort by ") + currentTitle
    property string accessibleValue: ""
    // Whether Tab reaches the chip.
    property bool keyboardFocusable: true
    signal chosen(string raw)

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    activeFocusOnTab: keyboardFocusable
    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: accessibleValue
    Accessible.onPressAction: open()
    Keys.onSpacePressed: open()
    Keys.onReturnPressed: open()

    function open() {
        menu.popup(face, 0, face.height + 4)
    }

    FilterChip {
        id: face
        objectName: "sortChip"
        style: "dropdown"
        label: sortMenu.currentLabel
        symbol: "arrow.up.arrow.down"
        MouseArea { anchors.fill: parent; onClicked: sortMenu.open() }
    }
    FocusRing { shown: sortMenu.activeFocus; parentRadius: height / 2 }
    ThemedMenu {
        id: menu
        title: sortMenu.accessibleName
        // As wide as its longest entry, so no title is cut off.
        width: {
            let widest = 0
            for (let i = 0; i < count; ++i) {
                const entry = itemAt(i)
                if (entry) {
                    widest = Math.max(widest, entry.implicitWidth)
                }
            }
            return Math.max(implicitWidth, widest + leftPadding + rightPadding)
        }
        Repeater {
            model: sortMenu.options
            delegate: ThemedMenuItem {
                id: option
                required property var modelData
                text: modelData.title
                checkable: true
                enabled: modelData.enabled !== false
                checked: modelData.raw === sortMenu.current
                onTriggered: sortMenu.chosen(modelData.raw)
            }
        }
    }
}
