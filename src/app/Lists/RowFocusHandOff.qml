import QtQuick
import Glimbrook

// Where the keyboard goes when a row leaves a list (excluded from scans, its
// folder excluded) while the keyboard is in it, or while a menu opened from
// it is open: to the same control of the row that takes its place, or of the
// one before it where it was the last, or to the first control of `screen`
// where no row is left; never to the control of the row that goes, which
// loses its name as its row leaves the model. A menu open meanwhile gives
// the keyboard there as it closes. An item only so it knows the window's
// focus; it draws nothing.
Item {
    id: handOff
    visible: false
    required property ListView view
    // The menu a row's control opens, which gives the keyboard back as it
    // closes; none for a list without one.
    property ThemedMenu menu: null
    // What holds the list, whose first control takes the keyboard where no
    // row is left.
    property Item screen: null

    // Where a row that had the keyboard was taken out; -1: none was.
    property int leftAt: -1
    // The object name of the control that had it, by which the same control
    // of another row is known.
    property string controlName: ""

    // The control the keyboard is on, or goes back to once the open menu
    // closes.
    function heldControl() {
        if (menu !== null && menu.visible)
            return menu.focusBefore
        return handOff.Window.activeFocusItem
    }
    function isShownControl(item) {
        return item !== null && item.activeFocusOnTab && item.visible && item.enabled
    }
    // The first shown control in `item` (itself included) in Tab's order,
    // named `name` where that is given; null when there is none.
    function controlIn(item, name) {
        if (item === null || !item.visible)
            return null
        if (isShownControl(item) && (name === "" || item.objectName === name))
            return item
        for (let index = 0; index < item.children.length; ++index) {
            const found = controlIn(item.children[index], name)
            if (found !== null)
                return found
        }
        return null
    }
    // The same control as the one that left (or else its first one) of the
    // first row from `index` on, going by `step`, that has one.
    function controlFrom(index, step) {
        for (let at = index; at >= 0 && at < view.count; at += step) {
            const row = view.itemAtIndex(at)
            const control = controlIn(row, controlName) || controlIn(row, "")
            if (control !== null)
                return control
        }
        return null
    }
    function rowsLeaving(first, last) {
        const held = heldControl()
        if (held === null)
            return
        for (let index = first; index <= last; ++index) {
            const row = view.itemAtIndex(index)
            if (row !== null && ItemTree.liesIn(held, row)) {
                leftAt = first
                controlName = held.objectName
                // The menu gives the keyboard to the row's successor, not to
                // the control that goes.
                if (menu !== null && menu.visible)
                    menu.focusBefore = null
                return
            }
        }
    }
    // Whether the keyboard is still where the row left it: in the list, in
    // the menu, or nowhere a user would find it. Anything else that took it
    // meanwhile keeps it.
    function keyboardStayed() {
        const focused = handOff.Window.activeFocusItem
        return focused === null || focused.parent === null || !focused.visible
               || ItemTree.liesIn(focused, view) || (menu !== null && menu.holds(focused))
    }
    // What takes the keyboard from the row that left at `at`.
    function successor(at) {
        return controlFrom(at, 1) || controlFrom(Math.min(at, view.count) - 1, -1)
               || controlIn(screen, "")
    }
    function handOver() {
        const at = leftAt
        leftAt = -1
        if (at < 0 || !keyboardStayed())
            return
        view.forceLayout()
        const next = successor(at)
        if (next === null)
            return
        if (menu !== null && menu.visible)
            menu.focusBefore = next
        else
            next.forceActiveFocus(Qt.TabFocusReason)
    }
    // Once the list has taken the change in.
    Timer {
        id: later
        interval: 0
        onTriggered: handOff.handOver()
    }
    Connections {
        target: handOff.view.model
        function onRowsAboutToBeRemoved(parent, first, last) {
            handOff.rowsLeaving(first, last)
        }
        function onRowsRemoved(parent, first, last) {
            if (handOff.leftAt >= 0)
                later.restart()
        }
    }
}
