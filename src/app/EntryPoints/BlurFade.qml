pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Glimbrook

// How the panel's status contents come and go: new content rises from 5
// points below while it unblurs and fades in; old content blurs, fades and
// lifts 5 points, so leaving and entering overlap. A spring of about 0.4 s,
// the same whether or not the system asks to reduce motion. Fills its parent;
// the content goes inside.
Item {
    id: fade
    property bool shown: false
    default property alias content: holder.data
    // 0 gone … 1 in place.
    property real presence: shown ? 1 : 0

    anchors.fill: parent
    visible: presence > 0
    opacity: presence

    Behavior on presence {
        NumberAnimation {
            duration: 400
            easing.type: Easing.OutCubic
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        transform: Translate {
            y: (fade.shown ? 5 : -5) * (1 - fade.presence)
        }
        // Only while it passes between hidden and shown: hidden content makes
        // no blur (nor the shaders a blur needs). The software renderer draws
        // no shaders: there the content only fades and moves.
        layer.enabled: Theme.drawsBlur && fade.presence > 0 && fade.presence < 1
        layer.effect: FastBlur {
            radius: 6 * (1 - fade.presence)
        }
    }
}
