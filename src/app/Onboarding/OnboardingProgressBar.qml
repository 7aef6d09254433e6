import QtQuick
import Glimbrook

// A 6-high bar: the track in the secondary fill and the fill in the primary
// text colour, clamped to the track; the change animates over 0.3 s either
// way. It speaks its raw value as a whole percentage.
Item {
    id: bar
    required property OnboardingViewModel viewModel
    property real progress: 0
    // "linear", "easeInOut": how a change is animated.
    property int duration: 300
    property int easing: Easing.InOutQuad

    implicitHeight: 6
    height: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Scan progress")
    Accessible.description: bar.viewModel.progressSpoken(progress)

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Theme.colors.fillSecondary
    }
    FocusRing {
        shown: bar.activeFocus
        parentRadius: 4
    }
    Rectangle {
        objectName: "progressFill"
        height: parent.height
        radius: 4
        color: Theme.colors.textPrimary
        width: Math.max(0, bar.width * bar.viewModel.progressFill(bar.progress))
        Behavior on width { NumberAnimation { duration: bar.duration; easing.type: bar.easing } }
    }
}
