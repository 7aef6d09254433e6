import QtQuick
import QtQuick.Controls
import Glimbrook

// The used space no category accounts for; a click opens the
// everything-else screen and measures it unless that was done this run.
AbstractButton {
    id: row
    required property OverviewViewModel viewModel
    property bool reduceMotion: false
    objectName: "overviewEverythingElseRow"
    readonly property var figures: row.viewModel.everythingElseRow
    implicitHeight: 24 + Math.max(28, texts.implicitHeight)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Everything else") + ", " + figures.size
    Accessible.description: qsTr("Opens what Everything else holds")
    ToolTip.visible: hovered
    ToolTip.text: qsTr("See what Everything else holds")
    ToolTip.delay: 600
    onClicked: row.viewModel.openEverythingElse()

    background: Rectangle {
        color: row.hovered || row.figures.emphasized
            ? Qt.rgba(Theme.colors.fillSecondary.r, Theme.colors.fillSecondary.g, Theme.colors.fillSecondary.b, Theme.colors.fillSecondary.a * 0.5)
            : "transparent"
        FocusRing { shown: row.visualFocus; parentRadius: 0 }
    }
    contentItem: contentBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Item contentBody: Item {
        OverviewIconTile {
            id: tile
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            symbol: "ellipsis"
            color: Theme.chart.everythingElse
        }
        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: figures.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text { textFormat: Text.PlainText; text: qsTr("Everything else"); font: Theme.fonts.headline; color: Theme.colors.textPrimary }
            Text {
                id: detail
                textFormat: Text.PlainText
                objectName: "everythingElseDetail"
                width: parent.width
                text: row.figures.detail
                elide: Text.ElideRight
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                TextShimmerModifier {
                    objectName: "everythingElseShimmer"
                    target: detail
                    active: row.figures.shimmers
                    reduceMotion: row.reduceMotion
                }
            }
        }
        OverviewRowFigures {
            id: figures
            objectName: "everythingElseFigures"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            share: row.figures.share
            size: row.figures.size
            reduceMotion: row.reduceMotion
        }
    }
}
