pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The row of safety chips: one per filter with its count; chips that hold no
// rows are dimmed but stay clickable. Alt+Ctrl+1…3 choose them. A screen
// reader hears the row as a group of radio buttons, the chosen chip checked;
// as in a desktop's radio group, Tab reaches the chosen chip and the arrows
// choose the one before or after it, round from one end to the other; a
// click on a chip hands it the keyboard. The chips are made anew whenever
// their values change: the chip that had the keyboard as it was chosen
// takes the focus back in its new form.
Flickable {
    id: chipRow
    property list<chipValue> chips
    property bool reduceMotion: false
    signal chosen(string filter)

    // `reason`: the Qt.FocusReason the chip had the keyboard by, or -1.
    function choose(filter, reason) {
        refocus.chosen(filter, reason)
        chipRow.chosen(filter)
    }
    function step(from, by) {
        const next = ChoiceSteps.stepped(chipRepeater.count, from, by, index => true)
        if (next < 0)
            return
        chipRepeater.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
        choose(chipRow.chips[next].filter, Qt.TabFocusReason)
    }
    ChipRefocus {
        id: refocus
        row: chipRow
        repeater: chipRepeater
    }
    onChipsChanged: refocus.chipsRemade()

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Safety filter")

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
            id: chipRepeater
            model: chipRow.chips
            delegate: FilterChip {
                id: chip
                required property chipValue modelData
                required property int index
                readonly property string filter: modelData.filter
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
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.accessibleName
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                readonly property alias focusReason: chipMouse.focusReason
                Accessible.onPressAction: chipRow.choose(modelData.filter, chip.focusReason)
                Accessible.onToggleAction: chipRow.choose(modelData.filter, chip.focusReason)
                activeFocusOnTab: modelData.selected || activeFocus
                Keys.onSpacePressed: chipRow.choose(modelData.filter, chip.focusReason)
                Keys.onReturnPressed: chipRow.choose(modelData.filter, chip.focusReason)
                Keys.onPressed: (event) => {
                    const by = ChoiceSteps.arrowStep(event.key)
                    if (by !== 0) {
                        chipRow.step(index, by)
                        event.accepted = true
                    }
                }
                FocusRing { shown: chipMouse.ringShown; parentRadius: parent.radius }
                ToolTip.visible: chipMouse.containsMouse
                ToolTip.text: modelData.tooltip
                ToolTip.delay: 600
                ChoicePress {
                    id: chipMouse
                    hoverEnabled: true
                    onClicked: chipRow.choose(chip.modelData.filter, chip.focusReason)
                }
                Shortcut {
                    sequence: "Ctrl+Alt+" + chip.modelData.shortcut
                    onActivated: chipRow.choose(chip.modelData.filter, chip.focusReason)
                }
            }
        }
    }
}
