import QtQuick
import QtQuick.Controls
import Glimbrook

// A row's right-click menu, built at the moment of the click from entries
// [{title, separator, submenu}] to any depth. Choosing an item reports the
// path of indices that leads to it.
ThemedMenu {
    id: root
    property var entries: []
    property var path: []
    signal chosen(var path)

    Component { id: itemComponent; ThemedMenuItem {} }
    Component { id: separatorComponent; MenuSeparator {} }
    // Loaded when a submenu is first needed: a type cannot hold itself inline.
    property Component submenuComponent: null

    function rebuild() {
        while (count > 0) {
            const item = itemAt(0)
            removeItem(item)
            item.destroy()
        }
        while (menuAt(0)) {
            const sub = menuAt(0)
            removeMenu(sub)
            sub.destroy()
        }
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            const here = path.concat([i])
            if (entry.separator) {
                addItem(separatorComponent.createObject(root))
            } else if (entry.submenu.length > 0) {
                if (!submenuComponent)
                    submenuComponent = Qt.createComponent(Qt.resolvedUrl("ScanRowContextMenu.qml"))
                const sub = submenuComponent.createObject(root, { title: entry.title, path: here })
                sub.entries = entry.submenu
                sub.chosen.connect(root.chosen)
                addMenu(sub)
            } else {
                const item = itemComponent.createObject(root, { text: entry.title })
                item.triggered.connect(function() { root.chosen(here) })
                addItem(item)
            }
        }
    }
    onEntriesChanged: rebuild()
}
