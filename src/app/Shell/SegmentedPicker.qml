pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// A row of segments, one chosen: each segment is a button reached by Tab,
// with a focus ring, and the picker carries its title as its accessible name
// and the chosen segment's label as its description. The chosen segment is
// heard as checked: the button holds it as its own checked state (not
// checkable, so a click leaves the choice to the picker's owner), which the
// toolkit hands to assistive technology itself.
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
    Accessible.description: {
        const chosen = options.find(option => option.value === current)
        return chosen ? chosen.label : ""
    }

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
                checked: isCurrent
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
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
