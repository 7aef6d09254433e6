import QtQuick
import Glimbrook

// The access step inside the flow: the look-deeper view, whose "Not now" and
// end both leave the step.
Item {
    id: slot
    objectName: "lookDeeperStep"
    required property OnboardingViewModel viewModel
    required property LookDeeperFactory factory
    LookDeeperView {
        factory: slot.factory
        anchors.centerIn: parent
        width: Math.min(620, parent.width - 48)
        context: "onboarding"
        didClean: slot.viewModel.lookDeeperDidClean
        onNotNow: slot.viewModel.lookDeeperDone()
        onFinished: slot.viewModel.lookDeeperDone()
    }
}
