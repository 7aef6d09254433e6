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
            enabled: section.viewModel.selectAll.enabled
            Accessible.name: text
            onToggledByUser: section.viewModel.toggleSelectAll()
            FocusRing { shown: parent.activeFocus; parentRadius: 4 }
        }
    }

    ListView {
        id: list
        objectName: "toolList"
        // A screen reader reads the rows in the order they are drawn.
        AccessibleRowOrder { view: list }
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

        // Headers and rows are plain delegates, pooled and reused as the
        // list scrolls; a pooled one is hidden until it is reused.
        reuseItems: true
        delegate: DelegateChooser {
            role: "rowKind"
            DelegateChoice {
                roleValue: "header"
                Item {
                    id: toolHeader
                    required property string rowId
                    required property string title
                    required property var extra
                    objectName: "tool_" + rowId
                    x: 24
                    width: list.width - 48
                    readonly property real above: extra.hasSpaceAbove ? 12 : 0
                    height: header.implicitHeight + above
                    ListView.onPooled: visible = false
                    ListView.onReused: visible = true
                    UninstallSectionHeader {
                        id: header
                        y: toolHeader.above
                        width: toolHeader.width
                        title: toolHeader.title
                    }
                }
            }
            DelegateChoice {
                roleValue: "tool"
                CommandLineToolRow {
                    id: toolRow
                    required property int index
                    required property string rowId
                    required property string title
                    required property string explanation
                    required property string symbol
                    required property string formattedSize
                    required property bool isSelected
                    required property var extra
                    objectName: "tool_" + rowId
                    x: 24
                    width: list.width - 48
                    name: title
                    detail: explanation
                    symbolName: symbol
                    size: formattedSize
                    runsInBackground: extra.runsInBackground === true
                    selected: isSelected
                    reduceMotion: section.reduceMotion
                    menuActive: toolMenu.visible && section.menuRowId === rowId
                    onToggleRequested: section.viewModel.toggle(rowId)
                    onMenuRequested: (item, mx, my) => section.openMenu(rowId, item.name, item, mx, my)
                    onShowInFinderRequested: section.viewModel.showInFinder(rowId)
                    onCopyPathRequested: section.viewModel.copyPath(rowId)
                    // A row reached by Tab scrolls into view.
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                    ListView.onPooled: visible = false
                    ListView.onReused: visible = true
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

    function openMenu(id, name, item, mx, my) {
        const entries = viewModel.menuEntries(id)
        if (entries.length === 0)
            return
        menuRowId = id
        toolMenu.entries = entries
        toolMenu.openFor(name, item, mx, my)
    }
}
