pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The steps the user takes in System Settings, with Cancel.
Item {
    id: guide
    required property SettingsGuidePanelViewModel viewModel
    implicitWidth: 316
    implicitHeight: card.height + 16
    Accessible.role: Accessible.Pane
    Accessible.name: viewModel.title

    Rectangle {
        id: card
        x: 8
        y: 8
        width: 300
        height: column.implicitHeight + 32
        radius: 8
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Row {
                spacing: 8
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "hand.point.left.fill"
                    size: 13
                    color: Theme.colors.textSecondary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "guideTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: guide.viewModel.title
                    font: Theme.fonts.headline
                    color: Theme.colors.textPrimary
                }
            }
            Column {
                width: parent.width
                spacing: 4
                Repeater {
                    model: guide.viewModel.steps
                    delegate: Row {
                        id: step
                        required property string modelData
                        required property int index
                        width: column.width
                        spacing: 8
                        Text {
                            id: number
                            textFormat: Text.PlainText
                            text: (step.index + 1) + "."
                            font.family: Theme.fonts.callout.family
                            font.pixelSize: Theme.fonts.callout.pixelSize
                            font.weight: Font.DemiBold
                            color: Theme.colors.textSecondary
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "guideStep" + step.index
                            width: parent.width - number.width - 8
                            wrapMode: Text.WordWrap
                            text: step.modelData
                            font: Theme.fonts.callout
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 12
                Text {
                    id: footer
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - cancel.width - 12
                    wrapMode: Text.WordWrap
                    text: guide.viewModel.footer
                    font: Theme.fonts.metadata
                    color: Theme.colors.textTertiary
                }
                VorloButton {
                    id: cancel
                    objectName: "guideCancel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Cancel")
                    role: "quiet"
                    size: "small"
                    onClicked: guide.viewModel.cancel()
                }
            }
        }
    }
}
