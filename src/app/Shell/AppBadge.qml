import QtQuick
import Glimbrook

// A small label with rounded corners naming a safety level or a state, in
// the colours of its tone ("neutral", "accent", "safe", "warning", "danger").
Rectangle {
    id: badge
    property string text
    property string tone: "neutral"
    readonly property var style: Theme.badgeStyle(tone, Theme.dark)

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: style.fill
    border.width: 1
    border.color: style.border
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: badge.text
        font: Theme.fonts.metadataEmphasis
        color: badge.style.text
    }
}
