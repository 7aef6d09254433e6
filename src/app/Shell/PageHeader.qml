import QtQuick
import Glimbrook

// The page header over the top of the selected tab: the title, one subtitle
// line, and at the right the scan-timing label and the tab's action bar.
Item {
    id: header
    required property MainWindowViewModel windowModel
    required property AppFoldersViewModel appFoldersModel
    required property PageHeaderActionsViewModel headerActionsModel
    objectName: "pageHeader"
    implicitHeight: 20 + column.implicitHeight + 12

    Column {
        id: column
        x: 24
        y: 20
        width: parent.width - 48 - trailing.width - 16
        spacing: 4

        Text {
            textFormat: Text.PlainText
            objectName: "pageTitle"
            width: parent.width
            text: header.windowModel.pageTitle
            elide: Text.ElideRight
            font: Theme.fonts.pageTitle
            color: Theme.colors.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            textFormat: Text.PlainText
            objectName: "pageSubtitle"
            width: parent.width
            visible: text !== "" && !header.appFoldersModel.isShown
            text: header.windowModel.pageSubtitle
            elide: Text.ElideRight
            font: Theme.numbersFont("metadata")
            color: Theme.colors.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // The App Uninstaller's line: the app count, the app-folders link,
        // then the selection or the total.
        Row {
            objectName: "pageSubtitleWithLink"
            visible: header.appFoldersModel.isShown && header.windowModel.pageSubtitleLead !== ""
            spacing: 4
            Text {
                textFormat: Text.PlainText
                text: header.windowModel.pageSubtitleLead
                font: Theme.numbersFont("metadata")
                color: Theme.colors.textSecondary
            }
            AppFoldersHeaderLink { viewModel: header.appFoldersModel }
            Text {
                textFormat: Text.PlainText
                text: header.windowModel.pageSubtitleTail
                font: Theme.numbersFont("metadata")
                color: Theme.colors.textSecondary
            }
        }
    }

    // The trailing content: the scan-timing label, then the tab's action bar.
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 20
        spacing: 8

        Row {
            id: timing
            objectName: "scanTiming"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: header.windowModel.timingContent !== MainWindowViewModel.TimingContent.Hidden

            SymbolIcon {
                visible: header.windowModel.timingContent === MainWindowViewModel.TimingContent.Complete
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.circle.fill"
                size: 13
                color: Theme.colors.textSecondary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "scanTimingText"
                anchors.verticalCenter: parent.verticalCenter
                text: header.windowModel.timingText
                font.family: Theme.fonts.metadata.family
                font.pixelSize: Theme.fonts.metadata.pixelSize
                font.weight: Font.DemiBold
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        PageHeaderActionBar {
            anchors.verticalCenter: parent.verticalCenter
            viewModel: header.headerActionsModel
            reduceMotion: header.windowModel.reduceMotion
        }
    }
}
