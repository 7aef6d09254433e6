import QtQuick
import Glimbrook

// A stroked circle with a symbol at its centre.
Item {
    id: badge
    property string symbol
    property color color: Theme.colors.textPrimary
    implicitWidth: 88
    implicitHeight: 88

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 5
        border.color: Qt.rgba(badge.color.r, badge.color.g, badge.color.b, 0.92)
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: badge.symbol
        size: 36
        font.weight: Font.DemiBold
        color: badge.color
    }
}
