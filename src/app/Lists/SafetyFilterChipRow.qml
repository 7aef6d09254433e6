pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The row of safety chips: one per filter with its count; chips that hold no
// rows are dimmed but stay clickable. Alt+Ctrl+1…3 choose them.
Flickable {
    id: chipRow
    property list<chipValue> chips
    property bool reduceMotion: false
    signal chosen(string filter)

    height: 34
    contentWidth: chipLayout.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: false

    Row {
        id: chipLayout
        spacing: 4
        y: 2
        Repeater {
            model: chipRow.chips
            delegate: FilterChip {
                id: chip
                required property chipValue modelData
                objectName: "chip_" + modelData.filter
                style: "tab"
                label: modelData.label
                selected: modelData.selected
                symbol: modelData.symbol
                count: modelData.count
                foregroundToken: modelData.foreground
                countToken: modelData.countColor
                backgroundToken: modelData.background
                opacity: modelData.opacity
                reduceMotion: chipRow.reduceMotion
                Accessible.role: Accessible.Button
                Accessible.name: modelData.accessibleName
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                Accessible.onPressAction: chipRow.chosen(modelData.filter)
                activeFocusOnTab: true
                Keys.onSpacePressed: chipRow.chosen(modelData.filter)
                Keys.onReturnPressed: chipRow.chosen(modelData.filter)
                FocusRing { shown: parent.activeFocus; parentRadius: parent.radius }
                ToolTip.visible: chipMouse.containsMouse
                ToolTip.text: modelData.tooltip
                ToolTip.delay: 600
                MouseArea {
                    id: chipMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: chipRow.chosen(chip.modelData.filter)
                }
                Shortcut {
                    sequence: "Ctrl+Alt+" + chip.modelData.shortcut
                    onActivated: chipRow.chosen(chip.modelData.filter)
                }
            }
        }
    }
}
