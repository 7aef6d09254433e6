import QtQuick
import QtQuick.Controls
import Glimbrook

// The Overview's row of the on-device model sets: a status line and one
// trailing control; "Remove" asks first in a popover, the info button
// explains in another.
Item {
    id: row
    required property OverviewAppleIntelligenceRowViewModel viewModel

    implicitHeight: content.implicitHeight + 24
    implicitWidth: 640
    Accessible.role: Accessible.Grouping
    Accessible.name: viewModel.title + ", " + viewModel.detail
    Component.onCompleted: viewModel.appear()

    Rectangle {
        anchors.fill: parent
        color: row.viewModel.emphasized ? Theme.colors.fillSecondary : "transparent"
        opacity: 0.5
    }

    Row {
        id: content
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 12
        Rectangle {
            id: tile
            width: 28
            height: 28
            radius: 7
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.chart.everythingElse
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "sparkles"
                size: 18
                color: "white"
            }
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - tile.width - trailing.width - 2 * content.spacing
            spacing: 2
            Row {
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    objectName: "modelsTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.viewModel.title
                    font: Theme.fonts.headline
                    color: Theme.colors.textPrimary
                }
                AbstractButton {
                    id: infoButton
                    objectName: "modelsInfo"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("About the Apple Intelligence models")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("What are the Apple Intelligence models?")
                    contentItem: SymbolIcon {
                        symbol: "info.circle"
                        size: 14
                        color: Theme.colors.textTertiary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Item {}
                    onClicked: infoPopup.open()
                    FocusRing { shown: infoButton.visualFocus; parentRadius: 9 }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "modelsDetail"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.viewModel.detail
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }
        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VorloButton {
                objectName: "modelsCancelWait"
                visible: row.viewModel.trailing === "cancel"
                text: qsTr("Cancel")
                role: "quiet"
                size: "small"
                onClicked: row.viewModel.cancelWaiting()
            }
            VorloButton {
                objectName: "modelsStop"
                visible: row.viewModel.trailing === "stop"
                text: row.viewModel.stopTitle
                enabled: !row.viewModel.isStopping
                role: "quiet"
                size: "small"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Stop before Glimbrook asks macOS to release the next set")
                onClicked: row.viewModel.stop()
            }
            CleaningButton {
                objectName: "modelsWorking"
                visible: row.viewModel.trailing === "working"
                text: qsTr("Working...")
                isCleaning: true
                enabled: false
                size: "small"
            }
            VorloButton {
                objectName: "modelsDownloadAgain"
                visible: row.viewModel.trailing === "actions" && row.viewModel.showsDownloadAgain
                text: qsTr("Download Again")
                size: "small"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Remove the profile and ask macOS to download the models again")
                onClicked: row.viewModel.downloadAgain()
            }
            CleaningButton {
                id: removeButton
                objectName: "modelsRemove"
                visible: row.viewModel.trailing === "actions" && row.viewModel.showsRemove
                text: qsTr("Remove")
                size: "small"
                ToolTip.visible: hovered && !confirmPopup.visible
                ToolTip.text: qsTr("Remove the models and stop macOS downloading them again")
                onClicked: row.viewModel.remove()
            }
        }
    }

    OverviewPopover {
        id: confirmPopup
        objectName: "modelsConfirmPopup"
        visible: row.viewModel.hasPlan
        // Above the row (below when the window has no room), its right edge
        // on the Remove button's.
        width: 480
        height: confirmation.implicitHeight
        x: row.width - 14 - width
        margins: 8
        padding: 0
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: row.viewModel.cancelPlan()
        onOpened: confirmation.focusFirst()
        background: Rectangle {
            radius: 12
            color: Theme.colors.surfaceRaised
            border.width: 1
            border.color: Theme.colors.borderSubtle
        }
        contentItem: contentBody
        // Built at once, not deferred: bindings reach into it by id.
        readonly property OverviewAppleIntelligenceConfirmation contentBody: OverviewAppleIntelligenceConfirmation {
            id: confirmation
            viewModel: row.viewModel
            onCancelled: row.viewModel.cancelPlan()
            onConfirmed: row.viewModel.confirmPlan()
        }
    }

    OverviewPopover {
        id: infoPopup
        objectName: "modelsInfoPopup"
        x: 14
        margins: 8
        width: 400
        padding: 16
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 12
            color: Theme.colors.surfaceRaised
            border.width: 1
            border.color: Theme.colors.borderSubtle
        }
        contentItem: Column {
            spacing: 16
            AppleIntelligenceBreakdown {
                width: 368
                lines: row.viewModel.breakdown
            }
            Text {
                textFormat: Text.PlainText
                width: 368
                wrapMode: Text.WordWrap
                text: row.viewModel.info
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }
    }
}
