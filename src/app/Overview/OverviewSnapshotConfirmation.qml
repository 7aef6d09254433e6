import QtQuick
import QtQuick.Controls
import Glimbrook

// The question before snapshots are removed: they may hold the only copy of
// changed files. Escape cancels; Return answers nothing.
OverviewPopover {
    id: popup
    required property OverviewViewModel viewModel
    objectName: "snapshotConfirmation"
    x: parent.width - width
    width: 460
    padding: 24
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: if (popup.viewModel.snapshotPlanCount > 0) popup.viewModel.cancelSnapshotRemoval()
    background: Rectangle { radius: 12; color: Theme.colors.surfaceRaised; border.color: Theme.colors.borderStrong }
    contentItem: contentBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Column contentBody: Column {
        objectName: "snapshotConfirmationPanel"
        spacing: 16
        Column {
            width: parent.width
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "snapshotConfirmationTitle"
                text: popup.viewModel.snapshotPlanTitle
                font: Theme.fonts.sectionTitle
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("Snapshots may hold the only copy of files you changed or deleted since your last backup. Removed snapshots can't be put back. Glimbrook keeps the newest snapshot and the one from your last backup, which Time Machine may still need. Backups on your backup disk aren't touched.")
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }
        Item {
            width: parent.width
            height: confirm.height
            VorloButton {
                objectName: "snapshotOpenDiskUtility"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Open Disk Utility")
                role: "quiet"
                size: "small"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("In Disk Utility, choose View > Show APFS Snapshots to pick which ones to delete.")
                onClicked: { popup.viewModel.openDiskUtility(); popup.close() }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                VorloButton {
                    objectName: "snapshotCancel"
                    text: qsTr("Cancel")
                    role: "secondary"
                    onClicked: popup.close()
                }
                VorloButton {
                    id: confirm
                    objectName: "snapshotConfirm"
                    text: qsTr("Remove Snapshots")
                    role: "destructive"
                    onClicked: { popup.viewModel.confirmSnapshotRemoval(); popup.close() }
                }
            }
        }
    }
}
