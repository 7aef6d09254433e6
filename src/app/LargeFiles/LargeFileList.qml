import QtQuick
import Glimbrook

// The Large Files list with the scan's summary card under its rows. The
// card is the list's footer, made in this file since a list does not make a
// footer declared in a bound file; it reads the list it sits in. A row the
// keyboard is on that leaves the list (excluded from scans, its folder
// excluded) hands the keyboard to the row that takes its place, or to the
// one before it where it was the last, not to the top of the screen.
ListView {
    id: list
    // The summary card's lines; the card hides while there are none.
    property var summaryLines: []
    // Where a row that had the keyboard was taken out; -1: none was.
    property int focusLeftAt: -1

    AccessibleRowOrder { view: list }
    // Rows that grew while they arrived or moved take their place.
    ListRelayout { view: list }

    // The first shown file row from `index` on, going by `step`; null when
    // there is none.
    function fileRowFrom(index, step) {
        for (let at = index; at >= 0 && at < list.count; at += step) {
            const item = list.itemAtIndex(at)
            if (item !== null && item.activeFocusOnTab && item.visible)
                return item
        }
        return null
    }
    function focusNeighbour() {
        const at = list.focusLeftAt
        list.focusLeftAt = -1
        // Something else took the keyboard meanwhile: it keeps it.
        if (at < 0 || (!list.activeFocus && list.Window.activeFocusItem !== null))
            return
        list.forceLayout()
        const row = fileRowFrom(at, 1) || fileRowFrom(Math.min(at, list.count) - 1, -1)
        if (row !== null)
            row.forceActiveFocus(Qt.TabFocusReason)
    }
    // Once the list has taken the change in.
    Timer {
        id: neighbourFocus
        interval: 0
        onTriggered: list.focusNeighbour()
    }
    Connections {
        target: list.model
        function onRowsAboutToBeRemoved(parent, first, last) {
            for (let index = first; index <= last; ++index) {
                const item = list.itemAtIndex(index)
                if (item !== null && item.activeFocus) {
                    list.focusLeftAt = first
                    return
                }
            }
        }
        function onRowsRemoved(parent, first, last) {
            if (list.focusLeftAt >= 0)
                neighbourFocus.restart()
        }
    }

    footer: Column {
        id: footer
        readonly property var view: ListView.view
        width: view ? view.width - view.leftMargin - view.rightMargin : 0
        topPadding: 8
        spacing: 12
        visible: view ? view.summaryLines.length > 0 : false
        LargeFileScanSummaryCard {
            objectName: "scanSummaryCard"
            width: footer.width
            lines: footer.view ? footer.view.summaryLines : []
        }
    }
}
