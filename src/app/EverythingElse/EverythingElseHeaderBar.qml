import QtQuick
import QtQuick.Controls
import Glimbrook

// In place of the page header on the everything-else screen: back to the
// Overview (Ctrl+[), and the measure button that stops a walk under way.
Item {
    id: bar
    objectName: "everythingElseHeaderBar"
    implicitHeight: 20 + back.height + 12

    VorloButton {
        id: back
        objectName: "everythingElseBack"
        x: 24
        y: 20
        text: qsTr("Overview")
        symbol: "chevron.left"
        role: "soft"
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Back to the Overview")
        onClicked: EverythingElse.back()
    }
    Shortcut {
        sequence: "Ctrl+["
        onActivated: EverythingElse.back()
    }
    VorloButton {
        objectName: "everythingElseMeasure"
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 20
        text: EverythingElse.measureTitle
        symbol: EverythingElse.measureSymbol
        role: "secondary"
        ToolTip.visible: hovered
        ToolTip.text: EverythingElse.measuredHelp
        onClicked: EverythingElse.measureOrStop()
    }
}
