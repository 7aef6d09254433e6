import QtQuick

// The access step inside the flow.
Item {
    objectName: "lookDeeperStep"
    Column {
        anchors.centerIn: parent
        width: Math.min(520, parent.width)
        spacing: 24
        OnboardingStepTitle {
            text: qsTr("Look deeper")
        }
        OnboardingSecondaryButton {
            objectName: "lookDeeperNotNow"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Not now")
            onClicked: Onboarding.lookDeeperDone()
        }
    }
}
