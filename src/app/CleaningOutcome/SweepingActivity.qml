import QtQuick

// A small sweeping activity: a highlight that runs along a capsule, or stands
// still under Reduce Motion. It runs only while shown: a hidden overlay holds
// one, and a running animation makes the window draw every frame.
Item {
    id: activity
    property bool reduceMotion: false
    implicitWidth: 76
    implicitHeight: 36

    Rectangle {
        id: track
        anchors.centerIn: parent
        width: parent.width
        height: 6
        radius: 3
        color: Theme.colors.fillSecondary
        clip: true
        Rectangle {
            id: sweep
            width: track.width * 0.4
            height: track.height
            radius: 3
            x: activity.reduceMotion ? (track.width - width) / 2 : -width
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.gradients.activityGradient[0] }
                GradientStop { position: 1.0; color: Theme.gradients.activityGradient[Theme.gradients.activityGradient.length - 1] }
            }
            NumberAnimation on x {
                running: !activity.reduceMotion && activity.visible
                from: -sweep.width
                to: track.width
                duration: 1100
                loops: Animation.Infinite
                easing.type: Easing.InOutQuad
            }
        }
    }
}
