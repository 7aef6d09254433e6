import QtQuick

// A button's title with its symbol, which turns into a sweeping activity
// ring while a clean runs.
Row {
    id: label
    property string title
    property string systemImage
    property bool isCleaning: false
    spacing: 8

    Item {
        visible: label.isCleaning || label.systemImage !== ""
        width: label.isCleaning ? 25 : symbol.implicitWidth
        height: 15
        anchors.verticalCenter: parent.verticalCenter
        ScanningRing {
            visible: label.isCleaning
            anchors.centerIn: parent
            width: 15
            height: 15
            compact: true
            symbol: "sparkles"
        }
        SymbolIcon {
            id: symbol
            visible: !label.isCleaning
            anchors.centerIn: parent
            symbol: label.systemImage || "sparkles"
            size: 15
            color: Theme.colors.textPrimary
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.title
        font: Theme.fonts.headline
        color: Theme.colors.textPrimary
    }
}
