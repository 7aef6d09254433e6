pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The app's busy indicator: a small broom sweeping to and fro over a coloured
// floor line while three small stars pulse. It is drawn in a 64 × 34 box
// scaled uniformly about its centre to the space it is given. Every frame
// reads the pose from the one clock of the "Sweeping" singleton, so all
// indicators move in step; with Reduce Motion the picture stands still and is
// not redrawn. It redraws only while shown: a hidden overlay holds one, and a
// running animation makes the window draw every frame. Decorative: screen
// readers skip it, and it takes no pointer events (nothing in it handles one).
Item {
    id: activity
    property bool reduceMotion: false
    readonly property real boxScale: Sweeping.scale(width, height)
    readonly property bool redrawing: Sweeping.redraws(reduceMotion, visible)
    property sweepingPose pose: Sweeping.pose(reduceMotion)

    // The activity gradient, leading to trailing across each shape it fills.
    readonly property list<color> stops: Theme.gradients.activityGradient
    property Gradient activityFill: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: activity.stops[0] }
        GradientStop { position: 0.25; color: activity.stops[1] }
        GradientStop { position: 0.5; color: activity.stops[2] }
        GradientStop { position: 0.75; color: activity.stops[3] }
        GradientStop { position: 1.0; color: activity.stops[4] }
    }

    implicitWidth: Sweeping.boxWidth
    implicitHeight: Sweeping.boxHeight
    Accessible.ignored: true

    onReduceMotionChanged: pose = Sweeping.pose(reduceMotion)

    FrameAnimation {
        running: activity.redrawing
        onTriggered: activity.pose = Sweeping.pose(activity.reduceMotion)
    }

    Item {
        id: box
        objectName: "sweepingBox"
        width: Sweeping.boxWidth
        height: Sweeping.boxHeight
        x: (activity.width - width) / 2
        y: (activity.height - height) / 2
        // About the box's centre.
        scale: activity.boxScale

        Rectangle {
            objectName: "sweepingFloor"
            width: Sweeping.floorWidth
            height: Sweeping.floorHeight
            radius: height / 2
            antialiasing: true
            x: (box.width - width) / 2
            y: box.height / 2 + Sweeping.floorBelowCentre - height / 2
            gradient: activity.activityFill
        }

        Row {
            id: stars
            objectName: "sweepingStars"
            spacing: Sweeping.starSpacing
            x: (box.width - width) / 2 + activity.pose.starsOffsetX
            y: (box.height - height) / 2 + activity.pose.starsOffsetY
            opacity: activity.pose.starsOpacity
            // The palette's cyan, purple and pink (stops of the activity gradient).
            Repeater {
                model: [0, 2, 3]
                delegate: Text {
                    textFormat: Text.PlainText
                    required property int modelData
                    text: Theme.glyph("sparkle")
                    font.family: Theme.symbolFamily
                    font.pixelSize: Sweeping.starPointSize
                    font.weight: Font.DemiBold
                    color: activity.stops[modelData]
                    Accessible.ignored: true
                }
            }
        }

        Column {
            id: broom
            objectName: "sweepingBroom"
            width: Sweeping.headWidth
            x: (box.width - width) / 2 + activity.pose.broomOffsetX
            y: (box.height - height) / 2 + activity.pose.broomOffsetY
            transformOrigin: Item.Top
            rotation: activity.pose.broomAngle

            Rectangle {
                objectName: "sweepingHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Sweeping.handleWidth
                height: Sweeping.handleHeight
                radius: width / 2
                antialiasing: true
                // The palette's orange, the activity gradient's last stop.
                color: activity.stops[4]
            }
            Rectangle {
                objectName: "sweepingHead"
                width: Sweeping.headWidth
                height: Sweeping.headHeight
                radius: Sweeping.headCornerRadius
                antialiasing: true
                gradient: activity.activityFill
            }
        }
    }
}
