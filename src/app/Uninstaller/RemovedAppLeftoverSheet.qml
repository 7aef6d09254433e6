import QtQuick
import QtQuick.Controls
import Glimbrook
import "../Lists"
import "../Shell"

// What an app removed outside the app left behind, over a scrim: the app's
// icon, what happened, its leftovers to tick or untick, and the choice
// between keeping the files and moving the ticked ones to the Trash. Escape
// keeps the files; Return moves them.
Item {
    id: sheet
    objectName: "removedAppLeftoverSheet"
    required property RemovedAppLeftoverSheetViewModel viewModel

    Keys.onEscapePressed: viewModel.cancel()
    Keys.onReturnPressed: if (viewModel.canConfirm) viewModel.confirm()
    Keys.onEnterPressed: if (viewModel.canConfirm) viewModel.confirm()
    Component.onCompleted: forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        objectName: "removedAppLeftoverCard"
        anchors.centerIn: parent
        width: Math.min(Math.max(600, parent.width * 0.55), parent.width - 40)
        height: Math.min(Math.max(460, header.height + 220 + footer.height + 80),
                         parent.height - 40)
        radius: 14
        color: Theme.colors.fileCleanupSurface
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.viewModel.title
        MouseArea { anchors.fill: parent }

        Row {
            id: header
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            Item {
                width: 48
                height: 48
                AppIcon {
                    objectName: "removedAppIcon"
                    visible: sheet.viewModel.iconPath !== ""
                    bundlePath: sheet.viewModel.iconPath
                    side: 48
                }
                SymbolIcon {
                    visible: sheet.viewModel.iconPath === ""
                    anchors.centerIn: parent
                    symbol: "app.badge"
                    size: 40
                    color: Theme.colors.textSecondary
                    Accessible.ignored: true
                }
            }
            Column {
                width: header.width - 48 - header.spacing
                spacing: 8
                Text {
                    objectName: "removedAppTitle"
                    width: parent.width
                    text: sheet.viewModel.title
                    wrapMode: Text.Wrap
                    font: Theme.fonts.pageTitle
                    color: Theme.colors.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "removedAppExplanation"
                    width: parent.width
                    text: sheet.viewModel.explanation
                    wrapMode: Text.Wrap
                    font: Theme.fonts.callout
                    color: Theme.colors.textSecondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        ListView {
            id: list
            objectName: "removedAppLeftoverList"
            x: 24
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.bottom: footer.top
            anchors.bottomMargin: 16
            width: parent.width - 48
            clip: true
            spacing: 6
            topMargin: 2
            bottomMargin: 2
            activeFocusOnTab: false
            model: sheet.viewModel.items
            ScrollBar.vertical: ScrollBar {}
            delegate: UninstallItemRow {
                required property var modelData
                required property int index
                objectName: "removedAppItem_" + modelData.id
                width: list.width
                values: modelData
                onToggleRequested: (id) => sheet.viewModel.toggleItem(id)
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            }
        }

        Item {
            id: footer
            x: 24
            width: parent.width - 48
            height: 30
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            Text {
                objectName: "removedAppSizeLine"
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.viewModel.sizeLine
                font: Theme.numbersFont("metadata")
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 12
                VorloButton {
                    objectName: "removedAppKeepFiles"
                    role: "secondary"
                    text: sheet.viewModel.cancelTitle
                    onClicked: sheet.viewModel.cancel()
                }
                VorloButton {
                    objectName: "removedAppConfirm"
                    role: "destructive"
                    text: sheet.viewModel.confirmTitle
                    enabled: sheet.viewModel.canConfirm
                    onClicked: sheet.viewModel.confirm()
                }
            }
        }
    }
}
