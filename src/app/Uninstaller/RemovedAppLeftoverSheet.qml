import QtQuick
import QtQuick.Controls
import Glimbrook

// What an app removed outside the app left behind, as a modal sheet: the
// app's icon, what happened, its leftovers to tick or untick, and the choice
// between keeping the files and moving the ticked ones to the Trash. Tab
// stays inside the sheet; Escape keeps the files; Return moves them.
Popup {
    id: sheet
    objectName: "removedAppLeftoverPopup"
    required property RemovedAppLeftoverSheetViewModel viewModel

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: true
    // Over the whole window (the sheet's loader fills it).
    readonly property real areaWidth: parent ? parent.width : 600
    readonly property real areaHeight: parent ? parent.height : 460
    anchors.centerIn: parent
    padding: 24
    width: Math.min(Math.max(600, areaWidth * 0.55), areaWidth - 40)
    height: Math.min(Math.max(460, header.height + 220 + footer.height + 80), areaHeight - 40)

    Overlay.modal: Rectangle { color: Theme.colors.scrim }
    background: Rectangle {
        radius: 14
        color: Theme.colors.fileCleanupSurface
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }

    contentItem: contentBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Item contentBody: Item {
        objectName: "removedAppLeftoverSheet"
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.viewModel.title

        Row {
            id: header
            width: parent.width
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
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.bottom: footer.top
            anchors.bottomMargin: 16
            width: parent.width
            clip: true
            spacing: 6
            topMargin: 2
            bottomMargin: 2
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
            width: parent.width
            height: 30
            anchors.bottom: parent.bottom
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
                    focusPolicy: Qt.StrongFocus
                    text: sheet.viewModel.cancelTitle
                    onClicked: sheet.viewModel.cancel()
                }
                VorloButton {
                    objectName: "removedAppConfirm"
                    role: "destructive"
                    focusPolicy: Qt.StrongFocus
                    text: sheet.viewModel.confirmTitle
                    enabled: sheet.viewModel.canConfirm
                    onClicked: sheet.viewModel.confirm()
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.viewModel.canConfirm
        onActivated: sheet.viewModel.confirm()
    }
    Shortcut {
        sequence: "Escape"
        enabled: sheet.visible
        onActivated: sheet.viewModel.cancel()
    }
}
