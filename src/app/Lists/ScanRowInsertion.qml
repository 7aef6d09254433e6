pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Glimbrook

// How a new row arrives in a result list: from 12 points below its place,
// blurred by 8, transparent and at 0.985 of its size (scaled from its top
// centre), it settles into place. Under Reduce Motion it only fades in. The
// blur needs shaders: the software renderer draws the rest of it.
Transition {
    id: insertion
    property bool reduceMotion: false
    property int duration: 340
    property int easingType: Easing.OutCubic
    readonly property int fadeDuration: reduceMotion ? 150 : duration
    readonly property int moveDuration: reduceMotion ? 0 : duration
    readonly property bool blurs: Theme.drawsBlur && !reduceMotion

    SequentialAnimation {
        PropertyAction { property: "transformOrigin"; value: Item.Top }
        PropertyAction { property: "layer.effect"; value: insertion.blurs ? insertion.arrivalBlur : null }
        PropertyAction { property: "layer.enabled"; value: insertion.blurs }
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: insertion.fadeDuration; easing.type: insertion.easingType }
            // Under Reduce Motion the row takes its place and size at once:
            // nothing holds it there longer than its fade.
            NumberAnimation { property: "scale"; from: insertion.reduceMotion ? 1 : 0.985; to: 1; duration: insertion.moveDuration; easing.type: insertion.easingType }
            NumberAnimation {
                property: "y"
                from: insertion.ViewTransition.destination.y + (insertion.reduceMotion ? 0 : 12)
                to: insertion.ViewTransition.destination.y
                duration: insertion.moveDuration
                easing.type: insertion.easingType
            }
        }
        PropertyAction { property: "layer.enabled"; value: false }
    }

    // The blur clears as the row settles, over the same time and curve.
    readonly property Component arrivalBlur: Component {
        FastBlur {
            NumberAnimation on radius {
                from: 8
                to: 0
                duration: insertion.duration
                easing.type: insertion.easingType
            }
        }
    }
}
