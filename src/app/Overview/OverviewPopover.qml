import QtQuick
import QtQuick.Controls

// A popover above the item it belongs to (its parent), or below it when the
// window has no room above. The side is chosen as it opens: a position bound
// to the popover's own height never settles once the window pushes the
// popover back inside, and the window stops answering.
Popup {
    property real gap: 8

    onAboutToShow: {
        const room = parent.mapToItem(null, 0, 0).y
        y = room >= implicitHeight + gap ? -implicitHeight - gap : parent.height + gap
    }
}
