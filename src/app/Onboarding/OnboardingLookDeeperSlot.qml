import QtQuick

// The access step inside the flow: the look-deeper view, whose "Not now" and
// end both leave the step.
Item {
    objectName: "lookDeeperStep"
    LookDeeperView {
        anchors.centerIn: parent
        width: Math.min(620, parent.width - 48)
        context: "onboarding"
        didClean: Onboarding.lookDeeperDidClean
        onNotNow: Onboarding.lookDeeperDone()
        onFinished: Onboarding.lookDeeperDone()
    }
}
