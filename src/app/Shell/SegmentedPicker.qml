pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// A row of segments, one chosen, heard as a group of radio buttons named by
// what it chooses: a screen reader says the picker's title on entering it,
// which segment is set, and the new one when Space or an arrow chooses it.
// As in a desktop's radio group, Tab reaches the chosen segment alone (the
// first while none is), with a focus ring, and the arrows move the choice,
// round from one end to the other, the keyboard with it.
Rectangle {
    id: picker
    // [{value, label}]
    property var options: []
    property string current: ""
    property string title: ""
    signal chosen(string value)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 28
    radius: 7
    color: Theme.colors.fillSecondary
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    readonly property bool hasCurrent: options.some(option => option.value === current)
    function step(from, by) {
        const next = ChoiceSteps.stepped(segmentRepeater.count, from, by,
                                         index => segmentRepeater.itemAt(index).enabled)
        if (next < 0)
            return
        segmentRepeater.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
        picker.chosen(picker.options[next].value)
    }

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 2
        // One segment per option, made once: a new choice (which hands the
        // picker new options) updates them in place, so the chosen one
        // keeps the keyboard.
        Repeater {
            id: segmentRepeater
            model: picker.options.length
            delegate: RadioSegment {
                id: segment
                required property int index
                readonly property var modelData: picker.options[index] || ({})
                readonly property bool isCurrent: modelData.value === picker.current
                objectName: "segment_" + modelData.value
                label: modelData.label
                on: isCurrent
                ringRadius: 5
                width: caption.implicitWidth + 24
                height: 24
                // The keyboard's segment stays a stop until the keyboard leaves it.
                activeFocusOnTab: isCurrent || activeFocus || (!picker.hasCurrent && index === 0)
                onChosen: picker.chosen(modelData.value)
                onStepped: (step) => picker.step(index, step)
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: segment.isCurrent ? Theme.colors.surfaceRaised : "transparent"
                    border.width: segment.isCurrent ? 1 : 0
                    border.color: Theme.colors.borderSubtle
                }
                Text {
                    id: caption
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: segment.label
                    font: Theme.fonts.callout
                    color: Theme.colors.textPrimary
                    Accessible.ignored: true
                }
            }
        }
    }
}
