pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// Eight shimmering stand-in rows while a list is being found, read as one
// element.
Item {
    id: skeleton
    property string label
    property bool reduceMotion: false
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Column {
        x: 24
        y: 2
        width: parent.width - 48
        spacing: 6
        Repeater {
            model: skeleton.visible ? 8 : 0
            delegate: SkeletonAppListRow {
                width: parent.width
                reduceMotion: skeleton.reduceMotion
            }
        }
    }
}
