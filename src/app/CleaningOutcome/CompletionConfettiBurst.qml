pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The confetti of a big clean: each particle starts 72 points above the
// bottom edge, near the centre, and drifts up while it grows or shrinks and
// fades out. `particles`: {id, sparkle, xOffset, rise, size, opacity,
// endScale, delay}. Hosts show it only without Reduce Motion.
Item {
    id: burst
    property var particles: []
    property color color: Theme.colors.textPrimary
    property bool animating: false

    // Starts on the next turn, after the particles were laid out at rest.
    Timer {
        interval: 0
        running: true
        onTriggered: burst.animating = true
    }

    Repeater {
        model: burst.particles
        delegate: Item {
            id: particle
            required property var modelData
            width: modelData.size
            height: modelData.size
            x: burst.width / 2 + modelData.xOffset - width / 2
            y: burst.height - 72 - height / 2 + lift
            property real lift: burst.animating ? modelData.rise : 0
            scale: burst.animating ? modelData.endScale : 0.6
            opacity: burst.animating ? 0 : 1
            Behavior on lift { SequentialAnimation {
                PauseAnimation { duration: particle.modelData.delay * 1000 }
                NumberAnimation { duration: 1350; easing.type: Easing.OutCubic } } }
            Behavior on scale { SequentialAnimation {
                PauseAnimation { duration: particle.modelData.delay * 1000 }
                NumberAnimation { duration: 1350; easing.type: Easing.OutCubic } } }
            Behavior on opacity { SequentialAnimation {
                PauseAnimation { duration: particle.modelData.delay * 1000 }
                NumberAnimation { duration: 1350; easing.type: Easing.OutCubic } } }

            Rectangle {
                visible: !particle.modelData.sparkle
                anchors.fill: parent
                radius: width / 2
                color: burst.color
                opacity: particle.modelData.opacity
            }
            SymbolIcon {
                visible: particle.modelData.sparkle
                anchors.centerIn: parent
                symbol: "sparkle"
                size: particle.modelData.size
                font.weight: Font.DemiBold
                color: burst.color
                opacity: particle.modelData.opacity
            }
        }
    }
}
