import QtQuick
import QtQuick.Controls
import Glimbrook

// In place of the page header on the everything-else screen: back to the
// Overview (Ctrl+[), and the measure button that stops a walk under way.
Item {
    id: bar
    required property EverythingElseViewModel viewModel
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
        onClicked: bar.viewModel.back()
    }
    Shortcut {
        sequence: "Ctrl+["
        onActivated: bar.viewModel.back()
    }
    // A walk is no clean: the label keeps its symbol while one runs.
    CleaningButton {
        objectName: "everythingElseMeasure"
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 20
        text: bar.viewModel.measureTitle
        symbol: bar.viewModel.measureSymbol
        role: "secondary"
        ToolTip.visible: hovered
        ToolTip.text: bar.viewModel.measuredHelp
        onClicked: bar.viewModel.measureOrStop()
    }
}
