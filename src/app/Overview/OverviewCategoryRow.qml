import QtQuick
import QtQuick.Controls
import Glimbrook

// One row of "Scan results": the category's status, and its share and size
// or the one control its phase wants. A click opens the category's screen.
AbstractButton {
    id: row
    required property var modelData
    required property OverviewViewModel viewModel
    property bool reduceMotion: false
    objectName: "categoryRow_" + modelData.id
    implicitHeight: 24 + Math.max(28, texts.implicitHeight)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: modelData.name + ", " + modelData.status
        + (modelData.trailing === "figures"
           ? ", " + modelData.size + (modelData.sizeCaption !== "" ? " " + modelData.sizeCaption : "")
           : "")
    ToolTip.visible: hovered && modelData.tooltip !== ""
    ToolTip.text: modelData.tooltip
    ToolTip.delay: 600
    onClicked: row.viewModel.openCategory(modelData.id)

    background: Rectangle {
        radius: 14
        color: row.hovered || row.modelData.emphasized
            ? Qt.rgba(Theme.colors.fillSecondary.r, Theme.colors.fillSecondary.g, Theme.colors.fillSecondary.b, Theme.colors.fillSecondary.a * 0.5)
            : "transparent"
        FocusRing { shown: row.visualFocus; parentRadius: 14 }
    }
    contentItem: contentBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Item contentBody: Item {
        OverviewIconTile {
            id: tile
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.modelData.symbol
            color: Theme.chart[row.modelData.tileColor]
        }
        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Row {
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    text: row.modelData.name
                    font: Theme.fonts.headline
                    color: Theme.colors.textPrimary
                }
                AppBadge {
                    visible: row.modelData.badge
                    text: qsTr("Review first")
                    tone: "warning"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            // The status rolls to a new text as the figures do; the shimmer
            // sweeps over the text shown.
            OverviewNumberText {
                id: status
                objectName: "categoryStatus_" + row.modelData.id
                width: parent.width
                text: row.modelData.status
                elide: Text.ElideRight
                font: Theme.numbersFont("callout")
                color: Theme.colors.textSecondary
                reduceMotion: row.reduceMotion
                TextShimmerModifier {
                    objectName: "categoryShimmer_" + row.modelData.id
                    target: status.shownText
                    active: row.modelData.shimmers
                    reduceMotion: row.reduceMotion
                }
            }
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
            SymbolIcon {
                visible: row.modelData.trailing === "lock"
                symbol: "lock"
                size: 14
                color: Theme.colors.textTertiary
            }
            VorloButton {
                objectName: "categoryScan_" + row.modelData.id
                visible: row.modelData.trailing === "scan"
                text: qsTr("Scan")
                role: "secondary"
                onClicked: row.viewModel.scanCategory(row.modelData.id)
            }
            VorloButton {
                visible: row.modelData.trailing === "changeFilter"
                text: qsTr("Change filter")
                role: "secondary"
                onClicked: row.viewModel.changeFilter()
            }
            OverviewRowFigures {
                objectName: "categoryFigures_" + row.modelData.id
                visible: row.modelData.trailing === "figures"
                share: row.modelData.share
                size: row.modelData.size
                caption: row.modelData.sizeCaption
                sizeColor: row.modelData.recorded ? Theme.colors.textSecondary : Theme.colors.textPrimary
                reduceMotion: row.reduceMotion
            }
        }
    }
}
