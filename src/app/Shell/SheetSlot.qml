import QtQuick
import Glimbrook

// One sheet the window presents, by its name: the body given to it, or a blank
// card, which closes on Escape or a click outside. The body lies in its own
// focus scope, so a field that asks for the focus inside it gets it only once
// the body takes the focus itself. While it shows, the sheet holds the
// keyboard: it takes the focus, Tab goes round its own controls, Escape closes
// it however far Tab went, and the focus goes back where it came from.
FocusTrap {
    id: sheet
    required property string modelData
    required property MainWindowViewModel windowModel
    // A sheet without a body of its own.
    property bool blank: false
    default property alias body: content.data
    objectName: "sheet_" + modelData
    anchors.fill: parent
    focus: true

    // The pointer rests on the sheet, not on what it covers: a control below
    // loses its hover, and with it its tool tip.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    FocusScope {
        id: content
        objectName: "sheetBody_" + sheet.modelData
        anchors.fill: parent
    }
    Rectangle {
        visible: sheet.blank
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.windowModel.dismissSheet(sheet.modelData)
        }
    }
    Rectangle {
        objectName: "sheetCard_" + sheet.modelData
        visible: sheet.blank
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 80)
        height: Math.min(420, parent.height - 80)
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        // Clicks on the card stay on the card.
        MouseArea { anchors.fill: parent }
    }
    Keys.onEscapePressed: sheet.windowModel.dismissSheet(sheet.modelData)
}
