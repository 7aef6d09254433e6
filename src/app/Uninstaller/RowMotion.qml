import QtQuick

// How the rows of the apps list or grid move while `motion` is set (a spring
// as {response, dampingFraction}): new rows fade in, leaving rows fade out,
// and the others glide to their new places. With no motion set, rows change
// at once.
QtObject {
    id: rows
    property var motion: null
    readonly property bool moving: motion !== null
    readonly property real response: moving ? motion.response : 0.3
    readonly property real dampingFraction: moving ? motion.dampingFraction : 1

    readonly property Transition appear: Transition {
        enabled: rows.moving
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Math.round(rows.response * 1000); easing.type: Easing.OutQuad }
    }
    readonly property Transition disappear: Transition {
        enabled: rows.moving
        NumberAnimation { property: "opacity"; to: 0; duration: Math.round(rows.response * 1000); easing.type: Easing.OutQuad }
    }
    readonly property Transition glide: Transition {
        enabled: rows.moving
        SpringMotion { property: "y"; response: rows.response; dampingFraction: rows.dampingFraction }
    }
}
