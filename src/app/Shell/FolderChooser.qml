import QtQuick
import QtQuick.Dialogs
import Glimbrook

// The folder chooser the screens open: the toolkit's folder dialog, heard by
// screen readers under its title, with its up button, path bar, list of
// folders and button bar named by what they do.
FolderDialog {
    id: chooser
    onVisibleChanged: if (visible) names.apply()

    FolderChooserNames {
        id: names
        window: chooser.parentWindow
        dialogName: chooser.title
        upButtonName: qsTr("Up one folder")
        pathBarName: qsTr("Path to this folder")
        folderListName: qsTr("Folders")
        buttonBarName: qsTr("Choose or cancel")
    }
}
