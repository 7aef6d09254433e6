import QtQuick
import QtQuick.Controls
import Glimbrook

// The sidebar card that says deleted apps go unnoticed while the removed-app
// watcher is blocked, stopped or failed to start: its fix and "Turn Off".
// Nothing while the watcher is off, being checked or running.
Rectangle {
    id: card
    required property DeletedAppsWatcherNoticeViewModel viewModel
    objectName: "watcherNotice"
    visible: card.viewModel.isShown
    height: visible ? column.implicitHeight + 24 : 0
    radius: 14
    color: Theme.colors.fillSecondary
    border.width: 0.5
    border.color: Qt.rgba(Theme.colors.statusCheckText.r, Theme.colors.statusCheckText.g, Theme.colors.statusCheckText.b, 0.35)
    Accessible.role: Accessible.Grouping
    Accessible.name: card.viewModel.title

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24

        Row {
            width: parent.width
            spacing: 6
            SymbolIcon {
                symbol: "exclamationmark.triangle.fill"
                size: 11
                color: Theme.colors.statusCheckText
                Accessible.ignored: true
            }
            Text {
                width: parent.width - 17
                text: card.viewModel.title
                wrapMode: Text.Wrap
                font: Qt.font({ family: Theme.fonts.callout.family, pixelSize: Theme.fonts.callout.pixelSize, weight: Font.DemiBold })
                color: Theme.colors.textPrimary
            }
        }
        Text {
            objectName: "watcherMessage"
            topPadding: 4
            width: parent.width
            text: card.viewModel.message
            wrapMode: Text.Wrap
            font: Theme.fonts.metadataEmphasis
            color: Theme.colors.textSecondary
        }
        Item { width: 1; height: 12 }
        CleaningButton {
            objectName: "watcherFix"
            width: parent.width
            widthMode: "fill"
            role: "primary"
            text: card.viewModel.fixTitle
            isCleaning: card.viewModel.isBusy
            enabled: !card.viewModel.isBusy
            onClicked: card.viewModel.fix()
        }
        Item { width: 1; height: 4 }
        VorloButton {
            objectName: "watcherTurnOff"
            anchors.horizontalCenter: parent.horizontalCenter
            role: "quiet"
            size: "small"
            text: card.viewModel.turnOffTitle
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: card.viewModel.turnOffHelp
            onClicked: card.viewModel.turnOff()
        }
    }
}
