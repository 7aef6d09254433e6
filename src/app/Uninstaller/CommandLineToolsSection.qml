pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Glimbrook

// The command-line tools segment: "Select All", then the tools a script
// installed and the tools a package manager installed, each group under its
// header. Ticks go to the store; removing is the page header's action.
Rectangle {
    id: section
    required property CommandLineToolsViewModel viewModel
    property bool reduceMotion: false
    color: Theme.colors.surfaceBase

    Item {
        id: toolbar
        width: parent.width
        height: selectAll.implicitHeight + 8 + 12
        TriStateCheckbox {
            id: selectAll
            objectName: "toolsSelectAll"
            x: 24
            y: 8
            text: section.viewModel.selectAll.title
            triState: section.viewModel.selectAll.state
            Accessible.name: text
            onToggledByUser: section.viewModel.toggleSelectAll()
            FocusRing { shown: parent.activeFocus; parentRadius: 4 }
        }
    }

    ListView {
        id: list
        objectName: "toolList"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: section.viewModel.rows
        spacing: 6
        topMargin: 2
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: DelegateChooser {
            role: "rowKind"
            DelegateChoice {
                roleValue: "header"
                Item {
                    id: headerCell
                    required property var model
                    readonly property real above: model.extra.hasSpaceAbove ? 12 : 0
                    objectName: "tool_" + model.rowId
                    x: 24
                    width: list.width - 48
                    height: header.implicitHeight + above
                    UninstallSectionHeader {
                        id: header
                        y: headerCell.above
                        width: headerCell.width
                        title: headerCell.model.title
                    }
                }
            }
            DelegateChoice {
                CommandLineToolRow {
                    id: toolRow
                    required property var model
                    required property int index
                    objectName: "tool_" + model.rowId
                    x: 24
                    width: list.width - 48
                    name: model.title
                    detail: model.explanation
                    symbolName: model.symbol
                    size: model.formattedSize
                    runsInBackground: model.extra.runsInBackground === true
                    selected: model.isSelected
                    reduceMotion: section.reduceMotion
                    menuActive: toolMenu.visible && section.menuRowId === model.rowId
                    onToggleRequested: section.viewModel.toggle(toolRow.model.rowId)
                    onMenuRequested: (item, mx, my) => section.openMenu(toolRow.model.rowId, item, mx, my)
                    // A row reached by Tab scrolls into view.
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(toolRow.index, ListView.Contain)
                }
            }
        }
    }

    property string menuRowId: ""

    ScanRowContextMenu {
        id: toolMenu
        objectName: "toolMenu"
        onChosen: (path) => section.viewModel.triggerMenuEntry(path)
        onClosed: section.menuRowId = ""
    }

    function openMenu(id, item, mx, my) {
        const entries = viewModel.menuEntries(id)
        if (entries.length === 0)
            return
        menuRowId = id
        toolMenu.entries = entries
        toolMenu.popup(item, mx, my)
    }
}
