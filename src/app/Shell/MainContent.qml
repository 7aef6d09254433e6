import QtQuick
import Glimbrook

// The main window's content: the sidebar, a divider and the detail column,
// with the sheets over them; the working indicator and the alerts stay live
// while a clean in its cleaning phase takes the layout's input away.
Item {
    id: content

    Item {
        id: layout
        objectName: "layout"
        anchors.fill: parent
        enabled: WindowModel.layoutEnabled

        Sidebar {
            id: sidebar
            width: 240
            anchors.top: parent.top
            anchors.bottom: parent.bottom
        }
        Rectangle {
            id: divider
            anchors.left: sidebar.right
            width: 1
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            color: Theme.colors.borderSubtle
        }
        DetailColumn {
            anchors.left: divider.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
        }
        Sheets {
            anchors.fill: parent
        }
    }

    // A watched clean, from its live progress to its outcome, over the layout.
    CleaningOutcomeOverlay {
        anchors.fill: parent
        // Onboarding shows its first clean over its own steps.
        shown: Outcome.shown && !Onboarding.showsOnboarding
    }

    Rectangle {
        objectName: "workingIndicator"
        visible: WindowModel.showsWorkingIndicator
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: working.implicitWidth + 24
        height: working.implicitHeight + 24
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Row {
            id: working
            anchors.centerIn: parent
            spacing: 8
            ScanningRing {
                width: 20
                height: 20
                compact: true
                symbol: "trash"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Removing items…")
                font.family: Theme.fonts.callout.family
                font.pixelSize: Theme.fonts.callout.pixelSize
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }
    }

    AlertPanel {
        anchors.fill: parent
    }
}
