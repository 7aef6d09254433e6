import QtQuick
import "../Shell"

// The outcome of the first clean over the flow, with its done button ("Done"
// leads home, "Continue" to the access step). It enters and leaves with a
// fade over the scrim.
Item {
    id: slot
    objectName: "cleaningOverlay"
    visible: opacity > 0
    opacity: Onboarding.showsCleaningOverlay ? 1 : 0
    Behavior on opacity {
        enabled: !Onboarding.reduceMotion
        NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: content.implicitHeight + 64
        radius: 18
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 16
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.circle.fill"
                size: 40
                color: Theme.colors.statusSafeText
            }
            Text {
                objectName: "overlayMoved"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Onboarding.formatBytes(Onboarding.overlayMovedBytes)
                font.family: Theme.fonts.displaySmall.family
                font.pixelSize: Theme.fonts.displaySmall.pixelSize
                font.weight: Theme.fonts.displaySmall.weight
                color: Theme.colors.textPrimary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("moved to trash, not yet reclaimed")
                font: Theme.fonts.sectionTitle
                color: Theme.colors.textSecondary
            }
            OnboardingPrimaryButton {
                objectName: "overlayDone"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Onboarding.overlayDoneTitle
                visible: Onboarding.showsCleaningOverlay
                onActivated: Onboarding.overlayDone()
            }
        }
    }
}
