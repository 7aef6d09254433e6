pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The folders the installed apps come from, each with its app count, then
// "Add folder…" and the outcome of the last attempt.
Column {
    id: popover
    required property AppFoldersViewModel viewModel
    signal addRequested()
    spacing: 8

    Item {
        width: parent.width
        height: settings.height
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "Glimbrook lists apps from"
            font: Theme.fonts.metadata
            color: Theme.colors.textSecondary
        }
        VorloButton {
            id: settings
            objectName: "appFoldersSettings"
            anchors.right: parent.right
            role: "quiet"
            size: "small"
            widthMode: "square"
            symbol: "gearshape"
            Accessible.name: "Open Settings"
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: "Open Settings"
            onClicked: popover.viewModel.openSettings()
        }
    }

    Column {
        width: parent.width
        Repeater {
            model: popover.viewModel.folders
            delegate: Column {
                id: folderRow
                required property var modelData
                width: popover.width
                Item {
                    objectName: "appFolder_" + folderRow.modelData.name
                    width: parent.width
                    height: Math.max(names.implicitHeight, 20) + 16
                    Accessible.role: Accessible.StaticText
                    Accessible.name: folderRow.modelData.name + ", " + folderRow.modelData.count
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: folderRow.modelData.symbol
                        size: 15
                        color: Theme.colors.textSecondary
                        Accessible.ignored: true
                    }
                    Column {
                        id: names
                        x: 27
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 27 - count.width - 12
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: folderRow.modelData.name
                            elide: Text.ElideRight
                            font: Theme.fonts.body
                            color: Theme.colors.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            visible: text !== ""
                            text: folderRow.modelData.path
                            elide: Text.ElideMiddle
                            font.family: Theme.fonts.micro.family
                            font.pixelSize: Theme.fonts.micro.pixelSize
                            color: Theme.colors.textSecondary
                        }
                    }
                    Text {
                        id: count
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: folderRow.modelData.count
                        font: Theme.numbersFont("metadata")
                        color: Theme.colors.textSecondary
                    }
                }
                InsetCardDivider { width: parent.width; horizontalInset: 0 }
            }
        }
        AddAppFolderRow {
            width: popover.width
            onClicked: popover.addRequested()
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "appFoldersMessage"
        width: parent.width
        visible: text !== ""
        text: popover.viewModel.message
        wrapMode: Text.Wrap
        font: Theme.fonts.metadata
        color: Theme.colors.statusCheckText
    }
}
