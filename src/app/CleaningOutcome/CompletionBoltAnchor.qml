pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The bolt of the time tagline: a new flash token dims it at once and, 70 ms
// later, energises it with a spring and one more pair of echo rings. Under
// Reduce Motion a new token energises it at once, with no rings.
Item {
    id: anchor
    property int flashToken: 0
    property bool reduceMotion: false
    property bool energized: false
    property int lastSeenToken: 0
    property int echoGeneration: 0
    readonly property color flashColor: Theme.colors.accentCelebrate
    implicitWidth: glyph.implicitWidth
    implicitHeight: glyph.implicitHeight

    function react(token) {
        if (token < 1 || token === lastSeenToken) {
            return
        }
        lastSeenToken = token
        charge.stop()
        if (reduceMotion) {
            energized = true
            return
        }
        energized = false
        charge.start()
    }
    onFlashTokenChanged: react(flashToken)
    Component.onCompleted: react(flashToken)

    Timer {
        id: charge
        interval: 70
        onTriggered: {
            anchor.echoGeneration += 1
            anchor.energized = true
        }
    }

    Repeater {
        model: anchor.echoGeneration >= 1 && !anchor.reduceMotion ? 2 : 0
        delegate: SymbolIcon {
            id: ring
            required property int index
            // A new generation replaces both rings and restarts them.
            readonly property int generation: anchor.echoGeneration
            property bool expanded: false
            anchors.centerIn: parent
            symbol: "bolt"
            size: Theme.fonts.metadata.pixelSize
            color: anchor.flashColor
            scale: expanded ? 2.15 : 0.9
            opacity: expanded ? 0 : 0.62
            rotation: expanded ? 16 : -12
            Behavior on scale { NumberAnimation { duration: 680; easing.type: Easing.OutCubic } }
            Behavior on opacity { NumberAnimation { duration: 680; easing.type: Easing.OutCubic } }
            Behavior on rotation { NumberAnimation { duration: 680; easing.type: Easing.OutCubic } }
            Timer {
                interval: ring.index === 0 ? 1 : 130
                running: true
                onTriggered: ring.expanded = true
            }
            onGenerationChanged: {
                expanded = false
                restart.start()
            }
            Timer {
                id: restart
                interval: ring.index === 0 ? 1 : 130
                onTriggered: ring.expanded = true
            }
        }
    }

    Item {
        id: glyph
        implicitWidth: dim.implicitWidth
        implicitHeight: dim.implicitHeight
        anchors.centerIn: parent
        scale: anchor.energized ? 1.12 : 1.0
        rotation: anchor.energized ? 14 : -12
        Behavior on scale {
            enabled: !anchor.reduceMotion && anchor.energized
            NumberAnimation { duration: 580; easing.type: Easing.OutBack }
        }
        Behavior on rotation {
            enabled: !anchor.reduceMotion && anchor.energized
            NumberAnimation { duration: 580; easing.type: Easing.OutBack }
        }
        SymbolIcon {
            id: dim
            symbol: "bolt.fill"
            size: Theme.fonts.metadata.pixelSize
            color: Theme.colors.textTertiary
            opacity: anchor.energized ? 0 : 1
        }
        SymbolIcon {
            objectName: "boltEnergized"
            symbol: "bolt.fill"
            size: Theme.fonts.metadata.pixelSize
            color: anchor.flashColor
            opacity: anchor.energized ? 1 : 0
        }
    }
}
