import QtQuick
import QtQuick.Controls

// A popover above the item it belongs to (its parent), or below it when the
// window has no room above. The side is chosen as it opens, once its content
// has its size: a position bound to the popover's own height never settles
// and the window stops answering.
Popup {
    property real gap: 8

    function place() {
        const room = parent.mapToItem(null, 0, 0).y
        y = room >= height + gap ? -height - gap : parent.height + gap
    }
    onAboutToShow: place()
    onOpened: place()
}
