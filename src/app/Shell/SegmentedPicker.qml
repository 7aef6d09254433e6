pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// A row of segments, one chosen, heard as a group of radio buttons named by
// what it chooses: a screen reader says the picker's title on entering it,
// which segment is set, and the new one when Space chooses it. Each segment
// is reached by Tab, with a focus ring.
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

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: picker.options
            delegate: RadioSegment {
                id: segment
                required property var modelData
                readonly property bool isCurrent: modelData.value === picker.current
                objectName: "segment_" + modelData.value
                label: modelData.label
                on: isCurrent
                ringRadius: 5
                width: caption.implicitWidth + 24
                height: 24
                onChosen: picker.chosen(modelData.value)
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
