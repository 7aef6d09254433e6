import QtQuick
import Glimbrook

// The Overview's card look: a rounded panel on the card surface with a
// one-point border drawn inside its edge. Callers pad their own content.
Item {
    id: card
    default property alias content: holder.data
    property real radius: 14
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: Theme.colors.surfaceCard
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }
}
