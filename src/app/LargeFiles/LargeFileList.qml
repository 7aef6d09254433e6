import QtQuick
import Glimbrook

// The Large Files list with the scan's summary card under its rows. The
// card is the list's footer, made in this file since a list does not make a
// footer declared in a bound file; it reads the list it sits in.
ListView {
    id: list
    // The summary card's lines; the card hides while there are none.
    property var summaryLines: []

    AccessibleRowOrder { view: list }
    // Rows that grew while they arrived or moved take their place.
    ListRelayout { view: list }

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
