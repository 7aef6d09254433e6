import QtQuick
import Glimbrook

// The clock symbol and how long ago the results were scanned.
Row {
    property string text
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Scanned %1").arg(text)

    SymbolIcon {
        symbol: "clock"
        size: 11
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        textFormat: Text.PlainText
        objectName: "scannedAgo"
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
}
