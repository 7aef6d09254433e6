import QtQuick
import QtQuick.Controls
import Glimbrook

// Time Machine's local snapshots: how many there are (or what the last
// removal did), with Remove behind a confirmation, or Open Disk Utility for
// the ones the app always keeps.
Item {
    id: row
    required property OverviewViewModel viewModel
    objectName: "overviewSnapshotRow"
    readonly property var figures: row.viewModel.snapshotRow
    implicitHeight: 24 + Math.max(28, texts.implicitHeight)

    Rectangle {
        anchors.fill: parent
        color: "transparent"
    }
    OverviewIconTile {
        id: tile
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        symbol: "clock"
        color: Theme.chart.everythingElse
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
            spacing: 4
            Text { textFormat: Text.PlainText; text: qsTr("Time Machine snapshots"); font: Theme.fonts.headline; color: Theme.colors.textPrimary }
            AbstractButton {
                id: infoButton
                objectName: "snapshotInfoButton"
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("About Time Machine snapshots")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("What are Time Machine snapshots?")
                onClicked: info.open()
                contentItem: SymbolIcon { symbol: "info.circle"; size: 14; color: Theme.colors.textTertiary }
                background: FocusRing { shown: infoButton.visualFocus; parentRadius: 9 }
                OverviewPopover {
                    id: info
                    gap: 6
                    width: 320
                    padding: 16
                    background: Rectangle { radius: 10; color: Theme.colors.surfaceRaised; border.color: Theme.colors.borderStrong }
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: row.viewModel.snapshotInfo
                        wrapMode: Text.WordWrap
                        font: Theme.fonts.callout
                        color: Theme.colors.textSecondary
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "snapshotDetail"
            width: parent.width
            text: row.figures.detail
            elide: Text.ElideRight
            font: Theme.numbersFont("callout")
            color: Theme.colors.textSecondary
        }
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
        CleaningButton {
            id: removeButton
            objectName: "snapshotRemove"
            visible: row.figures.trailing === "remove"
            text: row.figures.removeTitle
            isCleaning: row.figures.isRemoving === true
            role: "secondary"
            size: "small"
            enabled: !row.figures.isRemoving
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Remove the snapshots Time Machine no longer needs")
            onClicked: {
                row.viewModel.planSnapshotRemoval()
                confirmation.open()
            }
            OverviewSnapshotConfirmation { viewModel: row.viewModel; id: confirmation }
        }
        VorloButton {
            objectName: "snapshotDiskUtility"
            visible: row.figures.trailing === "diskUtility"
            text: qsTr("Open Disk Utility")
            role: "secondary"
            size: "small"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Glimbrook keeps the newest snapshot and the one from your last backup, which Time Machine may still need. To delete those too, choose View > Show APFS Snapshots in Disk Utility.")
            onClicked: row.viewModel.openDiskUtility()
        }
    }
}
