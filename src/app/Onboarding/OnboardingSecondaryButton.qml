import QtQuick
import Glimbrook

// The onboarding's second action: a large secondary capsule 240 wide, its
// title centred.
VorloButton {
    id: button
    role: "secondary"
    size: "large"
    widthMode: 240

    contentItem: Text {
        textFormat: Text.PlainText
        text: button.text
        font: button.font
        color: button.foregroundColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
