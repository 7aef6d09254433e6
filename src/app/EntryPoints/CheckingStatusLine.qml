import QtQuick
import QtQuick.Controls
import Glimbrook

// The checking state: a small spinner and a phrase that changes every 1.6 s,
// only while the panel is visible; it starts at a random phrase. The change
// is animated the same whether or not the system asks to reduce motion.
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
    // The phrase as it changes: the old one blurs upward out while the next
    // rises in. Two slots take turns holding the current phrase.
    Item {
        id: phrase
        property bool firstShown: true
        readonly property string current: line.phrases.length > 0
                                          ? line.phrases[line.index % line.phrases.length] : ""
        width: Math.max(first.implicitWidth, second.implicitWidth)
        height: first.implicitHeight
        anchors.verticalCenter: parent.verticalCenter
        onCurrentChanged: {
            if (firstShown)
                second.text = current
            else
                first.text = current
            firstShown = !firstShown
        }
        Component.onCompleted: first.text = current

        BlurFade {
            shown: phrase.firstShown
            Text {
                id: first
                textFormat: Text.PlainText
                objectName: phrase.firstShown ? "checkingPhrase" : ""
                font: Theme.fonts.rowTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !phrase.firstShown
            }
        }
        BlurFade {
            shown: !phrase.firstShown
            Text {
                id: second
                textFormat: Text.PlainText
                objectName: phrase.firstShown ? "" : "checkingPhrase"
                font: Theme.fonts.rowTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: phrase.firstShown
            }
        }
    }
    Timer {
        interval: 1600
        repeat: true
        running: line.isPanelVisible && line.visible
        onTriggered: line.index = (line.index + 1) % 8
    }
}
