pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Glimbrook

// The App Uninstaller tab: the section tabs and the app toolbar, then the
// installed apps (a list, or a grid four to a row with suites opening in a
// tray), the leftovers of deleted apps, or the command-line tools. The tab
// draws no background of its own: the detail column under it already fills
// the tab's surface colour, and a second full-size fill would cost the
// software rasteriser a whole layer on every frame of a scroll.
Item {
    id: tab
    objectName: "uninstallerTab"
    required property UninstallViewModel viewModel
    // The main menu, whose Find reaches the search field.
    required property ShellViewModel shell
    property bool reduceMotion: false

    Component.onCompleted: viewModel.appeared()

    // Rows glide only when the user reorders the apps or opens or closes a
    // suite; rows that come and go while searching or scanning just appear.
    readonly property var reorderMotion: ({ response: 0.38, dampingFraction: 0.92 })
    readonly property var groupMotion: ({ response: 0.28, dampingFraction: 0.86 })
    property var rowMotion: null
    function moveRows(motion) {
        if (reduceMotion)
            return
        rowMotion = motion
        rowMotionEnd.restart()
    }
    Timer {
        id: rowMotionEnd
        interval: 700
        onTriggered: tab.rowMotion = null
    }

    // The new segment fades in as the thumb slides to its tab.
    readonly property string shownSection: viewModel.section
    onShownSectionChanged: if (!reduceMotion) sectionFade.restart()
    NumberAnimation {
        id: sectionFade
        target: content
        property: "opacity"
        from: 0
        to: 1
        duration: 180
        easing.type: Easing.OutQuad
    }

    Column {
        id: controls
        objectName: "uninstallerControls"
        x: 24
        width: parent.width - 48
        topPadding: 4
        bottomPadding: 8
        spacing: 12
        visible: tab.viewModel.showsControls
        height: visible ? implicitHeight : 0

        UninstallSectionTabs {
            objectName: "sectionTabs"
            visible: tab.viewModel.showsSectionTabs
            sections: tab.viewModel.sectionTabs
            current: tab.viewModel.section
            reduceMotion: tab.reduceMotion
            onChosen: (raw) => tab.viewModel.selectSection(raw)
        }

        Item {
            objectName: "appToolbar"
            width: parent.width
            height: 30
            visible: tab.viewModel.showsAppToolbar
            opacity: visible ? 1 : 0
            Behavior on opacity { enabled: !tab.reduceMotion; NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }

            SortMenu {
                objectName: "appSortMenu"
                anchors.verticalCenter: parent.verticalCenter
                options: tab.viewModel.sortOptions
                current: tab.viewModel.sortOptions[tab.viewModel.sortIndex] ? tab.viewModel.sortOptions[tab.viewModel.sortIndex].raw : ""
                currentLabel: tab.viewModel.sortLabel
                listName: "Sort apps"
                accessibleName: listName
                accessibleValue: tab.viewModel.sortValue
                keyboardFocusable: true
                onChosen: (raw) => {
                    tab.moveRows(tab.reorderMotion)
                    tab.viewModel.selectSort(raw)
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                CapsuleSearchField {
                    id: search
                    objectName: "appSearch"
                    shell: tab.shell
                    width: 180
                    prompt: "Search apps"
                    accessibleName: "Search apps by name"
                    query: tab.viewModel.searchQuery
                    onQueryChanged: if (query !== tab.viewModel.searchQuery) tab.viewModel.searchQuery = query
                }
                UninstallViewModeSwitcher {
                    objectName: "viewModeSwitcher"
                    anchors.verticalCenter: parent.verticalCenter
                    modes: tab.viewModel.viewModes
                    selection: tab.viewModel.viewMode
                    reduceMotion: tab.reduceMotion
                    onChosen: (raw) => tab.viewModel.selectViewMode(raw)
                }
            }
        }
    }

    Item {
        id: content
        anchors.top: controls.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // ---- Installed apps ----
        Item {
            objectName: "appsSegment"
            anchors.fill: parent
            visible: tab.viewModel.section === "installedApps"

            // Where the pointer rests over the apps, for the list's hover.
            // It sits on the segment, which the list fills: a handler
            // declared in the list would ride on its scrolling content.
            HoverHandler {
                id: listHover
                readonly property real pointX: point.position.x
                readonly property real pointY: point.position.y
            }

            ScanStatusPlaceholder {
                anchors.fill: parent
                visible: tab.viewModel.appsContent === UninstallViewModel.AppsContent.Placeholder || tab.viewModel.appsContent === UninstallViewModel.AppsContent.Scanning
                content: tab.viewModel.placeholder
            }
            UninstallEmptyState {
                objectName: "appsEmptyState"
                anchors.fill: parent
                visible: tab.viewModel.appsContent === UninstallViewModel.AppsContent.Empty
                values: tab.viewModel.emptyState
                onActionRequested: tab.viewModel.emptyStateAction()
            }

            ListView {
                id: list
                objectName: "appList"
                // A screen reader reads the rows in the order they are drawn.
                AccessibleRowOrder { view: list }
                // Rows that grew while they arrived or moved take their place.
                ListRelayout { view: list }
                anchors.fill: parent
                visible: tab.viewModel.appsContent === UninstallViewModel.AppsContent.Apps && tab.viewModel.viewMode === "list"
                clip: true
                model: visible ? tab.viewModel.listRows : null
                spacing: 6
                topMargin: 2
                bottomMargin: 24
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                // The pointer's place in the rows' own coordinates, worked
                // out once a move from the segment's, which stays put while
                // the rows scroll (NaN when the pointer is elsewhere: no row
                // contains it). A scroll thus moves the hover to the row now
                // under the pointer in the same turn; a row's own hover would
                // follow a frame later and draw every scrolled frame twice.
                // Plain numbers, so each row's test allocates nothing for the
                // garbage collector.
                readonly property real pointerX: listHover.hovered ? listHover.pointX - x + contentX : NaN
                readonly property real pointerY: listHover.hovered ? listHover.pointY - y + contentY : NaN
                function isUnderPointer(rowX, rowY, rowWidth, rowHeight) {
                    return pointerX >= rowX && pointerX < rowX + rowWidth
                        && pointerY >= rowY && pointerY < rowY + rowHeight
                }

                RowMotion {
                    id: listMotion
                    motion: tab.rowMotion
                }
                add: listMotion.appear
                remove: listMotion.disappear
                move: listMotion.glide
                displaced: listMotion.glide

                // Rows are plain delegates, one kind each, kept in a pool and
                // handed the next row's values as the list scrolls, so
                // scrolling neither builds nor throws away rows. A row in the
                // pool is hidden (from screen readers too) until it is reused.
                reuseItems: true
                delegate: DelegateChooser {
                    role: "rowKind"
                    DelegateChoice {
                        roleValue: "app"
                        AppListRow {
                            required property string rowId
                            required property var extra
                            objectName: "listRow_" + rowId
                            values: extra
                            x: values.isMember ? 48 : 24
                            width: list.width - 24 - x
                            reduceMotion: tab.reduceMotion
                            pointerOver: list.isUnderPointer(x, y, width, height)
                            menuActive: bundleMenu.visible && bundleMenu.path === values.bundlePath
                            onToggleRequested: (id) => tab.viewModel.toggleApp(id)
                            onMenuRequested: (item, mx, my) => bundleMenu.openFor(item, mx, my, values.bundlePath)
                            onShowInFinderRequested: (path) => tab.viewModel.showInFinder(path)
                            onCopyPathRequested: (path) => tab.viewModel.copyPath(path)
                            ListView.onPooled: visible = false
                            ListView.onReused: {
                                settle()
                                visible = true
                            }
                        }
                    }
                    DelegateChoice {
                        roleValue: "group"
                        AppGroupListRow {
                            required property string rowId
                            required property var extra
                            objectName: "listRow_" + rowId
                            values: extra
                            x: 24
                            ListView.onPooled: visible = false
                            ListView.onReused: visible = true
                            width: list.width - 48
                            reduceMotion: tab.reduceMotion
                            pointerOver: list.isUnderPointer(x, y, width, height)
                            onExpandRequested: (id) => {
                                tab.moveRows(tab.groupMotion)
                                tab.viewModel.toggleListGroup(id)
                            }
                            onSelectionRequested: (id) => tab.viewModel.toggleGroupSelection(id)
                        }
                    }
                    DelegateChoice {
                        roleValue: "note"
                        SuiteUninstallerNote {
                            required property string rowId
                            required property var extra
                            objectName: "listRow_" + rowId
                            values: extra
                            x: 60
                            ListView.onPooled: visible = false
                            ListView.onReused: visible = true
                            width: list.width - 96
                            onOpenRequested: (path) => tab.viewModel.openUninstaller(path)
                        }
                    }
                }
            }

            ListView {
                id: grid
                objectName: "appGrid"
                // A screen reader reads the rows in the order they are drawn.
                AccessibleRowOrder { view: grid }
                // Rows that grew while they arrived or moved take their place.
                ListRelayout { view: grid }
                anchors.fill: parent
                visible: tab.viewModel.appsContent === UninstallViewModel.AppsContent.Apps && tab.viewModel.viewMode === "grid"
                clip: true
                model: visible ? tab.viewModel.gridRows : null
                spacing: 12
                topMargin: 2
                bottomMargin: 24
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                cacheBuffer: 400

                RowMotion {
                    id: gridMotion
                    motion: tab.rowMotion
                }
                add: gridMotion.appear
                remove: gridMotion.disappear
                move: gridMotion.glide
                displaced: gridMotion.glide

                // Rows of tiles and the open suite's tray, pooled and reused
                // as the grid scrolls, like the list's rows.
                reuseItems: true
                delegate: DelegateChooser {
                    role: "rowKind"
                    DelegateChoice {
                        roleValue: "gridRow"
                        AppTileRow {
                            required property string rowId
                            required property var extra
                            objectName: "gridRow_" + rowId
                            values: extra
                            x: 24
                            width: grid.width - 48
                            reduceMotion: tab.reduceMotion
                            menuPath: bundleMenu.visible ? bundleMenu.path : ""
                            onToggleRequested: (id) => tab.viewModel.toggleApp(id)
                            onMenuRequested: (item, mx, my, path) => bundleMenu.openFor(item, mx, my, path)
                            onShowInFinderRequested: (path) => tab.viewModel.showInFinder(path)
                            onCopyPathRequested: (path) => tab.viewModel.copyPath(path)
                            onGroupOpenRequested: (id) => {
                                tab.moveRows(tab.groupMotion)
                                tab.viewModel.toggleGridGroup(id)
                            }
                            onGroupSelectionRequested: (id) => tab.viewModel.toggleGroupSelection(id)
                            ListView.onPooled: visible = false
                            ListView.onReused: {
                                settle()
                                visible = true
                            }
                        }
                    }
                    DelegateChoice {
                        roleValue: "tray"
                        AppGroupTray {
                            required property string rowId
                            required property var extra
                            objectName: "groupTray"
                            values: extra
                            ListView.onPooled: visible = false
                            ListView.onReused: visible = true
                            x: 24
                            width: grid.width - 48
                            reduceMotion: tab.reduceMotion
                            onCloseRequested: (id) => {
                                tab.moveRows(tab.groupMotion)
                                tab.viewModel.toggleGridGroup(id)
                            }
                            onSelectionRequested: (id) => tab.viewModel.toggleGroupSelection(id)
                            onOpenUninstallerRequested: (path) => tab.viewModel.openUninstaller(path)
                            onToggleRequested: (id) => tab.viewModel.toggleApp(id)
                            onMenuRequested: (item, mx, my, path) => bundleMenu.openFor(item, mx, my, path)
                            onShowInFinderRequested: (path) => tab.viewModel.showInFinder(path)
                            onCopyPathRequested: (path) => tab.viewModel.copyPath(path)
                        }
                    }
                }
            }
        }

        // ---- Leftovers of deleted apps ----
        Item {
            objectName: "leftoversSegment"
            anchors.fill: parent
            visible: tab.viewModel.section === "leftovers"

            UninstallSkeleton {
                anchors.fill: parent
                visible: tab.viewModel.leftoversContent === UninstallViewModel.LeftoversContent.Skeleton
                label: "Finding leftovers from deleted apps"
                reduceMotion: tab.reduceMotion
            }

            Item {
                id: leftoversToolbar
                width: parent.width
                height: 50
                visible: tab.viewModel.leftoversContent === UninstallViewModel.LeftoversContent.List
                TriStateCheckbox {
                    objectName: "leftoversSelectAll"
                    x: 24
                    y: 8
                    text: tab.viewModel.leftoversSelectAll.title
                    triState: tab.viewModel.leftoversSelectAll.state
                    enabled: tab.viewModel.leftoversSelectAll.enabled
                    Accessible.name: text
                    onToggledByUser: tab.viewModel.toggleLeftoversSelectAll()
                    FocusRing { shown: parent.activeFocus; parentRadius: 4 }
                }
                SortMenu {
                    objectName: "leftoversSortMenu"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    y: 8
                    options: tab.viewModel.leftoversSortOptions
                    current: tab.viewModel.leftoversSort
                    currentLabel: tab.viewModel.leftoversSortLabel
                    listName: "Sort leftovers"
                    accessibleName: listName
                    keyboardFocusable: true
                    onChosen: (raw) => tab.viewModel.selectLeftoversSort(raw)
                }
            }

            ListView {
                id: leftovers
                objectName: "leftoverList"
                // A screen reader reads the rows in the order they are drawn.
                AccessibleRowOrder { view: leftovers }
                anchors.top: leftoversToolbar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: tab.viewModel.leftoversContent === UninstallViewModel.LeftoversContent.List
                clip: true
                model: tab.viewModel.leftoverRows
                spacing: 6
                topMargin: 2
                bottomMargin: 24
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                // Headers and rows are plain delegates, pooled and reused as
                // the list scrolls, like the apps list's rows.
                reuseItems: true
                delegate: DelegateChooser {
                    role: "rowKind"
                    DelegateChoice {
                        roleValue: "header"
                        Item {
                            id: leftoverHeader
                            required property string rowId
                            required property var extra
                            objectName: "leftover_" + rowId
                            x: 24
                            width: leftovers.width - 48
                            height: header.implicitHeight + (extra.isFirst ? 0 : 12)
                            ListView.onPooled: visible = false
                            ListView.onReused: visible = true
                            UninstallSectionHeader {
                                id: header
                                y: leftoverHeader.extra.isFirst ? 0 : 12
                                width: leftoverHeader.width
                                title: leftoverHeader.extra.title
                            }
                        }
                    }
                    DelegateChoice {
                        roleValue: "item"
                        UninstallItemRow {
                            required property string rowId
                            required property var extra
                            objectName: "leftover_" + rowId
                            x: 24
                            width: leftovers.width - 48
                            values: Object.assign({ id: rowId }, extra)
                            menuActive: bundleMenu.visible && bundleMenu.path === extra.path
                            onToggleRequested: (id) => tab.viewModel.toggleLeftover(id)
                            offersFinderActions: true
                            onMenuRequested: (item, mx, my) => bundleMenu.openFor(item, mx, my, extra.path)
                            onShowInFinderRequested: (path) => tab.viewModel.showInFinder(path)
                            onCopyPathRequested: (path) => tab.viewModel.copyPath(path)
                            ListView.onPooled: visible = false
                            ListView.onReused: visible = true
                        }
                    }
                }
            }
        }

        // ---- Command-line tools ----
        UninstallSkeleton {
            objectName: "toolsSkeleton"
            anchors.fill: parent
            visible: tab.viewModel.section === "commandLineTools" && tab.viewModel.showsToolsSkeleton
            label: "Finding leftovers from deleted apps"
            reduceMotion: tab.reduceMotion
        }
        CommandLineToolsSection {
            objectName: "toolsSegment"
            anchors.fill: parent
            visible: tab.viewModel.section === "commandLineTools" && tab.viewModel.tools.hasTools
            viewModel: tab.viewModel.tools
            reduceMotion: tab.reduceMotion
        }
    }

    // The Finder menu of an app, a suite member or a leftover, named by the
    // item's name.
    ThemedMenu {
        id: bundleMenu
        objectName: "bundleMenu"
        property string path: ""
        function openFor(item, mx, my, target) {
            path = target
            title = target.substring(target.lastIndexOf("/") + 1)
            popup(item, mx, my)
        }
        ThemedMenuItem {
            text: qsTr("Show in Finder")
            onTriggered: tab.viewModel.showInFinder(bundleMenu.path)
        }
        ThemedMenuItem {
            text: "Copy Path"
            onTriggered: tab.viewModel.copyPath(bundleMenu.path)
        }
    }

    FolderChooser {
        id: folderDialog
        objectName: "appFolderDialog"
        title: tab.viewModel.chooserTitle
        acceptLabel: tab.viewModel.chooserPrompt
        currentFolder: "file://" + tab.viewModel.chooserStartFolder
        onAccepted: tab.chosenFolder(String(selectedFolder))
    }

    // The chooser's answer (the tests call it with a folder of their own).
    function chosenFolder(url) {
        viewModel.folderChosen(decodeURIComponent(url.replace(/^file:\/\//, "")))
    }

    Connections {
        target: tab.viewModel
        function onChooseFolderRequested() { folderDialog.open() }
    }

    AppFolderAlert {
        objectName: "appFolderAlert"
        anchors.fill: parent
        title: tab.viewModel.appFolderAlertTitle
        message: tab.viewModel.appFolderMessage
        onDismissed: tab.viewModel.dismissAppFolderMessage()
    }
}
