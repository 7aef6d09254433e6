import QtQuick
import QtQuick.Dialogs
import Glimbrook

// The folder chooser the screens open: the toolkit's folder dialog, heard by
// screen readers under its title, with its up button, path bar, list of
// folders (each heard by its name) and button bar named by what they do; Tab
// goes round all of them, a ring showing where it is, and on closing the
// control that opened it has the focus again with its ring.
FolderDialog {
    id: chooser
    onVisibleChanged: visible ? access.opened() : access.closed()

    FolderChooserAccess {
        id: access
        window: chooser.parentWindow
        dialogName: chooser.title
        upButtonName: qsTr("Up one folder")
        pathBarName: qsTr("Path to this folder")
        folderListName: qsTr("Folders")
        buttonBarName: qsTr("Choose or cancel")
        listRing: Component {
            FocusRing {
                required property Item list
                objectName: "folderListRing"
                // Over the title bar and the button bar, which meet the list.
                z: 10
                anchors.fill: list
                shown: list.activeFocus
            }
        }
    }
}
