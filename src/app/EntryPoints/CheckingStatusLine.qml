import QtQuick
import QtQuick.Controls
import Glimbrook

// The checking state: a small spinner and a phrase that changes every 1.6 s,
// only while the panel is visible; it starts at a random phrase.
Row {
    id: line
    property bool isPanelVisible: false
    property var phrases: []
    property int index: Math.floor(Math.random() * 8)
    spacing: 8

    BusyIndicator {
        width: 16
        height: 16
        running: line.isPanelVisible
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    Text {
        objectName: "checkingPhrase"
        anchors.verticalCenter: parent.verticalCenter
        text: line.phrases.length > 0 ? line.phrases[line.index % line.phrases.length] : ""
        font: Theme.fonts.rowTitle
        color: Theme.colors.textPrimary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Timer {
        interval: 1600
        repeat: true
        running: line.isPanelVisible && line.visible
        onTriggered: line.index = (line.index + 1) % 8
    }
}
