import QtQuick
import Glimbrook

// Keeps the control that has the focus in sight: when Tab (or a click) moves
// the focus onto something inside `view` that lies wholly or partly outside
// its visible area, or the focused control moves there, the view scrolls
// just enough to show it, so a keyboard user always sees where the focus
// went.
Item {
    id: follower
    required property Flickable view
    // Along the view's width instead, for a row that scrolls sideways.
    property bool horizontal: false

    function inside(item) {
        return ItemTree.liesIn(item, follower.view.contentItem)
    }

    function reveal(item) {
        const flick = follower.view
        if (item === null || !follower.inside(item)) {
            return
        }
        if (follower.horizontal) {
            follower.revealAcross(item)
            return
        }
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        const bottom = top + item.height
        let target = flick.contentY
        if (bottom > target + flick.height) {
            target = bottom - flick.height
        }
        if (top < target) {
            target = top
        }
        const lowest = flick.originY - flick.topMargin
        const highest = flick.originY + flick.contentHeight + flick.bottomMargin - flick.height
        flick.contentY = Math.max(lowest, Math.min(target, Math.max(lowest, highest)))
    }

    function revealAcross(item) {
        const flick = follower.view
        const left = item.mapToItem(flick.contentItem, 0, 0).x
        const right = left + item.width
        let target = flick.contentX
        if (right > target + flick.width) {
            target = right - flick.width
        }
        if (left < target) {
            target = left
        }
        const lowest = flick.originX - flick.leftMargin
        const highest = flick.originX + flick.contentWidth + flick.rightMargin - flick.width
        flick.contentX = Math.max(lowest, Math.min(target, Math.max(lowest, highest)))
    }

    // The control with the focus, followed as it moves: a row of chips made
    // anew lays the focused chip out where it goes only after it has the
    // focus.
    property Item focused: null
    Connections {
        target: follower.Window.window
        function onActiveFocusItemChanged() {
            follower.focused = follower.Window.activeFocusItem
            follower.reveal(follower.focused)
        }
    }
    Connections {
        target: follower.focused
        function onXChanged() { follower.reveal(follower.focused) }
        function onYChanged() { follower.reveal(follower.focused) }
    }
}
