pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// One row of the apps grid: up to four cells sharing the row's width, each
// an app tile or a suite tile; the cells past the row's last entry stay
// empty. The row keeps its four cells when the grid hands it another row's
// values, and a cell builds a new tile only when its kind changes.
Row {
    id: tiles
    required property var values
    property bool reduceMotion: false
    // The bundle whose Finder menu is open.
    property string menuPath: ""
    signal toggleRequested(string id)
    signal menuRequested(var item, real x, real y, string path)
    signal showInFinderRequested(string path)
    signal copyPathRequested(string path)
    signal groupOpenRequested(string groupId)
    signal groupSelectionRequested(string groupId)

    spacing: 12
    readonly property real cellWidth: (width - 3 * spacing) / 4

    // Ends the sizes' rolls when the row is handed other apps.
    function settle() {
        for (let i = 0; i < cells.count; ++i) {
            const tile = cells.itemAt(i).item
            if (tile && tile.settle)
                tile.settle()
        }
    }

    Repeater {
        id: cells
        model: 4
        delegate: Item {
            id: cell
            required property int index
            readonly property var entry: tiles.values.cells[index]
            // Each kind of tile reads its own copy of the entry, so while a
            // cell changes kind its old tile never sees the new kind's values.
            property var appEntry
            property var groupEntry
            // The kind whose tile the cell holds: set after that kind's copy.
            property string kind: ""
            // The tile shown, if any.
            readonly property Item item: appTiles.count > 0 ? appTiles.itemAt(0)
                : groupTiles.count > 0 ? groupTiles.itemAt(0) : null
            objectName: entry ? "tile_" + entry.id : ""
            width: tiles.cellWidth
            height: item ? item.implicitHeight : 0
            onEntryChanged: show()
            Component.onCompleted: show()

            function show() {
                const next = entry ? entry.kind : ""
                if (next === "app")
                    appEntry = entry
                else if (next === "group")
                    groupEntry = entry
                kind = next === "app" || next === "group" ? next : ""
            }

            Repeater {
                id: appTiles
                model: cell.kind === "app" ? 1 : 0
                delegate: AppTile {
                    values: cell.appEntry
                    reduceMotion: tiles.reduceMotion
                    width: tiles.cellWidth
                    menuActive: tiles.menuPath !== "" && tiles.menuPath === values.bundlePath
                    onToggleRequested: (id) => tiles.toggleRequested(id)
                    onMenuRequested: (item, mx, my) => tiles.menuRequested(item, mx, my, values.bundlePath)
                    onShowInFinderRequested: (path) => tiles.showInFinderRequested(path)
                    onCopyPathRequested: (path) => tiles.copyPathRequested(path)
                }
            }
            Repeater {
                id: groupTiles
                model: cell.kind === "group" ? 1 : 0
                delegate: AppGroupTile {
                    values: cell.groupEntry
                    width: tiles.cellWidth
                    reduceMotion: tiles.reduceMotion
                    onOpenRequested: (id) => tiles.groupOpenRequested(id)
                    onSelectionRequested: (id) => tiles.groupSelectionRequested(id)
                }
            }
        }
    }
}
