pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Glimbrook

// The blur-and-fade with which a celebration layer comes and goes: blurred by
// 18 points and transparent while it enters or leaves, sharp and opaque at
// rest; a plain fade under Reduce Motion. The content goes in `content`.
Item {
    id: host
    property bool shown: false
    property bool reduceMotion: false
    property real duration: 0.35
    default property alias content: holder.data
    // 0 hidden … 1 shown.
    property real presence: shown ? 1 : 0
    signal faded()

    visible: presence > 0
    opacity: presence

    Behavior on presence {
        NumberAnimation {
            duration: host.duration * 1000
            easing.type: Easing.InOutQuad
        }
    }
    onPresenceChanged: if (presence === 0) faded()

    Item {
        id: holder
        anchors.fill: parent
        // Only while it passes between hidden and shown: a hidden layer makes
        // no blur (nor the shaders a blur needs) until it first shows. The
        // software renderer draws no shaders: there the layer only fades.
        layer.enabled: Theme.drawsBlur && !host.reduceMotion && host.presence > 0
                       && host.presence < 1
        layer.effect: FastBlur {
            radius: 18 * (1 - host.presence)
        }
    }
}
