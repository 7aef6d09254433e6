pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// A row of segments, one chosen: each segment is a button reached by Tab,
// with a focus ring, and the picker carries its title as its accessible name.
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
    Accessible.role: Accessible.PageTabList
    Accessible.name: title

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: picker.options
            delegate: Button {
                id: segment
                required property var modelData
                readonly property bool isCurrent: modelData.value === picker.current
                objectName: "segment_" + modelData.value
                text: modelData.label
                height: 24
                leftPadding: 12
                rightPadding: 12
                font: Theme.fonts.callout
                checkable: false
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: isCurrent
                contentItem: Text {
                    text: segment.text
                    font: segment.font
                    color: Theme.colors.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 5
                    color: segment.isCurrent ? Theme.colors.surfaceRaised : "transparent"
                    border.width: segment.isCurrent ? 1 : 0
                    border.color: Theme.colors.borderSubtle
                    FocusRing {
                        shown: segment.visualFocus
                        parentRadius: 5
                    }
                }
                onClicked: picker.chosen(modelData.value)
            }
        }
    }
}
