pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The tray of a suite opened in the grid: its check box, name, folder and
// count line, a close button, the uninstaller note and its apps as tiles.
Rectangle {
    id: tray
    required property var values
    property bool reduceMotion: false
    signal closeRequested(string groupId)
    signal selectionRequested(string groupId)
    signal openUninstallerRequested(string path)
    signal toggleRequested(string id)
    signal menuRequested(var item, real x, real y, string path)
    signal showInFinderRequested(string path)
    signal copyPathRequested(string path)

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderStrong
    Accessible.role: Accessible.Grouping
    Accessible.name: values.accessibleName

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 12

        Item {
            width: parent.width
            height: 30
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                TriStateCheckbox {
                    objectName: "trayCheckbox"
                    visible: tray.values.canSelect
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 0
                    triState: tray.values.selection
                    Accessible.name: tray.values.selectLabel
                    onToggledByUser: tray.selectionRequested(tray.values.groupId)
                    FocusRing { shown: parent.activeFocus; parentRadius: 4 }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: tray.values.name
                    font: Theme.fonts.rowTitle
                    color: Theme.colors.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, column.width - 260)
                    text: tray.values.detail
                    elide: Text.ElideMiddle
                    font: Theme.fonts.metadata
                    color: Theme.colors.textSecondary
                }
            }
            VorloButton {
                objectName: "trayClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                role: "quiet"
                size: "small"
                widthMode: "square"
                symbol: "chevron.up"
                Accessible.name: "Close"
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: "Collapse group"
                onClicked: tray.closeRequested(tray.values.groupId)
            }
        }
        // Made only while the suite has a note.
        Repeater {
            model: tray.values.note !== undefined && tray.values.note !== null ? 1 : 0
            delegate: SuiteUninstallerNote {
                width: column.width
                values: tray.values.note
                onOpenRequested: (path) => tray.openUninstallerRequested(path)
            }
        }
        Repeater {
            model: tray.values.rows
            delegate: Row {
                id: trayRow
                required property var modelData
                width: column.width
                spacing: 12
                readonly property real cellWidth: (width - 3 * spacing) / 4
                Repeater {
                    model: trayRow.modelData
                    delegate: AppTile {
                        required property var modelData
                        values: modelData
                        width: trayRow.cellWidth
                        onToggleRequested: (id) => tray.toggleRequested(id)
                        onMenuRequested: (item, x, y) => tray.menuRequested(item, x, y, modelData.bundlePath)
                        onShowInFinderRequested: (path) => tray.showInFinderRequested(path)
                        onCopyPathRequested: (path) => tray.copyPathRequested(path)
                    }
                }
            }
        }
    }
}
