import QtQuick

// The rounded, bordered background of a row or tile card, filling its parent.
// The scene graph builds a rounded rectangle out of strips that run across its
// width, and a software rasteriser pays for every tile each strip crosses; a
// wide card scrolling in a list costs most of a frame that way. So the shape
// is drawn turned a quarter on its side, where the strips run across the
// card's height and stay short. It looks the same.
Item {
    id: card
    property color color: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 0
    // How long a change of fill fades, in milliseconds (0: at once).
    property int colorFade: 0
    readonly property bool turned: width > height

    Rectangle {
        // Centred exactly (a centring anchor would round a half pixel, which
        // the quarter turn would move onto the edges).
        x: (card.width - width) / 2
        y: (card.height - height) / 2
        width: card.turned ? card.height : card.width
        height: card.turned ? card.width : card.height
        rotation: card.turned ? 90 : 0
        radius: card.radius
        color: card.color
        border.width: card.borderWidth
        border.color: card.borderColor
        Behavior on color {
            enabled: card.colorFade > 0
            ColorAnimation { duration: card.colorFade; easing.type: Easing.OutQuad }
        }
    }
}
