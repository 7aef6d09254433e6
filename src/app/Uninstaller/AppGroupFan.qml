pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// Up to three of a suite's icons fanned out like cards, the lead on top;
// hovering spreads them (at once under Reduce Motion).
Item {
    id: fan
    property var icons: []
    property var spreadIcons: []
    property real iconSide: 26
    property bool isSpread: false
    property bool reduceMotion: false
    readonly property var shown: isSpread ? spreadIcons : icons

    width: iconSide * 2
    height: iconSide
    Accessible.ignored: true

    Repeater {
        model: fan.icons.length
        delegate: AppIcon {
            required property int index
            readonly property var placed: fan.shown[index] || ({ degrees: 0, offset: 0 })
            bundlePath: fan.icons[index].icon
            side: fan.iconSide
            x: (fan.width - fan.iconSide) / 2 + placed.offset
            z: index === 0 ? 3 : 2 - index
            transformOrigin: Item.Bottom
            rotation: placed.degrees
            Behavior on x { enabled: !fan.reduceMotion; SpringAnimation { spring: 4; damping: 0.4 } }
            Behavior on rotation { enabled: !fan.reduceMotion; SpringAnimation { spring: 4; damping: 0.4 } }
        }
    }
}
