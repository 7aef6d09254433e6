import QtQuick
import QtQuick.Controls
import Glimbrook

// A row's right-click menu, built at the moment of the click from entries
// [{title, separator, submenu}] to any depth. Choosing an item reports the
// path of indices that leads to it. It is named by what it acts on.
ThemedMenu {
    id: root
    property var entries: []
    property var path: []
    signal chosen(var path)

    Component { id: actionComponent; Action {} }
    Component { id: separatorComponent; MenuSeparator {} }
    // Loaded when a submenu is first needed: a type cannot hold itself inline.
    property Component submenuComponent: null

    // Opens the entries as the menu of `name`, at (x, y) of `item`. The name
    // is read from disk: an "&" in it is itself, not a mnemonic's mark.
    function openFor(name, item, x, y) {
        title = name.replace(/&/g, "&&")
        popup(item, x, y)
    }

    // Removes every entry (the menu destroys its items) with what it was
    // made of: its action or submenu.
    function clear() {
        while (count > 0) {
            const item = itemAt(0)
            const made = item.subMenu || item.action || null
            removeItem(item)
            if (made)
                made.destroy()
        }
    }

    function rebuild() {
        clear()
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            const here = path.concat([i])
            const submenu = entry.submenu || []
            if (entry.separator) {
                // An item placed in the list it belongs to, not on the menu,
                // which is no item of the scene.
                addItem(separatorComponent.createObject(root.contentItem))
            } else if (submenu.length > 0) {
                if (!submenuComponent)
                    submenuComponent = Qt.createComponent(Qt.resolvedUrl("ScanRowContextMenu.qml"))
                const sub = submenuComponent.createObject(root, { title: entry.title, path: here })
                sub.entries = submenu
                sub.chosen.connect(root.chosen)
                addMenu(sub)
            } else {
                const action = actionComponent.createObject(root, { text: entry.title })
                action.triggered.connect(function() { root.chosen(here) })
                addAction(action)
            }
        }
    }
    onEntriesChanged: rebuild()
}
