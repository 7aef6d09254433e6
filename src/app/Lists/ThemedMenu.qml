import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Glimbrook

// A menu drawn in the app's own colours in either appearance, as its other
// pop-ups are: the window's palette does not reach the items a menu makes
// as it opens, so nothing here takes a colour from it. It opens with the
// keyboard on its first item that can be chosen (or on `openingIndex`, the
// option in force of a list of choices), so the arrows go on from it and a
// screen reader says where the keyboard is; Up and Down go round from one
// end to the other. A screen reader hears the menu by its title; once it
// closes, the keyboard is back where it was before it opened.
// (A reader says nothing of a popup menu around the item it lands on, but
// does say the list of items it lies in: that list has the title too.)
Menu {
    id: menu
    delegate: ThemedMenuItem {}
    // Escape is taken by its list, which gives the keyboard back first.
    closePolicy: Popup.CloseOnPressOutside

    // The item the keyboard lands on as the menu opens, when it can be
    // chosen; else the first that can.
    property int openingIndex: -1
    // The title as it is heard: without the "&" that marks its mnemonic
    // ("&&" stands for the character itself).
    readonly property string spokenTitle: title.replace(/&(.)/g, "$1")
    // Whether the pointer has moved over the menu since it opened: until it
    // does, an item that opened under a still pointer does not take the
    // keyboard from the one the menu opened on.
    property bool pointerMoved: false
    property point pointerSeenAt: Qt.point(-1, -1)
    // What had the keyboard before the menu opened, and whether it showed
    // its focus ring then (the keyboard, not the pointer, had put it there).
    property Item focusBefore: null
    property bool ringBefore: false
    // The corners of its back (a list of options rounds them).
    property real cornerRadius: 0

    // Whether `item` lies in the menu.
    function holds(item) {
        return ItemTree.liesIn(item, menu.contentItem)
    }
    function windowFocus() {
        const window = ApplicationWindow.window
        return window ? window.activeFocusItem : null
    }
    // Whether the keyboard is nowhere a user would find it: on nothing, on the
    // window's root, on a hidden item or in the (closing) menu.
    function keyboardLost() {
        const focused = windowFocus()
        return !focused || !focused.parent || !focused.visible || holds(focused)
    }
    // Whether what had the keyboard before the menu opened can take it back.
    function canGiveBack() {
        return focusBefore !== null && focusBefore.visible && focusBefore.enabled
    }
    // Gives it back, with its ring where it showed one before.
    function restoreFocus() {
        focusBefore.forceActiveFocus(ringBefore ? Qt.TabFocusReason : Qt.PopupFocusReason)
    }
    // Hands the keyboard back to what had it before the menu opened while the
    // menu still holds it: a popup that closes with the keyboard hands it
    // to the window first, which a screen reader says by the window's title.
    function giveKeyboardBack() {
        const focused = windowFocus()
        if (focused && holds(focused) && canGiveBack())
            restoreFocus()
    }
    // Left or Right was pressed in it: a menu bar goes on to the menu beside it.
    signal steppedSideways(int by)
    // Alt and a letter were pressed in it: a menu bar opens the menu of that
    // letter (the bar's own keys do not reach past an open menu).
    signal lettered(string letter)

    function canChoose(index) {
        const entry = menu.itemAt(index)
        return entry !== null && entry.enabled && entry.visible && !(entry instanceof MenuSeparator)
    }
    function focusEntry(index, reason) {
        menu.currentIndex = index
        menu.itemAt(index).forceActiveFocus(reason)
    }
    // Whether any of its items can be chosen.
    function offersChoice() {
        return ChoiceSteps.stepped(menu.count, -1, 1, canChoose) >= 0
    }
    // Moves the keyboard `by` items on from the current one, round from
    // the last to the first and back; false when nothing can be chosen.
    function step(by) {
        const index = ChoiceSteps.stepped(menu.count, menu.currentIndex, by, canChoose)
        if (index < 0)
            return false
        focusEntry(index, by > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }
    // Tells the menu where the pointer is over it: a report at a new place
    // is a move of the pointer.
    function notePointer(scenePosition) {
        if (pointerSeenAt.x < 0)
            pointerSeenAt = scenePosition
        else if (scenePosition.x !== pointerSeenAt.x || scenePosition.y !== pointerSeenAt.y)
            pointerMoved = true
    }
    // Whether the items answer the pointer: not until it moves.
    function followPointer(follows) {
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i) as MenuItem
            if (entry)
                entry.hoverEnabled = follows
        }
    }
    onPointerMovedChanged: followPointer(pointerMoved)

    onAboutToShow: {
        pointerMoved = false
        pointerSeenAt = Qt.point(-1, -1)
        followPointer(false)
        const focused = windowFocus()
        focusBefore = focused && !holds(focused) ? focused : null
        const control = focusBefore as T.Control
        ringBefore = control !== null && control.visualFocus
    }
    onOpened: {
        const index = openingIndex >= 0 && canChoose(openingIndex)
                ? openingIndex : ChoiceSteps.stepped(menu.count, -1, 1, canChoose)
        if (index >= 0)
            focusEntry(index, Qt.PopupFocusReason)
    }
    // The keyboard goes back to a control that showed its ring before the
    // popup's own restore does (for the popup's closing, which shows none),
    // so the ring is back and a control made anew in its place takes it too.
    onAboutToHide: {
        if (ringBefore && keyboardLost() && canGiveBack())
            restoreFocus()
    }
    onClosed: {
        // The window's own restore lands on the closed menu, which shows
        // nothing; an entry that opened a sheet or an alert keeps the focus
        // it gave them.
        if (keyboardLost() && canGiveBack())
            restoreFocus()
        focusBefore = null
    }

    // Heard by its title, as what it is the menu of.
    Binding {
        target: menu.contentItem ? menu.contentItem.parent : null
        property: "Accessible.name"
        value: menu.spokenTitle
    }

    // The style's list of items, which also takes the arrows that its items
    // leave: they go round from one end to the other.
    contentItem: ListView {
        // As wide as its widest item, so none is cut (the menu keeps within
        // the window, narrowing to it at most).
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < menu.count; ++i) {
                const entry = menu.itemAt(i)
                if (entry)
                    widest = Math.max(widest, entry.implicitWidth)
            }
            return widest
        }
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window
                     ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height
                     : false
        clip: true
        Accessible.role: Accessible.List
        Accessible.name: menu.spokenTitle
        currentIndex: menu.currentIndex
        Keys.onEscapePressed: {
            menu.giveKeyboardBack()
            menu.close()
        }
        Keys.onUpPressed: (event) => event.accepted = menu.step(-1)
        Keys.onDownPressed: (event) => event.accepted = menu.step(1)
        Keys.onLeftPressed: (event) => {
            menu.steppedSideways(effectiveLayoutDirection === Qt.RightToLeft ? 1 : -1)
            event.accepted = false
        }
        Keys.onRightPressed: (event) => {
            menu.steppedSideways(effectiveLayoutDirection === Qt.RightToLeft ? -1 : 1)
            event.accepted = false
        }
        // Alt pressed alone closes a Quick Controls menu. A screen reader
        // that looks at each key first hands Alt on late, after Alt and a
        // title's letter have opened the menu, which it would close at once;
        // no desktop here closes a menu on Alt.
        Keys.onPressed: (event) => {
            if (event.modifiers === Qt.AltModifier && event.text.length === 1)
                menu.lettered(event.text)
            event.accepted = event.key === Qt.Key_Alt
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        radius: menu.cornerRadius
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.borderSubtle
        // The items take no hover until the pointer moves, so the hover
        // reaches the menu's back: it tells when the pointer does move.
        HoverHandler {
            enabled: !menu.pointerMoved
            onPointChanged: menu.notePointer(point.scenePosition)
        }
    }
}
