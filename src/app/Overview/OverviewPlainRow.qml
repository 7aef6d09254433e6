import QtQuick
import Glimbrook

// A row with a fixed title and detail and its figures (free space).
Item {
    id: row
    property string symbol: ""
    property color tint: "gray"
    property string title
    property string detail
    property string share
    property string size
    property bool emphasized: false
    property bool reduceMotion: false
    implicitHeight: 24 + Math.max(28, texts.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + detail + ", " + size

    Rectangle {
        anchors.fill: parent
        color: row.emphasized
            ? Qt.rgba(Theme.colors.fillSecondary.r, Theme.colors.fillSecondary.g, Theme.colors.fillSecondary.b, Theme.colors.fillSecondary.a * 0.5)
            : "transparent"
    }
    OverviewIconTile {
        id: tile
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        symbol: row.symbol
        color: row.tint
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: figures.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text { textFormat: Text.PlainText; text: row.title; font: Theme.fonts.headline; color: Theme.colors.textPrimary }
        Text { textFormat: Text.PlainText; width: parent.width; text: row.detail; elide: Text.ElideRight; font: Theme.fonts.callout; color: Theme.colors.textSecondary }
    }
    OverviewRowFigures {
        id: figures
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        share: row.share
        size: row.size
        reduceMotion: row.reduceMotion
    }
}
