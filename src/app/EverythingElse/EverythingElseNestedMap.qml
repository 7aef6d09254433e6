pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook 1.0

// The map card: the nested treemap drawn as one layer that glides between
// layouts, a label beside the pointer for tiles too small to name
// themselves, the detail panel of a clicked tile, the folder menu, the
// measuring overlay and measure prompt, and the line of groups that need
// access to be measured.
Column {
    id: root
    required property EverythingElseViewModel viewModel
    property bool reduceMotion: false
    // What a press on a tile does, as a reader hears it on the map and on
    // each tile.
    readonly property string tileHint: qsTr("Shows what this is and what you can do about it")
    spacing: 12

    OverviewCard {
        objectName: "everythingElseMapCard"
        width: root.width
        height: 460 + 16
        Accessible.role: Accessible.Grouping
        Accessible.name: qsTr("Map of Everything else")

        Item {
            id: area
            x: 8
            y: 8
            width: root.width - 16
            height: 460
            clip: true
            onWidthChanged: root.viewModel.setMapSize(width, height)
            Component.onCompleted: {
                root.viewModel.setMapSize(width, height)
                root.viewModel.mapAppeared()
            }

            EverythingElseTreemap {
                id: treemap
                objectName: "everythingElseTreemap"
                anchors.fill: parent
                viewModel: root.viewModel
                chart: Theme.chart
                outline: Theme.colors.textPrimary
                remainder: Theme.colors.textSecondary
                progress: 1
                // The keyboard's control over the tiles, named after the
                // focused one: a reader hears the new name as an arrow moves.
                Accessible.role: Accessible.Button
                Accessible.name: focusedLabel !== "" ? focusedLabel : qsTr("Map of Everything else")
                Accessible.description: root.tileHint
                Accessible.onPressAction: if (focusedTile !== "") root.openTile(focusedTile)
                onTileClicked: function(id) { root.openTile(id) }
                onTileMenuRequested: function(id, x, y) { root.openMenu(id, x, y) }
                onPointerMoved: function(x, y) { hoverLabel.pointer = Qt.point(x, y) }
                FocusRing { shown: treemap.activeFocus; parentRadius: 6 }

                NumberAnimation {
                    id: glide
                    target: treemap
                    property: "progress"
                    from: 0
                    to: 1
                    duration: 700
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.7, 0, 0.3, 1, 1, 1]
                }
                Connections {
                    target: root.viewModel
                    function onGlideStarted() {
                        if (root.reduceMotion) {
                            treemap.progress = 1
                        } else {
                            glide.restart()
                        }
                    }
                }
            }

            // Each tile for screen readers, one element apiece over the
            // drawing; a press opens it as a click does.
            Repeater {
                model: root.viewModel.accessibleTiles
                delegate: Item {
                    id: mapTile
                    required property var modelData
                    objectName: "mapTile_" + modelData.id
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.description: root.tileHint
                    Accessible.onPressAction: root.openTile(mapTile.modelData.id)
                }
            }

            // The measure prompt in the unmeasured remainder.
            Item {
                readonly property rect remainder: root.viewModel.tileCount >= 0 ? root.viewModel.tileRect("system.systemData") : Qt.rect(0, 0, 0, 0)
                visible: root.viewModel.phase === EverythingElseViewModel.Phase.NotMeasured && remainder.width >= 220 && remainder.height >= 120
                x: remainder.x
                y: remainder.y
                width: remainder.width
                height: remainder.height
                EverythingElseStatus {
                    anchors.centerIn: parent
                    width: Math.min(360, parent.width - 32)
                    onMeasure: root.viewModel.measure()
                }
            }

            // The name and size of a hovered tile too small to carry them.
            Rectangle {
                id: hoverLabel
                objectName: "everythingElseHoverLabel"
                property point pointer: Qt.point(0, 0)
                readonly property var label: root.viewModel.tileLabel(treemap.hovered)
                readonly property var centre: root.viewModel.labelPosition(pointer.x, pointer.y, width, height)
                visible: root.viewModel.showsHoverLabel(treemap.hovered, treemap.opened)
                z: 2
                x: centre.x - width / 2
                y: centre.y - height / 2
                width: labelColumn.implicitWidth + 16
                height: labelColumn.implicitHeight + 12
                radius: 8
                color: Theme.colors.surfaceRaised
                border.width: 0.5
                border.color: Theme.colors.borderStrong
                Accessible.ignored: true
                Column {
                    id: labelColumn
                    x: 8
                    y: 6
                    spacing: 2
                    Text { textFormat: Text.PlainText; text: hoverLabel.label.name || ""; font: Theme.fonts.headline; color: Theme.colors.textPrimary }
                    Text { textFormat: Text.PlainText; text: hoverLabel.label.size || ""; font: Theme.numbersFont("metadata"); color: Theme.colors.textSecondary }
                }
            }

            EverythingElseGlass {
                viewModel: root.viewModel
                anchors.fill: parent
                z: 3
                visible: opacity > 0
                opacity: root.viewModel.isUnderGlass ? 1 : 0
                reduceMotion: root.reduceMotion
                Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
            }

            Popup {
                id: detailPopup
                objectName: "everythingElseDetailPopup"
                property string tileID: ""
                width: 380
                padding: 16
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(Theme.colors.surfaceRaised.r, Theme.colors.surfaceRaised.g, Theme.colors.surfaceRaised.b, 0.96)
                    border.color: Theme.colors.borderStrong
                }
                // The keyboard goes straight to the panel's first control (a
                // stop on the pop-up first would cut the reader short), else
                // to the pop-up itself, and comes back to the map on closing.
                onOpened: {
                    if (!detailPopup.detailPanel.takeFocus())
                        detailPopup.contentItem.parent.forceActiveFocus(Qt.PopupFocusReason)
                }
                onClosed: {
                    if (treemap.opened === tileID)
                        treemap.opened = ""
                    treemap.forceActiveFocus(Qt.PopupFocusReason)
                }
                property everythingElseDetailValue detail
                // A reader hears the pop-up itself as a dialog named by the
                // tile, its lines said as its description.
                Binding {
                    target: detailPopup.contentItem ? detailPopup.contentItem.parent : null
                    property: "Accessible.name"
                    value: detailPopup.detail.title || ""
                }
                Binding {
                    target: detailPopup.contentItem ? detailPopup.contentItem.parent : null
                    property: "Accessible.description"
                    value: detailPopup.detailPanel.spokenLines
                }
                contentItem: detailPopup.detailPanel
                // Built at once, not deferred: the focus reaches into it.
                readonly property EverythingElseDetail detailPanel: EverythingElseDetail {
                    viewModel: root.viewModel
                    detail: detailPopup.detail
                }
            }

            ThemedMenu {
                id: tileMenu
                objectName: "everythingElseTileMenu"
                property string path: ""
                property string hintTitle: ""
                property string tileID: ""
                ThemedMenuItem { text: qsTr("Show in Finder"); onTriggered: root.viewModel.reveal(tileMenu.path) }
                ThemedMenuItem { text: qsTr("Copy Path"); onTriggered: root.viewModel.copyPath(tileMenu.path) }
                ThemedMenuItem {
                    objectName: "tileMenuHint"
                    visible: tileMenu.hintTitle !== ""
                    height: visible ? implicitHeight : 0
                    text: tileMenu.hintTitle
                    onTriggered: root.viewModel.performHint(tileMenu.tileID)
                }
                MenuSeparator {}
                ThemedMenuItem { text: qsTr("Exclude from scans"); onTriggered: root.viewModel.excludeFolder(tileMenu.path) }
            }
        }
    }

    Row {
        objectName: "everythingElseLockedLine"
        visible: root.viewModel.lockedLine !== ""
        spacing: 4
        Accessible.role: Accessible.StaticText
        Accessible.name: lockedText.text
        SymbolIcon { symbol: "lock"; size: 11; color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; id: lockedText; text: root.viewModel.lockedLine; font: Theme.fonts.metadata; color: Theme.colors.textTertiary }
    }

    function openTile(id) {
        const details = root.viewModel.detail(id)
        if (details.id === "")
            return
        const rect = root.viewModel.tileRect(id)
        detailPopup.detail = details
        detailPopup.tileID = id
        treemap.opened = id
        detailPopup.x = Math.max(0, Math.min(area.width - detailPopup.width, rect.x + rect.width / 2 - detailPopup.width / 2))
        detailPopup.y = Math.max(0, rect.y - 8)
        detailPopup.detailPanel.forgetFocus(detailPopup.detailPanel)
        detailPopup.open()
    }
    function openMenu(id, x, y) {
        const details = root.viewModel.detail(id)
        if (details.actions !== "folder")
            return
        tileMenu.path = details.folderPath
        tileMenu.hintTitle = details.hintTitle
        tileMenu.tileID = id
        tileMenu.title = details.title
        tileMenu.popup(treemap, x, y)
    }
}
