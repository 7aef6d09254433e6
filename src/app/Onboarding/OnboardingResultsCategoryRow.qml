import QtQuick
import Glimbrook

// One category of the results: its symbol, title and size on one baseline.
Item {
    id: row
    property string symbol
    property string title
    property string formattedSize
    property string spoken
    required property bool reduceMotion
    // Seconds after the list appears.
    required property real fadeInDelay

    implicitHeight: Math.max(titleText.implicitHeight, sizeText.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: spoken

    // Each row fades in 80 ms after the one above.
    opacity: row.reduceMotion ? 1 : 0
    Component.onCompleted: if (!row.reduceMotion) fadeIn.start()
    SequentialAnimation {
        id: fadeIn
        PauseAnimation { duration: row.fadeInDelay * 1000 }
        NumberAnimation { target: row; property: "opacity"; to: 1; duration: 450; easing.type: Easing.OutQuad }
    }

    SymbolIcon {
        id: icon
        width: 18
        symbol: row.symbol
        size: 12
        font.weight: Font.Medium
        color: Theme.colors.textTertiary
        horizontalAlignment: Text.AlignHCenter
        anchors.baseline: titleText.baseline
        Accessible.ignored: true
    }
    Text {
        id: titleText
        textFormat: Text.PlainText
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: sizeText.left
        anchors.rightMargin: 4
        text: row.title
        elide: Text.ElideRight
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
    Text {
        id: sizeText
        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.baseline: titleText.baseline
        width: 72
        horizontalAlignment: Text.AlignRight
        text: row.formattedSize
        font.family: Theme.fonts.callout.family
        font.pixelSize: Theme.fonts.callout.pixelSize
        color: Theme.colors.textSecondary
    }
}
