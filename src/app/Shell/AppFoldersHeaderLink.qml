import QtQuick
import QtQuick.Controls
import Glimbrook

// "from 3 folders" in the App Uninstaller's header: underlined while the
// pointer is over it; a click opens the popover of the app folders.
Item {
    id: link
    required property AppFoldersViewModel viewModel
    objectName: "appFoldersLink"
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: link.viewModel.linkText
    Accessible.description: "See which folders Glimbrook lists apps from"
    Accessible.onPressAction: open()
    Keys.onReturnPressed: open()
    Keys.onSpacePressed: open()

    function open() {
        link.viewModel.popoverOpened()
        popover.open()
    }

    Text {
        id: label
        textFormat: Text.PlainText
        text: link.viewModel.linkText
        font.family: Theme.numbersFont("metadata").family
        font.pixelSize: Theme.numbersFont("metadata").pixelSize
        font.underline: mouse.containsMouse
        color: Theme.colors.textSecondary
    }
    FocusRing { shown: link.activeFocus; parentRadius: 3 }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        ToolTip.visible: containsMouse
        ToolTip.delay: 800
        ToolTip.text: "See which folders Glimbrook lists apps from"
        onClicked: link.open()
    }

    Popup {
        id: popover
        objectName: "appFoldersPopover"
        y: link.height + 6
        x: -16
        width: 320
        padding: 16
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 12
            color: Theme.colors.surfaceRaised
            border.width: 1
            border.color: Theme.colors.borderSubtle
        }
        contentItem: AppFoldersPopover {
            viewModel: link.viewModel
            objectName: "appFoldersPopoverContent"
            onAddRequested: folderDialog.open()
        }
        Connections {
            target: link.viewModel
            function onCloseRequested() { popover.close() }
        }
    }

    FolderChooser {
        id: folderDialog
        objectName: "appFoldersDialog"
        title: link.viewModel.chooserTitle
        acceptLabel: link.viewModel.chooserPrompt
        currentFolder: "file://" + link.viewModel.chooserStartFolder
        onAccepted: link.chosenFolder(String(selectedFolder))
    }

    // The chooser's answer (the tests call it with a folder of their own).
    function chosenFolder(url) {
        link.viewModel.folderChosen(decodeURIComponent(url.replace(/^file:\/\//, "")))
    }
}
