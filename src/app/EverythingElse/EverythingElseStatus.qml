import QtQuick
import Glimbrook

// The prompt in the unmeasured map: what measuring does, and "Measure".
Column {
    id: prompt
    objectName: "everythingElseMeasurePrompt"
    signal measure()
    spacing: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    Text {
        id: title
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("See what this space holds")
        font: Theme.fonts.sectionTitle
        color: Theme.colors.textPrimary
    }
    Text {
        textFormat: Text.PlainText
        width: prompt.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: qsTr("Glimbrook walks your home folder and Library. It can take a few minutes, and nothing is changed.")
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
    VorloButton {
        objectName: "everythingElseMeasureButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Measure")
        role: "primary"
        onClicked: prompt.measure()
    }
}
