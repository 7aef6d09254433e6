pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Glimbrook

// The open panel for picking several files: a sheet over the window, in the
// app's own colours, starting in `folder`. Folders open with a double click
// or Return; files are chosen with a click, Ctrl+click adds or removes one,
// Shift+click takes the run from the last one clicked, Ctrl+A takes every
// file of the folder, and from the keyboard the arrows move (Shift extends)
// and Space adds or removes the current file. The confirm button hands the
// chosen files back in the folder's order.
Popup {
    id: chooser
    objectName: "fileChooser"
    property string title
    property string acceptLabel: qsTr("Open")
    // The folder shown, as a local path.
    property string folder
    // The chosen files' paths.
    property var chosen: []
    property int anchorRow: -1
    signal accepted(var files)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(620, parent ? parent.width - 48 : 620)
    height: Math.min(480, parent ? parent.height - 48 : 480)
    padding: 18
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onOpened: {
        chosen = []
        anchorRow = -1
        list.currentIndex = -1
        list.forceActiveFocus(Qt.OtherFocusReason)
    }

    function isChosen(path) { return chosen.indexOf(path) >= 0 }
    // The files of rows `from` to `to` (either order), folders left out.
    function filesBetween(from, to) {
        const paths = []
        for (let row = Math.min(from, to); row <= Math.max(from, to); ++row) {
            if (!entries.isFolder(row))
                paths.push(entries.get(row, "filePath"))
        }
        return paths
    }
    // A click or a key on a row: alone it chooses that file only, with Ctrl
    // it adds or removes it, with Shift it takes the run from the anchor.
    function pick(row, modifiers) {
        list.currentIndex = row
        const path = entries.get(row, "filePath")
        if ((modifiers & Qt.ShiftModifier) && anchorRow >= 0) {
            const run = filesBetween(anchorRow, row)
            chosen = (modifiers & Qt.ControlModifier)
                ? chosen.concat(run.filter(p => chosen.indexOf(p) < 0)) : run
            return
        }
        anchorRow = row
        if (entries.isFolder(row)) {
            if (!(modifiers & Qt.ControlModifier))
                chosen = []
            return
        }
        if (modifiers & Qt.ControlModifier)
            chosen = isChosen(path) ? chosen.filter(p => p !== path) : chosen.concat([path])
        else
            chosen = [path]
    }
    function toggle(row) {
        if (row < 0 || entries.isFolder(row))
            return
        anchorRow = row
        const path = entries.get(row, "filePath")
        chosen = isChosen(path) ? chosen.filter(p => p !== path) : chosen.concat([path])
    }
    function chooseAll() {
        chosen = entries.count > 0 ? filesBetween(0, entries.count - 1) : []
    }
    function openFolder(path) {
        folder = path
        chosen = []
        anchorRow = -1
        list.currentIndex = -1
    }
    function goUp() {
        const cut = folder.lastIndexOf("/")
        if (cut > 0)
            openFolder(folder.substring(0, cut))
        else if (folder !== "/")
            openFolder("/")
    }
    // Return or a double click: a folder opens, a file confirms.
    function activate(row) {
        if (row < 0)
            return
        if (entries.isFolder(row)) {
            openFolder(entries.get(row, "filePath"))
            return
        }
        if (!isChosen(entries.get(row, "filePath")))
            pick(row, Qt.NoModifier)
        confirm()
    }
    function confirm() {
        if (chosen.length === 0)
            return
        const files = []
        for (let row = 0; row < entries.count; ++row) {
            const path = entries.get(row, "filePath")
            if (isChosen(path))
                files.push(entries.get(row, "fileUrl"))
        }
        close()
        accepted(files)
    }

    FolderListModel {
        id: entries
        folder: LocalFiles.folderListUrl(chooser.folder)
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        sortCaseSensitive: false
    }

    background: Rectangle {
        radius: 14
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.borderStrong
    }
    // Screen readers hear the pop-up itself as the dialog: it has the
    // chooser's title as its name.
    Binding {
        target: chooser.contentItem ? chooser.contentItem.parent : null
        property: "Accessible.name"
        value: chooser.title
    }
    contentItem: panel
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Item panel: Item {
        objectName: "fileChooserPanel"
        Text {
            id: heading
            textFormat: Text.PlainText
            width: parent.width
            text: chooser.title
            elide: Text.ElideRight
            font.family: Theme.fonts.title.family
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        Row {
            id: pathBar
            y: heading.height + 12
            width: parent.width
            spacing: 8
            VorloButton {
                objectName: "fileChooserUp"
                size: "small"
                widthMode: "square"
                symbol: "chevron.up"
                enabled: chooser.folder !== "/"
                Accessible.name: qsTr("Up one folder")
                onClicked: chooser.goUp()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "fileChooserPath"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40
                text: chooser.folder
                elide: Text.ElideMiddle
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Path to this folder") + ", " + text
            }
        }
        Rectangle {
            id: frame
            y: pathBar.y + pathBar.height + 10
            width: parent.width
            height: parent.height - y - buttons.height - 14
            radius: 8
            color: Theme.colors.surfaceBase
            border.color: Theme.colors.borderSubtle
            ListView {
                id: list
                objectName: "fileChooserList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                model: entries
                focus: true
                activeFocusOnTab: true
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Files")
                FocusRing { shown: list.activeFocus; parentRadius: 8 }

                function step(by, modifiers) {
                    if (entries.count === 0)
                        return
                    const row = Math.max(0, Math.min(entries.count - 1,
                                                     (currentIndex < 0 ? (by > 0 ? -1 : entries.count) : currentIndex) + by))
                    if (modifiers & Qt.ShiftModifier)
                        chooser.pick(row, Qt.ShiftModifier)
                    else if (modifiers & Qt.ControlModifier)
                        currentIndex = row
                    else
                        chooser.pick(row, Qt.NoModifier)
                    positionViewAtIndex(row, ListView.Contain)
                }
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_A && (event.modifiers & Qt.ControlModifier)) {
                        chooser.chooseAll()
                    } else if (event.key === Qt.Key_Down) {
                        step(1, event.modifiers)
                    } else if (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)) {
                        chooser.goUp()
                    } else if (event.key === Qt.Key_Up) {
                        step(-1, event.modifiers)
                    } else if (event.key === Qt.Key_Home) {
                        step(-entries.count, event.modifiers)
                    } else if (event.key === Qt.Key_End) {
                        step(entries.count, event.modifiers)
                    } else if (event.key === Qt.Key_Space) {
                        chooser.toggle(currentIndex)
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        chooser.activate(currentIndex)
                    } else if (event.key === Qt.Key_Backspace) {
                        chooser.goUp()
                    } else {
                        return
                    }
                    event.accepted = true
                }

                delegate: Rectangle {
                    id: entry
                    required property int index
                    required property string fileName
                    required property string filePath
                    required property bool fileIsDir
                    readonly property bool picked: chooser.chosen.indexOf(filePath) >= 0
                    readonly property bool current: ListView.isCurrentItem
                    objectName: "fileChooserRow_" + fileName
                    width: ListView.view.width - 8
                    height: 30
                    radius: 6
                    color: picked ? Theme.colors.actionPrimary
                        : rowHover.hovered ? Theme.colors.fillSecondaryHover : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: fileName
                    Accessible.selectable: !fileIsDir
                    Accessible.selected: picked
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "transparent"
                        border.width: entry.current && list.activeFocus ? 2 : 0
                        border.color: entry.picked ? Theme.colors.onActionPrimary : Theme.colors.actionPrimary
                    }
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: entry.fileIsDir ? "folder.fill" : "doc"
                            size: 14
                            color: entry.picked ? Theme.colors.onActionPrimary : Theme.colors.textSecondary
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            width: entry.width - 46
                            text: entry.fileName
                            elide: Text.ElideMiddle
                            font: Theme.fonts.body
                            color: entry.picked ? Theme.colors.onActionPrimary : Theme.colors.textPrimary
                        }
                    }
                    HoverHandler { id: rowHover }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: mouse => {
                            list.forceActiveFocus(Qt.MouseFocusReason)
                            chooser.pick(entry.index, mouse.modifiers)
                        }
                        onDoubleClicked: chooser.activate(entry.index)
                    }
                }
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 8
            VorloButton {
                objectName: "fileChooserCancel"
                text: qsTr("Cancel")
                onClicked: chooser.close()
            }
            VorloButton {
                objectName: "fileChooserAccept"
                text: chooser.acceptLabel
                role: "primary"
                enabled: chooser.chosen.length > 0
                onClicked: chooser.confirm()
            }
        }
    }
}
