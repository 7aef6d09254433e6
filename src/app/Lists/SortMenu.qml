pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The sort drop-down: a chip showing the current order's short name. A click,
// Space or Return opens it, with the keyboard on the order in force; options
// marked not enabled are shown but cannot be chosen.
Item {
    id: sortMenu
    property var options: []
    property string current: ""
    property string currentLabel: ""
    // Where the order in force stands among the options (-1 when none is).
    readonly property int currentIndex: options.findIndex(option => option.raw === current)
    // The full title of the order in force (the chip shows its short name).
    readonly property string currentTitle: currentIndex >= 0 ? options[currentIndex].title
                                                             : currentLabel
    // What the list of orders is called; its menu is heard by this alone, so
    // the order in force, said as the menu opens on it, is not said twice.
    property string listName: qsTr("Sort by")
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
        title: sortMenu.listName
        openingIndex: sortMenu.currentIndex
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
        // One item per option, made once: new options (each refresh of the
        // screen hands over new ones) update them in place, so an open menu
        // keeps its items and the keyboard stays on the one it is on.
        Repeater {
            model: sortMenu.options.length
            delegate: ThemedMenuItem {
                id: option
                required property int index
                readonly property var modelData: sortMenu.options[index] || ({})
                text: modelData.title || ""
                checkable: true
                enabled: modelData.enabled !== false
                checked: modelData.raw === sortMenu.current
                onTriggered: sortMenu.chosen(modelData.raw)
            }
        }
    }
}
