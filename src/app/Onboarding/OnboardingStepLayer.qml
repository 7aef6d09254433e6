import QtQuick
import Glimbrook

// One step of the flow: built when the flow enters it and kept while it
// fades out, so the outgoing and incoming steps cross-fade over 0.45 s (at
// once under Reduce Motion).
Loader {
    id: layer
    required property OnboardingViewModel viewModel
    // An OnboardingViewModel.Step.
    required property int step
    readonly property bool current: layer.viewModel.step === layer.step
    active: current || opacity > 0
    opacity: current ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        enabled: !layer.viewModel.reduceMotion
        NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
    }
}
