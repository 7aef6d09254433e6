pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The list/grid switch: two segments in a capsule, the chosen one raised,
// heard as a group of two radio buttons; Tab reaches the chosen one and the
// arrows move the choice, as in a desktop's radio group.
Rectangle {
    id: switcher
    property var modes: []
    property string selection: "grid"
    property bool reduceMotion: false
    signal chosen(string raw)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 28
    radius: height / 2
    color: Theme.colors.fillSecondary
    border.width: 1
    border.color: Theme.colors.borderSubtle
    Accessible.role: Accessible.Grouping
    Accessible.name: "App view"

    function step(from, by) {
        const next = ChoiceSteps.stepped(modeRepeater.count, from, by, index => true)
        if (next < 0)
            return
        modeRepeater.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
        if (switcher.modes[next].raw !== switcher.selection)
            switcher.chosen(switcher.modes[next].raw)
    }

    Row {
        id: segments
        x: 2
        y: 2
        Repeater {
            id: modeRepeater
            model: switcher.modes
            delegate: RadioSegment {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isOn: modelData.raw === switcher.selection
                objectName: "viewMode_" + modelData.raw
                width: 30
                height: 24
                label: modelData.label
                on: isOn
                ringRadius: 12
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: modelData.label
                activeFocusOnTab: isOn || activeFocus
                onChosen: if (!isOn) switcher.chosen(modelData.raw)
                onStepped: (step) => switcher.step(index, step)
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.colors.surfaceRaised
                    opacity: segment.isOn ? 1 : 0
                    Behavior on opacity { enabled: !switcher.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                }
                SymbolIcon {
                    anchors.fill: parent
                    symbol: segment.modelData.symbol
                    size: 13
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: segment.isOn ? Theme.colors.textPrimary : Theme.colors.textSecondary
                }
            }
        }
    }
}
